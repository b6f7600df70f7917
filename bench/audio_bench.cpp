// Start-up cost of the game's clips (read from the shipped files, or synthesized without them),
// and the per-frame cost of the audio system.
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/core/log.h"

#include <benchmark/benchmark.h>

static void BM_SynthesizeAllClips(benchmark::State& state) {
  ct::log::setConsoleEnabled(false);
  size_t samples = 0;
  for (auto _ : state) {
    ct::ClipLibrary lib;
    samples = 0;
    for (auto& c : lib.all()) samples += c->samples.size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

// What a start-up spends on sound: every effect and jingle decoded, every theme measured.
static void BM_ReadShippedAudio(benchmark::State& state) {
  ct::log::setConsoleEnabled(false);
  size_t samples = 0;
  for (auto _ : state) {
    ct::ClipLibrary lib(CT_AUDIO_DIR);
    samples = 0;
    for (auto& c : lib.all()) samples += c->samples.size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_ReadShippedAudio)->Unit(benchmark::kMillisecond);

// A frame with n sources sounding (music, loops, effects) on the null back end.
static void BM_AudioFrame(benchmark::State& state) {
  ct::log::setConsoleEnabled(false);
  ct::Engine engine;
  const auto& lib = ct::ClipLibrary::shared();
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = engine.createObject("Src").addComponent<ct::AudioSource>();
    s.clip = lib.all()[static_cast<size_t>(i) % lib.all().size()];
    s.loop = true;
    s.play();
  }
  for (auto _ : state) engine.tick(1.0 / 60);
}
BENCHMARK(BM_AudioFrame)->Arg(8)->Arg(64);
