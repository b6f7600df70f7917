#pragma once
// The 3-D pass: lit, fogged, textured primitives drawn in instanced batches, a sky gradient and
// stencil outlines. Needs a current OpenGL 3.3 context (see Window).
#include "platform/core/math.h"
#include "platform/fx/mesh_asset.h"
#include "platform/render/gl.h"
#include "platform/render/mesh.h"
#include "platform/render/textures.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ct {

struct DrawItem {
  PrimitiveShape shape = PrimitiveShape::Box;
  Mat4 model{1.f};
  Color color = Color::rgb(1, 1, 1);      // alpha < 1 draws blended, after the opaque ones
  std::optional<PatternKey> texture;       // procedural texture, multiplied by colour
  GLuint textureHandle = 0;                // a texture of the caller's (e.g. spriteTexture), when no key
  Vec2 textureOffset{0.f}, textureScale{1.f};
  Color emission{0, 0, 0, 1};              // added after lighting
  bool unlit = false;
  bool blend = false;  // alpha-blended even when colour alpha is 1 (sprite edges, fades)
  // A model's mesh, drawn instead of the shape; one GPU copy per asset, instanced like shapes.
  std::shared_ptr<const MeshAsset> mesh;
  // Skinned meshes: the joints' matrices (bind-pose mesh space to world, read during submit) and
  // the world box of the posed mesh; `model` then applies after the skin (identity to draw it).
  const Mat4* bones = nullptr;
  int boneCount = 0;
  Vec3 boxMin{0.f}, boxMax{0.f};
  // An image texture (a model's), used when there is no key and no handle.
  std::shared_ptr<const ImagePixels> image;
  TextureFilter imageFilter = TextureFilter::Trilinear;
  bool imageRepeat = true;
  bool twoSided = false;  // both faces drawn
};

struct DirectionalLight {
  Vec3 direction = glm::normalize(Vec3(0.3f, -1.f, 0.5f));  // the way the light travels
  Color color = Color::rgb(1, 1, 1);
  float intensity = 1;
};

struct PointLight {
  Vec3 position{0.f};
  Color color = Color::rgb(1, 1, 1);
  float intensity = 1;
  float range = 10;
};

enum class FogFalloff { Off, Linear, Exponential, ExponentialSquared };

struct FogSettings {
  FogFalloff mode = FogFalloff::Off;
  Color color = Color::rgb(0.7f, 0.75f, 0.8f);
  float start = 10, end = 100;  // linear
  float density = 0.02f;        // exponential
};

struct Lighting {
  Color ambient = Color::rgb(0.35f, 0.35f, 0.4f);
  std::optional<DirectionalLight> sun = DirectionalLight{};
  std::vector<PointLight> points;  // the first 4 are used
  FogSettings fog;
};

// A camera for the 3-D pass. World axes: +x right, +y up, +z forward.
struct RenderView {
  Mat4 view{1.f};        // world to camera
  Mat4 projection{1.f};  // camera to clip (GL depth range)
  Vec3 eye{0.f};
  int x = 0, y = 0, width = 1280, height = 720;  // viewport, pixels from the top left
  int targetHeight = 0;  // height of the framebuffer drawn into; 0: y + height

  Mat4 viewProjection() const { return projection * view; }
  // Pixels from the top left; z in [0, 1] is depth; z < 0 or > 1 means outside the depth range
  // (behind the camera gives w <= 0: returns nullopt).
  std::optional<Vec3> project(const Vec3& world) const;

  // A camera at `pose` (its +z looks forward), vertical field of view in degrees.
  static RenderView perspective(const Mat4& pose, float fovYDeg, float nearZ, float farZ, int width,
                                int height);
  static RenderView orthographic(const Mat4& pose, float halfHeight, float nearZ, float farZ, int width,
                                 int height);
};

struct SkyGradient {
  Color top = Color::rgb(0.35f, 0.55f, 0.9f);
  Color horizon = Color::rgb(0.8f, 0.87f, 0.95f);
  Color bottom = Color::rgb(0.55f, 0.55f, 0.55f);
};

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int culled = 0;  // submitted but outside the view
};

class GLRenderer {
 public:
  GLRenderer() = default;
  ~GLRenderer();
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // Builds shaders and meshes; false with a message when the driver refuses.
  bool init(std::string& error);
  bool ready() const { return ready_; }

  // Starts a frame into the viewport of view: clears colour (or draws the sky), depth and stencil.
  void begin(const RenderView& view, const Color& clear, const std::optional<SkyGradient>& sky = std::nullopt);
  void submit(const DrawItem& item);
  // Highlights an item with a solid rim `width` world units wide, drawn over what hides it only at
  // its silhouette (the item itself must be submitted as well).
  void submitOutline(const DrawItem& item, const Color& color, float width = 0.03f);
  // Draws everything submitted since begin, opaque first, then blended back to front, then outlines.
  void end(const Lighting& lighting);

  // The GL texture for a key, generated on first use.
  GLuint texture(const PatternKey& key);
  // A UI sprite as a clamped texture, for sprites and particles in the world; 0 for unknown names.
  GLuint spriteTexture(const std::string& name);
  // An image as a texture, sampled as asked, uploaded once per image and sampling.
  GLuint imageTexture(const std::shared_ptr<const ImagePixels>& image, TextureFilter filter, bool repeat);
  size_t cachedTextures() const { return textures_.size(); }
  size_t modelMeshes() const { return models_.size(); }  // GPU copies of model meshes

  // Ahead of the first frame that needs them: the textures of `items` and the lit shader variants
  // they will ask for (with and without the scene's fog, with the lamps whose range reaches them),
  // each drawn once into a pixel of the bound framebuffer (the next frame clears it), so the
  // driver's own build of its pixel code for that target is done as well. Returns the shader and
  // state pairs drawn now.
  int prepare(const std::vector<DrawItem>& items, FogFalloff fog, const std::vector<PointLight>& lamps);
  int builtVariants() const;  // lit shader variants built so far
  const RenderStats& stats() const { return stats_; }

 private:
  struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Vec3 boundsMin{0.f}, boundsMax{0.f};
  };
  struct Instance {  // matches the per-instance vertex attributes
    float model[16];
    float normal[9];
    float color[4];
    float emission[4];
    float uv[4];  // offset xy, scale zw
  };
  struct Queued {
    Instance inst;
    int mesh;  // shape * kMeshDetails + detail; model meshes after the primitives
    GLuint tex;  // 0 = untextured
    bool unlit;
    float depth;  // squared distance from the eye
    Vec3 centre;  // bounding sphere
    float radius;
    uint8_t lights = 0;  // bit i: point light i reaches the bounds
    bool fog = false;    // fog changes some pixel of it
    bool occluder = false;  // large on screen: drawn first, near to far
    Vec3 boxMin{0.f}, boxMax{0.f};  // world-space box around it
    int kind = 0;       // 0 shape, 1 model mesh, 2 skinned model mesh
    int bones = -1;     // skinned: first of its matrices in bones_
    int boneCount = 0;
    bool twoSided = false;
  };
  struct Run {  // consecutive instances drawn with one call
    int mesh;
    GLuint tex;
    bool unlit;
    uint8_t lights;
    bool fog;
    size_t first, count;
    int kind = 0, bones = -1, boneCount = 0;
    bool twoSided = false;
  };
  struct ModelGpu {
    MeshGpu gpu;
    std::shared_ptr<const MeshAsset> asset;  // kept so its address is never reused for another
  };
  struct KeyHash {
    size_t operator()(const PatternKey& k) const { return hashKey(k); }
  };

  static Instance makeInstance(const DrawItem& d, const Color& color);
  // Which point lights and whether fog can change any pixel of each queued item.
  void classify(std::vector<Queued>& list, const Lighting& lighting) const;
  // Null when the item is outside the view.
  std::optional<Queued> queue(const DrawItem& d);
  void appendRuns(const std::vector<Queued>& list, std::vector<Run>& runs);
  void bindInstances(int mesh, size_t first);
  // boneLoc: the bound program's bone matrices, for a skinned run.
  void drawRun(const Run& r, GLint boneLoc = -1);
  // The mesh slot of a model mesh, uploaded on first use.
  int modelSlot(const std::shared_ptr<const MeshAsset>& mesh);
  const MeshGpu& gpuMesh(int mesh) const;
  void drawSky();
  void updateSkyTexture();

  bool ready_ = false;
  struct LitVariant {
    GLuint program = 0;
    GLint viewProj = -1, ambient = -1, sunDir = -1, sunColor = -1, pointPos = -1, pointColor = -1, fogColor = -1,
          fogParams = -1, eye = -1;
    int points = 0;
    bool failed = false;
    GLint bones = -1;
    uint64_t frame = 0;  // the last frame its uniforms were set in
    int lights = -1;     // the light set its point uniforms hold this frame
  };
  // Built on first use; null with a message when the driver refuses it.
  LitVariant* litVariant(bool textured, bool unlit, int fog, int points, bool flat, std::string& error,
                         int kind = 0);

  // textured, unlit, fog falloff, point lights, flat faces, mesh kind (shape, model, skinned)
  std::array<LitVariant, 2 * 2 * 4 * 5 * 2 * 3> lit_{};
  uint64_t frameId_ = 0;
  GLuint skyProgram_ = 0, flatProgram_ = 0, flatSkinnedProgram_ = 0;
  GLint flatSkinnedBones_ = -1;
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint skyVao_ = 0;
  static constexpr int kSkyTexels = 1024;
  GLuint skyTexture_ = 0;
  std::array<Color, 3> skyColors_{};  // the gradient the texture holds
  GLint skyInvViewProjLoc_ = -1, skyEyeLoc_ = -1;
  std::array<MeshGpu, kPrimitiveShapeCount * kMeshDetails> meshes_{};
  std::unordered_map<PatternKey, GLuint, KeyHash> textures_;
  std::unordered_map<std::string, GLuint> sprites_;
  std::vector<ModelGpu> models_;
  std::unordered_map<const MeshAsset*, int> modelSlots_;
  struct ImageTex {
    std::shared_ptr<const ImagePixels> image;
    TextureFilter filter;
    bool repeat;
    GLuint tex;
  };
  std::vector<ImageTex> images_;
  std::vector<Mat4> bones_;  // this frame's skinned joints
  std::vector<uint64_t> prepared_;  // variant, blend, sampler kind and framebuffer drawn by prepare

  RenderView view_;
  std::array<Vec4, 6> frustum_{};
  float pixelsPerUnit_ = 1;  // projected size of one world unit at distance one
  Color clear_;
  std::optional<SkyGradient> sky_;
  std::vector<Queued> opaque_, blended_, outlineMask_, outlineShell_;
  std::vector<Instance> frame_;
  std::vector<Run> runs_;
  RenderStats stats_;
};

}  // namespace ct
