// Per-frame dispatch cost of the engine core.
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <benchmark/benchmark.h>

namespace {

// The override is empty on purpose: a tick over many of these times the engine's call to update
// and nothing else.
struct Empty : ct::Component {
  void update() override {}
};

struct Idle : ct::Component {};  // no per-frame step: must cost nothing per frame

struct Waiter : ct::Component {
  ct::Routine loop() {
    for (;;) co_await ct::nextFrame();
  }
  // At ticks of 1/60 s a half-second wait spans about 30 frames, so on most ticks this routine is
  // still waiting, while loop resumes on every one.
  ct::Routine sleeper() {
    for (;;) co_await ct::seconds(0.5);
  }
};

void BM_FrameWithEmptyUpdates(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  const int n = static_cast<int>(st.range(0));
  for (int i = 0; i < n; ++i) e.createObject("o").addComponent<Empty>();
  // One tick outside the timed loop keeps first-frame work out of the figure.
  e.tick(1.0 / 60);
  for (auto _ : st) e.tick(1.0 / 60);
  // The rate is components updated per second, and inverting it gives seconds per component: 1,000
  // ticks of 10,000 components in 0.1 s read as 10 ns.
  st.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(st.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000);

void BM_FrameWithIdleComponents(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  for (int i = 0; i < 10000; ++i) e.createObject("o").addComponent<Idle>();
  e.tick(1.0 / 60);
  for (auto _ : st) e.tick(1.0 / 60);
}
BENCHMARK(BM_FrameWithIdleComponents);

void BM_FrameWithRunningRoutines(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  const int n = static_cast<int>(st.range(0));
  auto& w = e.createObject("w").addComponent<Waiter>();
  // Odd indices wait a frame and even ones half a second, so ns_per_routine averages the two
  // kinds, 500 of each for 1,000.
  for (int i = 0; i < n; ++i) w.startRoutine(i % 2 ? w.loop() : w.sleeper());
  e.tick(1.0 / 60);
  for (auto _ : st) e.tick(1.0 / 60);
  st.counters["ns_per_routine"] = benchmark::Counter(
      static_cast<double>(st.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRunningRoutines)->Arg(1000);

}  // namespace
