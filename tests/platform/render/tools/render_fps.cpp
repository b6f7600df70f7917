// Frame figures for a field of lit primitives:
//   render_fps [primitives=2000] [frames=300] [width height] [--scene]
// Without --scene the draw items go straight to the renderer; with it they are MeshRenderer
// components in an engine scene (with labels and a HUD canvas) drawn by the scene and UI renderers.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/render/frame_stats.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ct;

namespace {

// One primitive of the benchmark field, kept free of engine types so that both modes draw the same
// items. Direct mode turns it into a DrawItem each frame; scene mode turns it into a game object
// once, before the loop.
struct Field {
  Vec3 pos;
  PrimitiveShape shape;
  Color color;
  int texture;  // -1 none, else an index into kKinds
};

// Field::texture indexes this table in direct mode and the materials made from kFxKinds in scene
// mode, so both tables need the same length and order.
const PatternKind kKinds[] = {PatternKind::Wood, PatternKind::Tiles, PatternKind::Grass, PatternKind::Fur};
const TextureKind kFxKinds[] = {TextureKind::Wood, TextureKind::Tiles, TextureKind::Grass, TextureKind::Fur};

// A grid of mixed shapes in front of the camera, a third of them textured.
std::vector<Field> field(int count) {
  std::vector<Field> out;
  // Rounding up makes the square large enough: 2000 items give a side of 45. A count of 0 gives a
  // side of 0, but the loop that divides by it does not run.
  int side = int(std::ceil(std::sqrt(double(count))));
  for (int i = 0; i < count; ++i) {
    auto shape = PrimitiveShape(i % 4);  // box, sphere, capsule, cylinder
    // The divisions work on whole numbers before the conversion. With a side of 45, x runs from
    // -35.2 to 35.2 and z from 2 to 72.4.
    float x = float(i % side - side / 2) * 1.6f, z = float(i / side) * 1.6f + 2;
    // Cycles of 7 and 11 share no factor, so a colour comes back only after 77 items.
    Color c = Color::rgb(0.3f + 0.7f * float(i % 7) / 7, 0.3f + 0.7f * float(i % 11) / 11, 0.5f);
    // Shape and texture both use i % 4, so a textured item of a given shape always carries the
    // same pattern.
    out.push_back({{x, 0.5f, z}, shape, c, i % 3 == 0 ? i % 4 : -1});
  }
  return out;
}

// The pose depends on the frame number and not on the clock, so every run sees the same views. The
// camera sways 3 units and turns 10 degrees to each side; a full swing takes about 377 frames.
Mat4 cameraPose(int frame) {
  float t = float(frame) / 60.f;
  return glm::translate(Mat4(1.f), {std::sin(t) * 3, 6, -8}) * glm::mat4_cast(eulerDeg(25, std::sin(t) * 10, 0));
}

}  // namespace

// Reads the arguments, opens the window, sets up the chosen mode and then times the frames from
// swap to swap. Failing to open the window or to start a renderer prints the reason and returns 1.
int main(int argc, char** argv) {
  bool sceneMode = false;
  std::vector<int> nums;
  for (int i = 1; i < argc; ++i) {
    // The flag can stand anywhere. The other arguments count by their order, and atoi turns text
    // that is not a number into 0.
    if (std::strcmp(argv[i], "--scene") == 0)
      sceneMode = true;
    else
      nums.push_back(std::atoi(argv[i]));
  }
  int count = nums.size() > 0 ? nums[0] : 2000;
  int frames = nums.size() > 1 ? nums[1] : 300;
  WindowSettings ws;
  // The size needs both numbers; a width alone is ignored and the default size stays.
  if (nums.size() > 3) {
    ws.width = nums[2];
    ws.height = nums[3];
  }
  std::string error;
  auto window = Window::open(ws, error);
  if (!window) {
    std::fprintf(stderr, "render_fps: %s\n", error.c_str());
    return 1;
  }
  GLRenderer renderer;
  Painter2D painter;
  // The painter is not started once the renderer has failed, so error still holds the first
  // reason.
  if (!renderer.init(error) || !painter.init(error)) {
    std::fprintf(stderr, "render_fps: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", window->glInfo().c_str());
  std::vector<Field> items = field(count);

  Engine engine;
  // Set only in scene mode and used only there.
  Camera* cam = nullptr;
  if (sceneMode) {
    Screen::setSize(window->width(), window->height());
    GameObject& camObj = engine.createObject("Main Camera");
    camObj.setTag("MainCamera");
    cam = &camObj.addComponent<Camera>();
    engine.createObject("Sun").addComponent<Light>().type = LightType::Directional;
    {
      GameObject& lamp = engine.createObject("Lamp");
      // Position, colour, intensity and range match the point light given to the renderer in
      // direct mode, so change both together.
      lamp.transform().setPosition({0, 3, 10});
      auto& l = lamp.addComponent<Light>();
      l.color = Color::rgb(1, 0.8f, 0.6f);
      l.intensity = 1.5f;
      l.range = 12;
    }
    RenderSettings::setFog(true);
    RenderSettings::setFogStartDistance(20);
    RenderSettings::setFogEndDistance(90);
    // Items with the same pattern share one of these materials, while each plain item gets a
    // material of its own.
    std::vector<MaterialPtr> textured;
    for (TextureKind k : kFxKinds) {
      textured.push_back(Material::create("tex", Color::rgb(1, 1, 1)));
      textured.back()->mainTexture = Texture::make("t", k, Color::rgb(0.9f, 0.8f, 0.6f), Color::rgb(0.4f, 0.3f, 0.2f));
    }
    for (size_t i = 0; i < items.size(); ++i) {
      const Field& f = items[i];
      GameObject& o = engine.createObject("Item");
      o.transform().setPosition(f.pos);
      o.transform().setLocalScale(Vec3(0.6f));
      auto& r = o.addComponent<MeshRenderer>();
      // The cast relies on Shape and PrimitiveShape listing their first four shapes in the same
      // order.
      r.shape = Shape(int(f.shape));
      r.material = f.texture >= 0 ? textured[size_t(f.texture)] : Material::create("c", f.color);
      // Every hundredth item gets a label, so the default 2000 items carry 20.
      if (i % 100 == 0) {
        auto& label = o.addComponent<WorldLabel>();
        label.text = "Station " + std::to_string(i / 100);
        label.visibleDistance = 40;
      }
    }
    GameObject& hud = engine.createObject("HUD");
    hud.addComponent<Canvas>();
    GameObject& panel = hud.createChild("Panel");
    panel.addComponent<UIRect>().anchorAt({0, 1}).setSize({420, 90});
    auto& img = panel.addComponent<ct::Image>();
    img.sprite = "panel";
    img.color = Color{0, 0, 0, 0.6f};
    GameObject& coins = panel.createChild("Coins");
    coins.addComponent<UIRect>().stretch(20, 10, 20, 10);
    auto& t = coins.addComponent<Text>();
    t.text = "Coins 1250   Level 7";
    t.fontSize = 30;
  }
  SceneRenderer sceneRenderer(renderer, painter);
  UIRenderer uiRenderer(painter);

  Lighting light;
  light.fog = {FogFalloff::Linear, Color::rgb(0.8f, 0.85f, 0.9f), 20, 90, 0};
  light.points.push_back({{0, 3, 10}, Color::rgb(1, 0.8f, 0.6f), 1.5f, 12});

  FrameStats stats;
  WindowEvents ignore;
  auto last = std::chrono::steady_clock::now();
  // Stops after the wanted frames, or earlier when pump returns false.
  for (int f = 0; f < frames && window->pump(ignore); ++f) {
    Mat4 pose = cameraPose(f);
    if (sceneMode) {
      // The pose has no scale, so its last column is the position and its upper 3x3 part is a pure
      // rotation.
      cam->transform().setPosition(Vec3(pose[3]));
      cam->transform().setRotation(glm::quat_cast(glm::mat3(pose)));
      // The step is fixed however long the frame took, so the scene's progress depends on the
      // frame count and not on the machine's speed.
      engine.tick(1.0 / 60);
      sceneRenderer.render(window->width(), window->height());
      uiRenderer.render(window->width(), window->height());
    } else {
      RenderView view = RenderView::perspective(pose, 60, 0.1f, 200, window->width(), window->height());
      renderer.begin(view, Color::rgb(0, 0, 0), SkyGradient{});
      for (const Field& it : items) {
        DrawItem d;
        d.shape = it.shape;
        // Built anew for each item on each frame, so this work is part of the measured time.
        d.model = glm::scale(glm::translate(Mat4(1.f), it.pos), Vec3(0.6f));
        d.color = it.color;
        if (it.texture >= 0) d.texture = PatternKey{kKinds[it.texture], Color::rgb(0.9f, 0.8f, 0.6f), Color::rgb(0.4f, 0.3f, 0.2f)};
        renderer.submit(d);
      }
      renderer.end(light);
      painter.begin(window->width(), window->height());
      painter.image("panel", {20, 20, 300, 60}, Color{0, 0, 0, 0.6f});
      // There is no summary until a frame has been recorded, so the text is empty at first.
      painter.text(stats.frames() ? stats.summary() : "", {30, 30, 280, 40}, TextStyle{14});
      painter.end();
    }
    window->swap();
    auto now = std::chrono::steady_clock::now();
    // Frames 0 to 9 are left out, so 300 frames give 290 figures and a run of ten or fewer gives
    // none.
    if (f >= 10) stats.record(std::chrono::duration<double>(now - last).count());  // warm-up excluded
    // Updated during warm-up too; otherwise the first recorded time would include all the frames
    // before it.
    last = now;
  }
  // The culled, draw call and triangle counts are the renderer's latest, while the summary covers
  // all recorded frames.
  std::printf("%s%d primitives (%d culled), %d draw calls, %d triangles at %dx%d: %s\n", sceneMode ? "scene: " : "",
              count, renderer.stats().culled, renderer.stats().drawCalls, renderer.stats().triangles, window->width(),
              window->height(), stats.summary().c_str());
  return 0;
}
