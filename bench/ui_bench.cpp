// Cost of the UI's per-frame pointer hit test and layout over a HUD-sized canvas, with more and
// more widgets hidden away (closed popups, other pages) beside the ones shown.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

namespace {

struct Hud {
  ct::Engine engine;
  // 40 shown buttons with a label each; `hidden` more in closed popups of 20 buttons each, and a
  // switched-off nested canvas of the same size.
  explicit Hud(int hidden) {
    ct::log::setConsoleEnabled(false);
    ct::Screen::setSize(1280, 720);
    auto& canvas = engine.createObject("HUD").addComponent<ct::Canvas>();
    auto button = [&](ct::GameObject& parent, int i) {
      auto& b = parent.createChild("Button");
      auto& r = b.addComponent<ct::UIRect>();
      r.sizeDelta = {60, 30};
      r.anchoredPosition = {float(i % 10) * 70.f - 350.f, float(i / 10 % 8) * 40.f - 160.f};
      b.addComponent<ct::Image>();
      b.addComponent<ct::Button>();
      auto& label = b.createChild("Label");
      label.addComponent<ct::UIRect>().stretch(0, 0, 0, 0);
      label.addComponent<ct::Text>().raycastTarget = false;
    };
    for (int i = 0; i < 40; ++i) button(canvas.gameObject(), i);
    for (int p = 0; p * 20 < hidden; ++p) {
      auto& popup = canvas.gameObject().createChild("Popup");
      popup.addComponent<ct::UIRect>().stretch(0, 0, 0, 0);
      for (int i = 0; i < 20; ++i) button(popup, i);
      popup.setActive(false);
    }
    auto& nested = canvas.gameObject().createChild("Page");
    nested.addComponent<ct::UIRect>().stretch(0, 0, 0, 0);
    auto& page = nested.addComponent<ct::Canvas>();
    for (int i = 0; i < hidden; ++i) button(nested, i);
    page.setEnabled(false);
    engine.tick(1.0 / 60);
  }
};

void BM_UIHitTest(benchmark::State& st) {
  Hud h(int(st.range(0)));
  auto& ui = ct::UISystem::get();
  float x = 0;
  for (auto _ : st) {
    x = x > 1200 ? 0 : x + 7;
    benchmark::DoNotOptimize(ui.hitTest({x, 360}));
  }
}
BENCHMARK(BM_UIHitTest)->Arg(0)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace
