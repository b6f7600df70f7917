// Window frames per second of dogs walking on a lawn, in one run: drawn from Inky's skinned model,
// then built from primitives (Daisy's body), the same count at the same places.
//   model_fps [dogs=50] [frames=300] [width=1280 height=720]
// On the software rasteriser: LP_NUM_THREADS=2 taskset -c 2,3 xvfb-run -a ... bench/model_fps
#include "content/shelter/animal_bodies.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/render/frame_stats.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace ct;

namespace {

// Builds the whole scene in an Engine of its own on each call, so the second kind starts from the
// same state as the first, while the window, renderer and painter are shared. Returns the frame
// times and puts the renderer's counters in last.
FrameStats run(Window& window, GLRenderer& renderer, Painter2D& painter, game::AnimalKind kind, int dogs, int frames,
               RenderStats& last) {
  Engine engine;
  Screen::setSize(window.width(), window.height());
  GameObject& camObj = engine.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.transform().setPosition({0, 2.2f, -4.5f});
  camObj.transform().setRotation(eulerDeg(22, 0, 0));
  camObj.addComponent<Camera>();
  engine.createObject("Sun").addComponent<Light>().type = LightType::Directional;
  GameObject& lawn = engine.createObject("Lawn");
  lawn.transform().setLocalScale({40, 1, 40});
  auto& lr = lawn.addComponent<MeshRenderer>();
  lr.shape = Shape::Plane;
  lr.material = Material::create("Lawn", Color::hex(0x6DAA4A));
  GameObject& herd = engine.createObject("Herd");
  for (int i = 0; i < dogs; ++i) {
    auto* o = game::makeAnimalBody(herd, kind, "Dog");
    // Rows of ten, 1.1 apart, each row 1.3 further from the camera: dog 23 stands at x = 3 * 1.1 -
    // 5 = -1.7, z = 2 * 1.3 = 2.6.
    o->transform().setPosition({float(i % 10) * 1.1f - 5.f, 0, float(i / 10) * 1.3f});
    // Headings come from the index, not from a random source, so both runs get the same ones; dog
    // 10 turns 370 % 360 = 10 degrees.
    o->transform().setRotation(eulerDeg(0, float(i * 37 % 360), 0));
    o->getComponent<Animator>()->setFloat("Pace", 1.f);
  }
  SceneRenderer scene(renderer, painter);
  engine.tickFrames(2, 1.0 / 60);
  scene.prepare(window.width(), window.height());
  FrameStats stats;
  WindowEvents ignore;
  auto before = std::chrono::steady_clock::now();
  for (int f = 0; f < frames && window.pump(ignore); ++f) {
    // A fixed step whatever the real frame time, so a slow run animates through the same steps as
    // a fast one.
    engine.tick(1.0 / 60);
    scene.render(window.width(), window.height());
    window.swap();
    auto now = std::chrono::steady_clock::now();
    // Frames 0 to 9 are left out as warm-up: 300 frames give 290 samples, and ten or fewer give
    // none. The clock restarts after skipped frames too, so frame 10 is charged only for itself.
    if (f >= 10) stats.record(std::chrono::duration<double>(now - before).count());
    before = now;
  }
  last = renderer.stats();
  return stats;
}

}  // namespace

int main(int argc, char** argv) {
  log::setConsoleEnabled(false);
  const int dogs = argc > 1 ? std::atoi(argv[1]) : 50;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  WindowSettings ws;
  // The size is taken only when both numbers are given; a width alone is ignored.
  if (argc > 4) ws.width = std::atoi(argv[3]), ws.height = std::atoi(argv[4]);
  std::string error;
  auto window = Window::open(ws, error);
  GLRenderer renderer;
  Painter2D painter;
  // Tested left to right, stopping at the first failure: the GL set-up needs the window's context.
  if (!window || !renderer.init(error) || !painter.init(error)) {
    std::fprintf(stderr, "model_fps: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", window->glInfo().c_str());
  // Only reported with the results; null when the variable is not set.
  const char* lp = std::getenv("LP_NUM_THREADS");
  for (auto [kind, what] : {std::pair{game::AnimalKind::Inky, "skinned models"},
                            std::pair{game::AnimalKind::Daisy, "primitive bodies"}}) {
    RenderStats rs;
    FrameStats s = run(*window, renderer, painter, kind, dogs, frames, rs);
    std::printf("%d dogs, %s, %dx%d, LP_NUM_THREADS=%s: %s (%d draw calls, %d triangles)\n", dogs, what,
                window->width(), window->height(), lp ? lp : "unset", s.summary().c_str(), rs.drawCalls, rs.triangles);
  }
  return 0;
}
