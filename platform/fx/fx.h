#pragma once
// What the scene looks like, as data: materials, renderers, lights, fog, particles, outlines,
// cameras and world labels. The window build draws it; headless builds and tests read it.
#include "platform/core/engine.h"
#include "platform/fx/mesh_asset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

// ---------------------------------------------------------------- textures and materials

// Procedural textures: the renderer generates the pixels from the kind and the two colours.
// Image textures carry their pixels (a model's PNGs).
enum class TextureKind { Solid, Checker, Stripes, Noise, Grass, Wood, Tiles, Fur, Gradient, Image };

struct Texture {
  std::string name;
  TextureKind kind = TextureKind::Solid;
  Color a{1, 1, 1, 1};
  Color b{0, 0, 0, 1};
  float cells = 8;  // pattern repeats across the texture (checker squares, stripes, tiles)
  int size = 64;    // pixels per side
  uint32_t seed = 1;
  std::shared_ptr<const ImagePixels> image;  // Image kind
  TextureFilter filter = TextureFilter::Trilinear;
  bool repeat = true;  // wrap (false: clamp to the edge)

  static std::shared_ptr<Texture> make(std::string name, TextureKind kind, Color a, Color b = {0, 0, 0, 1},
                                       float cells = 8);
};
using TexturePtr = std::shared_ptr<Texture>;

// How a material is drawn. FullScreen kinds are for Camera::fullScreenPass.
enum class ShaderKind { Standard, Unlit, Transparent, FullScreenFog, Vignette };

class Material {
 public:
  static std::shared_ptr<Material> create(std::string name, Color color = {1, 1, 1, 1},
                                          ShaderKind shader = ShaderKind::Standard);
  std::shared_ptr<Material> clone() const;

  std::string name;
  ShaderKind shader = ShaderKind::Standard;
  Color color{1, 1, 1, 1};  // also the colour property "_Color"
  TexturePtr mainTexture;   // also the texture property "_MainTex"
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  bool doubleSided = false;  // both faces drawn (thin model parts: ears, leaves)

  // Named colour properties ("_EmissionColor", "_FogColor"); "_Color" is `color`.
  void setColor(std::string_view prop, const Color& c);
  // Transparent black for a property never set.
  Color getColor(std::string_view prop) const;
  void setFloat(std::string_view prop, float v);
  float getFloat(std::string_view prop) const;  // 0 when never set
  void setTexture(std::string_view prop, TexturePtr t);
  TexturePtr getTexture(std::string_view prop) const;
  bool hasProperty(std::string_view prop) const;

  void enableKeyword(std::string_view k);
  void disableKeyword(std::string_view k);
  bool isKeywordEnabled(std::string_view k) const;

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::vector<std::string> keywords_;
};
using MaterialPtr = std::shared_ptr<Material>;

// ---------------------------------------------------------------- renderers

// Unit shapes, sized by the transform's scale: Box 1x1x1, Sphere diameter 1, Capsule and Cylinder
// diameter 1 and height 2 (along y), Plane 1x1 in x/z facing +y, Quad 1x1 in x/y facing -z.
enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Quad };
Vec3 shapeSize(Shape s);

// Base of every drawn thing. On/off is the component's enabled flag.
class Renderer : public Component {
 public:
  Renderer() = default;
  // A copy shares the materials again; owning is per renderer.
  Renderer(const Renderer& o)
      : Component(o), shape(o.shape), mesh(o.mesh), material(o.material), materials(o.materials) {}

  Shape shape = Shape::Box;
  // A model's mesh, drawn instead of the shape (the transform is not scaled to the shape's size).
  std::shared_ptr<const MeshAsset> mesh;
  MaterialPtr material;                // slot 0 when `materials` is empty
  std::vector<MaterialPtr> materials;  // optional: one per slot

  size_t materialCount() const;
  MaterialPtr materialAt(size_t slot) const;  // null past the end
  // Makes slot's material this renderer's own copy the first time (so changing it touches no other
  // renderer) and returns it; null when the slot has no material.
  MaterialPtr ownMaterial(size_t slot = 0);
  // World-space box around the shape (the renderer and picking use it).
  void worldBounds(Vec3& min, Vec3& max) const;

 private:
  std::vector<bool> owned_;
};

class MeshRenderer : public Renderer {};

// A mesh bent by a skeleton: each vertex follows up to four joints (objects of the model's node
// hierarchy that clips move). Without a skinned mesh it is drawn like a MeshRenderer.
class SkinnedMeshRenderer : public Renderer {
 public:
  std::vector<Ref<GameObject>> bones;                 // the skin's joints, in the mesh's joint order
  std::shared_ptr<const std::vector<Mat4>> inverseBind;  // per joint: mesh space to the joint's bind space

  bool skinned() const { return mesh && mesh->skinned && inverseBind && !bones.empty(); }
  // Per joint: the joint's world pose times its inverse bind matrix (bind-pose mesh space to
  // world); a joint that is gone keeps the renderer's own pose. Empty when not skinned.
  void boneMatrices(std::vector<Mat4>& out) const;
  // Per joint: its world pose (the renderer's own pose for a joint that is gone).
  void jointPoses(std::vector<Mat4>& out) const;
  void refs(SceneRefs& r) override {
    for (auto& b : bones) r.optional(b);
  }

 private:
  mutable std::vector<const GameObject*> parentObj_;  // each joint's parent object when last looked
  mutable std::vector<int> parentJoint_;              // its index among the joints, or -1
  mutable std::vector<size_t> order_;                 // joints, parents first
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() { shape = Shape::Quad; }
  std::string sprite;
  Color color{1, 1, 1, 1};  // tint over the material colour
};

// ---------------------------------------------------------------- lights

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1.f;
  float range = 10.f;
  float spotAngle = 30.f;  // degrees, full cone
};

// ---------------------------------------------------------------- scene render settings

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsData {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  Color skyTop{0.35f, 0.55f, 0.85f, 1};
  Color skyHorizon{0.8f, 0.85f, 0.9f, 1};
};

// The active scene's settings; every scene load starts from the defaults, and the scene's build
// sets its own.
struct RenderSettings {
  static RenderSettingsData& get();
  static void reset();
  static bool fog() { return get().fog; }
  static void setFog(bool on) { get().fog = on; }
  static Color fogColor() { return get().fogColor; }
  static void setFogColor(const Color& c) { get().fogColor = c; }
  static FogMode fogMode() { return get().fogMode; }
  static void setFogMode(FogMode m) { get().fogMode = m; }
  static float fogDensity() { return get().fogDensity; }
  static void setFogDensity(float d) { get().fogDensity = d; }
  static float fogStartDistance() { return get().fogStartDistance; }
  static void setFogStartDistance(float d) { get().fogStartDistance = d; }
  static float fogEndDistance() { return get().fogEndDistance; }
  static void setFogEndDistance(float d) { get().fogEndDistance = d; }
  static Color ambientLight() { return get().ambientLight; }
  static void setAmbientLight(const Color& c) { get().ambientLight = c; }
  static void setSky(const Color& top, const Color& horizon) { get().skyTop = top, get().skyHorizon = horizon; }
  // Fog factor at a distance: 1 = no fog, 0 = all fog colour (the renderer's formula).
  static float fogFactor(float distance);
};

// ---------------------------------------------------------------- particles

struct Particle {
  Vec3 position;  // world
  Vec3 velocity;
  float age = 0, life = 1;
};

// A small burst or stream of sprites, simulated on scaled time (a paused game holds it).
class ParticleEffect : public Component {
 public:
  bool playOnAwake = false;
  bool loop = false;
  float duration = 1.f;  // seconds of emission per play (each loop)
  float rate = 20.f;     // particles per second
  int burst = 0;         // particles at once when a play starts
  float lifetime = 1.f;
  float speed = 1.f;
  float spread = 0.5f;   // 0 = straight up, 1 = any upward direction
  float gravity = 0.f;   // downward acceleration
  float size = 0.2f;
  Color color{1, 1, 1, 1};
  size_t maxParticles = 64;

  // Play and stop reach the effects on child objects as well.
  void play();
  void stop();    // stops emitting; live particles fade out
  void clear();   // removes live particles
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }  // emitting or particles left
  int playCount() const { return plays_; }
  const std::vector<Particle>& particles() const { return particles_; }

  void onEnable() override;
  void onDisable() override;
  void update() override;
  // Advances by dt seconds (update() uses the scaled frame time).
  void simulate(float dt);

 private:
  void emit(int n);
  std::vector<Particle> particles_;
  bool playing_ = false;
  float elapsed_ = 0, carry_ = 0;
  int plays_ = 0;
};

// ---------------------------------------------------------------- outline highlight

class Outline : public Component {
 public:
  Color color{1.f, 0.8f, 0.1f, 1};
  float width = 4.f;  // pixels

  // Idempotent: adding twice leaves one outline; removing turns it off; `has` reads the result.
  static Outline& add(GameObject& obj);
  static void remove(GameObject& obj);
  static bool has(const GameObject& obj);
};

// ---------------------------------------------------------------- cameras

enum DepthTextureMode : uint32_t { DepthNone = 0, DepthTexture = 1, DepthNormals = 2 };
enum class ClearMode { Skybox, SolidColor };

// Looks along its transform's +z with +y up. Screen pixels have their origin top-left, y down.
class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  uint32_t depthTextureMode = DepthNone;
  MaterialPtr fullScreenPass;  // drawn over the whole frame after the scene (fog, vignette)
  ClearMode clearMode = ClearMode::Skybox;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;               // lower draws first; main camera = lowest among "MainCamera"
  uint32_t cullingMask = ~0u;    // render layers drawn (bit per layer)
  Vec4 viewport{0, 0, 1, 1};     // normalized x, y, width, height

  // The enabled camera tagged "MainCamera" with the lowest depth; null when there is none.
  static Camera* main();
  bool isMain() const { return main() == this; }
  // Every enabled camera, in drawing order (depth ascending).
  static std::vector<Camera*> allByDepth();

  Ray screenPointToRay(Vec2 pixel, Vec2 screenSize) const;
  // Pixel x, y and the distance in front of the camera (negative behind it).
  Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  // World to an OpenGL-style view space (looking down -z).
  Mat4 viewMatrix() const;
  Mat4 projection(float aspect) const;
};

// ---------------------------------------------------------------- world labels

// Text drawn in the world above its object (station names, animal names), facing the camera.
class WorldLabel : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float heightOffset = 1.f;      // metres above the object's position
  float size = 0.25f;            // text height in metres
  float visibleDistance = 15.f;  // hidden beyond this distance from the camera
  Color background{0, 0, 0, 0.45f};
  // On screen a label is at most this fraction of the view's height tall (it does not grow at
  // close range) and fades out in the top band of the view that the HUD uses.
  static inline float maxScreenFraction = 0.045f;
  static inline float clearTopFraction = 0.f;

  Vec3 anchor() const;  // world point the text is centred on
  bool visibleFrom(const Vec3& eye) const;
};

}  // namespace ct
