// Per-frame cost of the shelter grounds' moving props: the drone, the sentry following it, the
// swinging sign's chain, the blinking marker, the flashing beacons and the rest.
#include "content/gameplay/parts.h"
#include "content/kit/props.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ShelterDressingFrame(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  auto& root = e.createObject("ShelterGrounds");
  game::gameplay::Grounds g;
  g.root = &root;
  g.trackStart = {-28, 0, -8.5f};
  g.trackEnd = {-28, 0, 22.5f};
  game::props::dressShelterGrounds(root, g);
  e.tickFrames(120, 1.0 / 60);  // past the lanterns and the chain's first swing
  for (auto _ : st) e.tick(1.0 / 60);
}
BENCHMARK(BM_ShelterDressingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
