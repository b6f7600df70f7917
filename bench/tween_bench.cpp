// Per-frame cost of running tweens.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One frame with n tweens running (moves, rotations, scales and punches in equal parts). They
// loop forever so the count stays put while the benchmark runs.
void BM_FrameWithRunningTweens(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  const int n = static_cast<int>(st.range(0));
  for (int i = 0; i < n; ++i) {
    auto& o = e.createObject("t");
    const float f = static_cast<float>(i);
    switch (i % 4) {
      case 0: ct::tween::moveTo(o, ct::Vec3(f, 1, 2), 1.5f).setEase(ct::Ease::OutBack).setLoops(-1, ct::LoopType::Yoyo); break;
      case 1: ct::tween::localRotateTo(o, ct::Vec3(0, f, 0), 2.f).setEase(ct::Ease::InOutSine).setLoops(-1); break;
      case 2: ct::tween::scaleTo(o, 2.f, 0.7f).setEase(ct::Ease::OutBounce).setLoops(-1, ct::LoopType::Yoyo); break;
      case 3: ct::tween::punchScale(o, ct::Vec3(0.25f), 2.f, 2, 0.75f).setLoops(-1); break;
    }
  }
  e.tick(1.0 / 60);
  for (auto _ : st) e.tick(1.0 / 60);
  st.counters["tweens"] = static_cast<double>(e.system<ct::TweenSystem>().count());
  st.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(st.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Starting and finishing short tweens every frame: the cost of creation and removal.
void BM_TweenChurn(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  std::vector<ct::GameObject*> objs;
  for (int i = 0; i < 100; ++i) objs.push_back(&e.createObject("t"));
  for (auto _ : st) {
    for (auto* o : objs) ct::tween::moveTo(*o, ct::Vec3(1, 2, 3), 0.01f);
    e.tick(1.0 / 60);
  }
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
