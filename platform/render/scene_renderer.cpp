/*
 * Turns the components of the running scenes into draw calls for every camera, once a frame.
 * render() gathers the active components into shared lists, sends each camera's 3-D world through
 * the GL renderer and then its labels and vignette through the painter. Below full render scale
 * the worlds go to an offscreen target first, which is stretched over the window before the
 * overlays are drawn. The lists last until the next gathering and the joint buffer until the next
 * skinned item. prepare() builds the same kind of items before the first frame, and both need a
 * current GL context.
 */
#include "platform/render/scene_renderer.h"

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/label_occlusion.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace ct {

namespace {

// The world target sized up to the window: one triangle over the screen. A software rasteriser
// shades it on its tile threads like any draw, where a framebuffer blit is a slower copy.
const char* kUpscaleVs = CT_GLSL_SCREEN_TRIANGLE R"(
out vec2 vUV;
void main() {
  vec2 p = screenCorner();
  vUV = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Alpha is written as 1 whatever the world pass left in the target, so the stretched picture is
// opaque.
const char* kUpscaleFs = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uWorld;
out vec4 oColor;
void main() { oColor = vec4(texture(uWorld, vUV).rgb, 1.0); }
)";

// The render settings' fog as the lit shaders take it.
FogFalloff settingsFog(const RenderSettingsData& rs) {
  // The scene's fog switch outranks its mode; any mode other than the two named below falls to the
  // squared exponential.
  if (!rs.fog) return FogFalloff::Off;
  return rs.fogMode == FogMode::Linear        ? FogFalloff::Linear
         : rs.fogMode == FogMode::Exponential ? FogFalloff::Exponential
                                              : FogFalloff::ExponentialSquared;
}

// A camera whose full-screen pass fogs by depth (in its own colour, reaching the sky too).
bool fogsByDepth(const Camera& cam) {
  return cam.fullScreenPass && cam.fullScreenPass->shader == ShaderKind::FullScreenFog;
}

// The switch has no default, so a compiler can warn when a shape is added without a case; the Box
// at the end is reached just by a value outside the enum.
PrimitiveShape primitiveOf(Shape s) {
  switch (s) {
    case Shape::Box: return PrimitiveShape::Box;
    case Shape::Sphere: return PrimitiveShape::Sphere;
    case Shape::Capsule: return PrimitiveShape::Capsule;
    case Shape::Cylinder: return PrimitiveShape::Cylinder;
    case Shape::Plane: return PrimitiveShape::Plane;
    case Shape::Quad: return PrimitiveShape::Quad;
  }
  return PrimitiveShape::Box;
}

// Componentwise, alpha included: two half-transparent tints multiply to an alpha of 0.25.
Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Every active object of the loaded scenes, parents before children.
template <class F> void walk(GameObject& o, F& fn) {
  // An inactive object ends its whole branch, since its children cannot be active in the hierarchy
  // either. fn is passed by reference, so one visitor collects across the entire tree.
  if (!o.activeInHierarchy()) return;
  fn(o);
  for (auto& c : o.children()) walk(*c, fn);
}

}  // namespace

// Reduces a texture's description to the values that identify its generated pattern.
PatternKey SceneRenderer::patternFor(const Texture& t) {
  PatternKey k;
  switch (t.kind) {
    case TextureKind::Solid: k.kind = PatternKind::Solid; break;
    case TextureKind::Checker: k.kind = PatternKind::Checker; break;
    case TextureKind::Stripes: k.kind = PatternKind::Stripes; break;
    case TextureKind::Noise: k.kind = PatternKind::Noise; break;
    case TextureKind::Grass: k.kind = PatternKind::Grass; break;
    case TextureKind::Wood: k.kind = PatternKind::Wood; break;
    case TextureKind::Tiles: k.kind = PatternKind::Tiles; break;
    case TextureKind::Fur: k.kind = PatternKind::Fur; break;
    case TextureKind::Gradient: k.kind = PatternKind::Gradient; break;
    case TextureKind::Image: k.kind = PatternKind::Solid; break;  // drawn from its pixels, not a pattern
  }
  k.a = t.a;
  k.b = t.b;
  // Rounded to a whole number and kept at 1 or more: 0.3 cells becomes 1, 7.6 becomes 8.
  k.cells = std::max(1, int(std::lround(t.cells)));
  k.size = std::clamp(t.size, 4, 1024);
  k.seed = t.seed;
  return k;
}

// Reads the component and its material without touching GL or the joints; drawItem() adds those
// parts for an instance that has a renderer.
DrawItem SceneRenderer::itemFor(const Renderer& r) {
  DrawItem d;
  d.shape = primitiveOf(r.shape);
  d.model = r.transform().localToWorld();
  MaterialPtr m = r.materialAt(0);
  if (m) {
    d.color = m->color;
    // An image texture fills the image fields and leaves the pattern unset, so an item carries one
    // or the other.
    if (m->mainTexture && m->mainTexture->kind == TextureKind::Image) {
      d.image = m->mainTexture->image;
      d.imageFilter = m->mainTexture->filter;
      d.imageRepeat = m->mainTexture->repeat;
    } else if (m->mainTexture) {
      d.texture = patternFor(*m->mainTexture);
    }
    d.twoSided = m->doubleSided;
    d.textureOffset = m->mainTextureOffset;
    d.textureScale = m->mainTextureScale;
    if (m->hasProperty("_EmissionColor")) d.emission = m->getColor("_EmissionColor");
    d.unlit = m->shader == ShaderKind::Unlit;
    d.blend = m->shader == ShaderKind::Transparent;
  } else {
    d.color = Color::rgb(0.8f, 0.8f, 0.8f);
  }
  if (auto* s = dynamic_cast<const SpriteRenderer*>(&r)) {
    d.color = mul(d.color, s->color);
    // Set after the material was read, so a sprite blends even when its material is opaque or
    // unlit.
    d.blend = true;  // soft sprite edges
  }
  d.mesh = r.mesh;
  if (auto* s = dynamic_cast<const SkinnedMeshRenderer*>(&r); s && s->skinned()) {
    // The joints place it in the world; the box follows the pose.
    d.model = Mat4(1.f);
    r.worldBounds(d.boxMin, d.boxMax);
  }
  return d;
}

// Static and free of GL. cam may be null, in which case just the render settings decide the fog.
Lighting SceneRenderer::lightingFor(const Vec3& eye, const Camera* cam, const std::vector<Light*>& lights) {
  Lighting l;
  const RenderSettingsData& rs = RenderSettings::get();
  l.ambient = rs.ambientLight;
  l.sun.reset();
  std::vector<std::pair<float, PointLight>> points;
  for (Light* light : lights) {
    if (!light->isActiveAndEnabled() || light->intensity <= 0) continue;
    if (light->type == LightType::Directional) {
      // The first active directional light in list order becomes the sun; later ones are dropped,
      // not summed.
      if (!l.sun) l.sun = DirectionalLight{light->transform().forward(), light->color, light->intensity};
      continue;
    }
    // Spot lights light like points of their range.
    PointLight p{light->transform().position(), light->color, light->intensity, light->range};
    // The key is the distance from the eye to the edge of the light's reach, negative when the eye
    // is inside it. A light 10 away with range 8 scores 2 and goes ahead of one 5 away with range
    // 1, which scores 4.
    points.emplace_back(glm::length(p.position - eye) - p.range, p);
  }
  // The shader takes four: those reaching nearest the eye.
  std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // The sort is stable, so lights with equal keys keep their list order and the choice of four
  // does not flip between frames.
  for (size_t i = 0; i < points.size() && i < 4; ++i) l.points.push_back(points[i].second);

  if (rs.fog) {
    l.fog.color = rs.fogColor;
    l.fog.start = rs.fogStartDistance;
    l.fog.end = rs.fogEndDistance;
    l.fog.density = rs.fogDensity;
    l.fog.mode = settingsFog(rs);
  }
  // A full-screen fog pass fogs by depth in its own colour (density "_Density", default 0.03).
  if (cam && fogsByDepth(*cam)) {
    // This replaces the mode, colour and density taken from the render settings, and turns fog on
    // for this camera even when the settings have it off.
    const Material& m = *cam->fullScreenPass;
    l.fog.mode = FogFalloff::ExponentialSquared;
    l.fog.color = m.hasProperty("_FogColor") ? m.getColor("_FogColor") : m.color;
    l.fog.color.a = 1;
    float density = m.getFloat("_Density");
    l.fog.density = density > 0 ? density : 0.03f;
  }
  return l;
}

// Turns a normalized viewport into whole pixels, at least 1x1, so the aspect ratio below never
// divides by zero.
RenderView SceneRenderer::viewFor(const Camera& cam, int width, int height) {
  RenderView v;
  float vx = std::clamp(cam.viewport.x, 0.f, 1.f), vy = std::clamp(cam.viewport.y, 0.f, 1.f);
  // The size is cut to what is left beyond the origin: x 0.75 with width 0.5 gives 0.25, so the
  // view does not run past the target.
  float vw = std::clamp(cam.viewport.z, 0.f, 1.f - vx), vh = std::clamp(cam.viewport.w, 0.f, 1.f - vy);
  v.x = int(std::lround(vx * float(width)));
  v.width = std::max(1, int(std::lround(vw * float(width))));
  v.height = std::max(1, int(std::lround(vh * float(height))));
  // With height 1080, a viewport of y 0.5 and height 0.5 gives 1080 - 540 - 540 = 0, the upper
  // half of the screen.
  v.y = height - int(std::lround(vy * float(height))) - v.height;  // bottom-left origin to top-left
  v.targetHeight = height;
  v.view = cam.viewMatrix();
  v.projection = cam.projection(float(v.width) / float(v.height));
  v.eye = cam.transform().position();
  return v;
}

// Refills the per-frame lists with raw pointers to live components. They are cleared first and
// filled again on each render(), so a component destroyed between frames is not reached through
// them.
void SceneRenderer::collect() {
  renderers_.clear();
  particles_.clear();
  lights_.clear();
  labels_.clear();
  outlined_.clear();
  std::vector<const Outline*> outlines;
  auto visit = [&](GameObject& o) {
    o.forEachComponent([&](Component& c) {
      if (!c.enabled()) return;
      // The casts form one chain, so a component lands in a single list.
      if (auto* r = dynamic_cast<Renderer*>(&c))
        renderers_.push_back(r);
      else if (auto* p = dynamic_cast<ParticleEffect*>(&c))
        particles_.push_back(p);
      else if (auto* l = dynamic_cast<Light*>(&c))
        lights_.push_back(l);
      else if (auto* w = dynamic_cast<WorldLabel*>(&c))
        labels_.push_back(w);
      else if (auto* ol = dynamic_cast<Outline*>(&c))
        outlines.push_back(ol);
    });
  };
  // Outlines are resolved after the walk, into pairs of renderer and outline.
  Engine::current().forEachRoot([&](GameObject& root) { walk(root, visit); });
  // An outline rims every renderer of its object and the object's children.
  for (const Outline* ol : outlines)
    for (Renderer* r : ol->gameObject().getComponentsInChildren<Renderer>())
      if (r->enabled()) outlined_.emplace_back(r, ol);
}

// For a skinned renderer the item points into bones_, which the next skinned call overwrites.
// Submit the item before calling again, or copy the joints as prepare() does.
DrawItem SceneRenderer::drawItem(const Renderer& r) {
  DrawItem d = itemFor(r);
  if (auto* s = dynamic_cast<const SkinnedMeshRenderer*>(&r); s && s->skinned()) {
    s->boneMatrices(bones_);  // read by submit before the next item
    d.bones = bones_.data();
    d.boneCount = int(bones_.size());
  }
  // A pattern from the material takes precedence over the sprite name.
  if (auto* s = dynamic_cast<const SpriteRenderer*>(&r); s && !d.texture && !s->sprite.empty())
    d.textureHandle = gl_->spriteTexture(s->sprite);
  return d;
}

// Runs in a fixed order: begin, submissions, then end with the lighting. It reads the lists filled
// by collect(), so that must have run in this frame.
void SceneRenderer::drawWorld(const Camera& cam, int width, int height, float scale) {
  RenderView view = viewFor(cam, width, height);
  Lighting lighting = lightingFor(view.eye, &cam, lights_);
  // Assigned, not added: with several cameras this is the last one's count, while the renderer,
  // outline and particle counts add up over the cameras.
  stats_.lights = int(lighting.points.size()) + (lighting.sun ? 1 : 0);
  const RenderSettingsData& rs = RenderSettings::get();
  std::optional<SkyGradient> sky;
  Color clear = cam.clearColor;
  if (cam.clearMode == ClearMode::Skybox) {
    SkyGradient g;
    g.top = rs.skyTop;
    g.horizon = rs.skyHorizon;
    // Below the horizon the sky is the horizon colour at 70 percent, so no separate ground colour
    // is needed.
    g.bottom = Color::rgb(rs.skyHorizon.r * 0.7f, rs.skyHorizon.g * 0.7f, rs.skyHorizon.b * 0.7f);
    if (fogsByDepth(cam)) {
      g.top = g.horizon = g.bottom = lighting.fog.color;  // depth fog reaches the sky in full
    }
    sky = g;
  }
  gl_->begin(view, clear, sky);
  auto layerSeen = [&](const GameObject& o) {
    int layer = o.layer();
    // Layers outside 0 to 31 have no bit in the mask and are drawn regardless, which also keeps
    // the shift in range. A mask of 5 shows layers 0 and 2.
    return layer < 0 || layer > 31 || (cam.cullingMask >> layer) & 1u;
  };
  for (Renderer* r : renderers_) {
    if (!layerSeen(r->gameObject())) continue;
    DrawItem d = drawItem(*r);
    gl_->submit(d);
    stats_.renderers++;
  }
  // Pixels covered by one world unit at distance 1. A 60 degree vertical field of view at height
  // 1080 gives 1.732 * 540, about 935.
  float pixelsPerUnit = std::fabs(view.projection[1][1]) * float(view.height) * 0.5f;
  for (auto& [r, ol] : outlined_) {
    if (!layerSeen(r->gameObject())) continue;
    DrawItem d = drawItem(*r);
    // Width is in pixels: grow by what a pixel covers at the object's distance.
    float dist = std::max(glm::length(Vec3(d.model[3]) - view.eye), cam.nearClip);
    // At 935 pixels per unit, a 2 pixel rim at distance 10 grows by 2 * 10 / 935, about 0.021
    // units. scale thins it in a reduced target, so it has the asked width again once stretched to
    // the window.
    gl_->submitOutline(d, ol->color, ol->width * scale * dist / std::max(pixelsPerUnit, 1.f));
    stats_.outlines++;
  }
  // Particles: round sprites facing the camera, fading over their life.
  Quat facing = cam.transform().rotation();
  GLuint dot = gl_->spriteTexture("circle");
  for (ParticleEffect* p : particles_) {
    if (!layerSeen(p->gameObject())) continue;
    for (const Particle& pt : p->particles()) {
      // The share of life left, which also scales alpha: age 1.5 of 2 leaves 0.25. A lifetime of
      // zero counts as spent, which avoids the division.
      float life = pt.life > 0 ? std::clamp(1.f - pt.age / pt.life, 0.f, 1.f) : 0.f;
      if (life <= 0) continue;
      DrawItem d;
      d.shape = PrimitiveShape::Quad;
      // Read from right to left: the unit quad is sized, turned with the camera, then moved. Its
      // front is -z, so taking the camera's rotation makes it face back at the camera.
      d.model = glm::translate(Mat4(1.f), pt.position) * glm::mat4_cast(facing) *
                glm::scale(Mat4(1.f), Vec3(p->size));
      d.color = p->color;
      d.color.a *= life;
      d.textureHandle = dot;
      d.unlit = true;
      d.blend = true;
      gl_->submit(d);
      stats_.particles++;
    }
  }
  gl_->end(lighting);
}

// Takes the window's size even when the world was drawn smaller, so the view is computed again
// here and text stays sharp.
void SceneRenderer::drawOverlay(const Camera& cam, int width, int height) {
  RenderView view = viewFor(cam, width, height);
  auto layerSeen = [&](const GameObject& o) {
    int layer = o.layer();
    return layer < 0 || layer > 31 || (cam.cullingMask >> layer) & 1u;
  };
  float pixelsPerUnit = std::fabs(view.projection[1][1]) * float(view.height) * 0.5f;
  painter_->begin(width, height);
  for (WorldLabel* w : labels_) {
    if (!layerSeen(w->gameObject()) || !w->visibleFrom(view.eye)) continue;
    // The test is handed the label, the eye and the camera's object. In the scaled path just
    // colour is brought to the window, so the world's depth is not there to hide a label.
    if (labelOccluded(*w, view.eye, &cam.gameObject())) continue;
    TextStyle s;
    s.color = w->color;
    s.bold = true;
    LabelOptions o;
    o.worldHeight = w->size;
    if (w->background.a > 0) o.background = w->background;
    // 15 percent of the text's height on screen. Size 0.3 at 935 pixels per unit and distance 5 is
    // about 56 pixels tall, giving about 8.4 of padding; the 0.01 floor guards a label at the eye.
    o.padding = 0.15f * w->size * pixelsPerUnit / std::max(glm::length(w->anchor() - view.eye), 0.01f);
    o.maxPixels = WorldLabel::maxScreenFraction * static_cast<float>(view.height);
    // Measured from the top of this camera's view, not of the window, so split views each keep
    // their own band clear.
    o.clearTop = static_cast<float>(view.y) + WorldLabel::clearTopFraction * static_cast<float>(view.height);
    if (painter_->worldLabel(w->text, w->anchor(), view, s, o)) stats_.labels++;
  }
  if (cam.fullScreenPass && cam.fullScreenPass->shader == ShaderKind::Vignette) {
    // Dark edges fading to clear a quarter of the way in.
    Color edge = cam.fullScreenPass->color;
    edge.a = std::clamp(edge.a, 0.f, 1.f) * 0.6f;
    // The same colour at zero alpha, so the gradient changes opacity alone and does not drift
    // towards another hue.
    Color none{edge.r, edge.g, edge.b, 0};
    float x = float(view.x), y = float(view.y), w = float(view.width), h = float(view.height);
    // Queued after the labels, so the strips darken them too. The side strips overlap the top and
    // bottom ones, which makes the corners darkest.
    painter_->gradientRect({x, y, w, h * 0.25f}, edge, none);
    painter_->gradientRect({x, y + h * 0.75f, w, h * 0.25f}, none, edge);
    painter_->gradientRect({x, y, w * 0.2f, h}, edge, none, true);
    painter_->gradientRect({x + w * 0.8f, y, w * 0.2f, h}, none, edge, true);
  }
  painter_->end();
}

// Returns 0 without an engine. It queries components directly instead of using collect(), because
// inactive ones must be included.
int SceneRenderer::prepare(int width, int height) {
  if (!Engine::exists()) return 0;
  const Engine& engine = Engine::current();
  std::vector<DrawItem> items;
  // Items are kept until prepared, so a skinned one keeps a copy of its joints.
  std::deque<std::vector<Mat4>> joints;
  for (Renderer* r : engine.findComponents<Renderer>(true)) {
    items.push_back(drawItem(*r));
    if (DrawItem& d = items.back(); d.bones) {
      joints.emplace_back(d.bones, d.bones + d.boneCount);
      // A deque does not move its elements when it grows at the end, so pointers taken for earlier
      // items stay valid.
      d.bones = joints.back().data();
    }
  }
  // Particles share one look, so a single quad stands for all of them.
  if (!engine.findComponents<ParticleEffect>(true).empty()) {
    DrawItem d;
    d.shape = PrimitiveShape::Quad;
    d.textureHandle = gl_->spriteTexture("circle");
    d.unlit = d.blend = true;
    items.push_back(d);
  }
  std::vector<PointLight> lamps;
  for (Light* l : engine.findComponents<Light>(true))
    if (l->type != LightType::Directional) lamps.push_back({l->transform().position(), l->color, l->intensity, l->range});
  // Chosen as lightingFor() would: a camera with a depth fog pass overrides the settings' falloff.
  FogFalloff fog = settingsFog(RenderSettings::get());
  for (Camera* cam : engine.findComponents<Camera>(true))
    if (fogsByDepth(*cam)) fog = FogFalloff::ExponentialSquared;

  // World labels: drawn bold, from the smallest readable size up to their cap on screen, and one
  // drawn (hidden by depth, and under the world pass of this frame) for the driver's depth-tested
  // text state.
  std::vector<WorldLabel*> labels = engine.findComponents<WorldLabel>(true);
  for (WorldLabel* w : labels)
    painter_->prepareText(w->text, 4, int(std::ceil(WorldLabel::maxScreenFraction * float(height))), true);
  if (!labels.empty()) {
    RenderView v = RenderView::perspective(Mat4(1.f), 60, 0.1f, 100, width, height);
    TextStyle style;
    style.bold = true;
    LabelOptions o;
    o.worldHeight = 0.3f;
    o.background = Color{0, 0, 0, 1};
    painter_->begin(width, height);
    painter_->worldLabel(labels.front()->text.empty() ? "Label" : labels.front()->text, Vec3(0, 0, 2), v, style, o);
    painter_->end();
  }
  int n = gl_->prepare(items, fog, lamps);
  // The scaled target is a framebuffer of its own to the driver.
  int sw = std::max(1, int(std::lround(float(width) * scale_))), sh = std::max(1, int(std::lround(float(height) * scale_)));
  if (scale_ < 1.f && bindTarget(sw, sh)) {
    n += gl_->prepare(items, fog, lamps);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return n;
}

void SceneRenderer::render(int width, int height) {
  stats_ = {};
  if (!Engine::exists()) return;
  std::vector<Camera*> cams = Camera::allByDepth();
  if (cams.empty()) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return;
  }
  // Gathered once for all cameras; culling masks are applied per camera while drawing.
  collect();
  int sw = std::max(1, int(std::lround(float(width) * scale_))), sh = std::max(1, int(std::lround(float(height) * scale_)));
  // Full size is also the fallback when the offscreen target cannot be made. Here each camera's
  // overlay follows its own world, while the scaled path draws all worlds first and all overlays
  // on top.
  if (scale_ >= 1.f || !bindTarget(sw, sh)) {
    for (const Camera* cam : cams) {
      drawWorld(*cam, width, height, 1.f);
      drawOverlay(*cam, width, height);
      stats_.cameras++;
    }
    return;
  }
  for (const Camera* cam : cams) {
    // The outline scale comes from the rounded target width, not from scale_, so it matches the
    // real stretch.
    drawWorld(*cam, sw, sh, float(sw) / float(width));
    stats_.cameras++;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!upscale(width, height)) {
    // The blit needs the world target as source and the window as destination; binding both to 0
    // afterwards sends the overlays to the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The UI pass clears nothing, so the window's depth and stencil stay as they were: only colour counts.
  for (const Camera* cam : cams) drawOverlay(*cam, width, height);
}

void SceneRenderer::setRenderScale(float scale) {
  // Written as a negation so that NaN is caught along with zero and negative values; all become
  // full size. Otherwise 0.1 is raised to 0.25 and 2 lowered to 1.
  if (!(scale > 0)) scale = 1;
  scale_ = std::clamp(scale, 0.25f, 1.f);
}

// Expects the window's framebuffer to be bound and colorTex_ to hold the finished worlds. The
// program is built on first use; a failed build is remembered, so it is neither retried nor logged
// each frame.
bool SceneRenderer::upscale(int width, int height) {
  if (upscaleFailed_) return false;
  if (!upscaleProgram_) {
    std::string error;
    upscaleProgram_ = gl::buildProgram(kUpscaleVs, kUpscaleFs, error);
    if (!upscaleProgram_) {
      upscaleFailed_ = true;
      log::warn("upscale shader refused ({}); blitting instead", error);
      return false;
    }
    glUseProgram(upscaleProgram_);
    glUniform1i(glGetUniformLocation(upscaleProgram_, "uWorld"), 0);
    // Stays empty, because the shader makes the corners itself, but a core profile context needs a
    // vertex array bound to draw.
    glGenVertexArrays(1, &upscaleVao_);
  }
  glViewport(0, 0, width, height);
  // The world pass may leave any of these on, and each could drop or alter pixels of the copy.
  // They are not restored, so later passes set their own state.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(upscaleProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glBindVertexArray(upscaleVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  return true;
}

// On true the offscreen framebuffer is bound and the caller must bind 0 when done. Storage is
// allocated again when the size changes, while the GL names are made once and kept.
bool SceneRenderer::bindTarget(int width, int height) {
  if (fboFailed_) return false;
  if (!fbo_ || fboW_ != width || fboH_ != height) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &colorTex_);
      glGenRenderbuffers(1, &depthRb_);
    }
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mip levels and the default minifying filter expects them, so without this
    // it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps linear filtering at the border from blending in the opposite edge of the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    fboW_ = width;
    fboH_ = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Drawn at full size from now on rather than not at all.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      fboFailed_ = true;
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

SceneRenderer::~SceneRenderer() {
  // The upscale program and vertex array are created only after bindTarget() has succeeded, so
  // without a framebuffer there is nothing to free. The GL context must still be current here.
  if (!fbo_) return;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &colorTex_);
  glDeleteRenderbuffers(1, &depthRb_);
  if (upscaleProgram_) glDeleteProgram(upscaleProgram_);
  if (upscaleVao_) glDeleteVertexArrays(1, &upscaleVao_);
}

}  // namespace ct
