#pragma once
// Draws the running scenes: every active renderer through every enabled camera, lit by the
// scene's lights and fogged by its render settings, then outlines, particles and world labels.
#include "platform/fx/fx.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/painter.h"

#include <optional>

namespace ct {

struct SceneRenderStats {
  int cameras = 0;
  int renderers = 0;  // drawn (after camera culling masks)
  int lights = 0;
  int particles = 0;
  int labels = 0;
  int outlines = 0;
};

class SceneRenderer {
 public:
  SceneRenderer(GLRenderer& gl, Painter2D& painter) : gl_(&gl), painter_(&painter) {}

  // One frame into a framebuffer of width x height pixels. With no camera the frame is cleared to
  // black.
  void render(int width, int height);

  // A camera's view for a framebuffer size (its normalized viewport has its origin bottom-left).
  static RenderView viewFor(const Camera& cam, int width, int height);
  // The draw item for a renderer (material colour, texture, offset, emission, shader).
  static DrawItem itemFor(const Renderer& r);
  static PatternKey patternFor(const Texture& t);
  // Lights and fog as the renderer takes them, for a camera at eye.
  static Lighting lightingFor(const Vec3& eye, const Camera* cam, const std::vector<Light*>& lights);

  const SceneRenderStats& stats() const { return stats_; }

  // Right after a scene loads, before its first drawn frame: builds what every renderer of the
  // loaded scenes (switched off ones too, which start steps switch on) can ask for, so the first
  // frames of play do not pay for it, for a window of width x height at the present render scale.
  // Returns the shader and state pairs prepared.
  int prepare(int width, int height);

  // The 3-D pass can draw at a fraction of the framebuffer's size and be stretched up to it, which
  // a software rasteriser pays for per pixel; labels and the UI stay at full resolution.
  void setRenderScale(float scale);
  float renderScale() const { return scale_; }
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

 private:
  void collect();
  // itemFor, with a sprite renderer's sprite as the texture.
  DrawItem drawItem(const Renderer& r);
  // The camera's world into the bound framebuffer of width x height; scale is its share of the window.
  void drawWorld(const Camera& cam, int width, int height, float scale);
  // World labels and the vignette, at the window's own resolution.
  void drawOverlay(const Camera& cam, int width, int height);
  bool bindTarget(int width, int height);

  GLRenderer* gl_;
  Painter2D* painter_;
  std::vector<Renderer*> renderers_;
  std::vector<Mat4> bones_;  // the skinned renderer being submitted
  std::vector<ParticleEffect*> particles_;
  std::vector<Light*> lights_;
  std::vector<WorldLabel*> labels_;
  std::vector<std::pair<const Renderer*, const Outline*>> outlined_;
  SceneRenderStats stats_;
  float scale_ = 1;
  // Draws the world target over the window (sized up, filtered); false if its program cannot build.
  bool upscale(int width, int height);

  GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  GLuint upscaleProgram_ = 0, upscaleVao_ = 0;
  bool upscaleFailed_ = false;
  int fboW_ = 0, fboH_ = 0;
  bool fboFailed_ = false;
};

}  // namespace ct
