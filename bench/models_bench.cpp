// Models: reading each shipped file (parse, checks, meshes, clips), and fifty characters
// animating, drawn from a skinned model or built from primitives: the animators' step plus the
// per-frame skin work the renderer asks for (joint matrices and posed boxes), headless.
// The window side (frames per second on the software rasteriser) is model_fps.
#include "content/shelter/animal_bodies.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fx/fx.h"
#include "platform/model/model.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

void BM_LoadModel(benchmark::State& st, const std::filesystem::path& file) {
  ct::log::setConsoleEnabled(false);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : st) {
    std::string error;
    auto m = ct::parseModel(bytes.data(), bytes.size(), file.filename().string(), ct::ModelBudget{}, error);
    if (!m) st.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(m);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes.size()));
}

const bool registered = [] {
  for (auto& e : std::filesystem::directory_iterator(CT_MODELS_DIR))
    if (e.path().extension() == ".glb")
      benchmark::RegisterBenchmark(("BM_LoadModel/" + e.path().filename().string()).c_str(), BM_LoadModel, e.path())
          ->Unit(benchmark::kMillisecond);
  return true;
}();

// range(0): 1 = Inky's skinned model, 0 = a dog built from primitives (Daisy's body); range(1) dogs.
void BM_CharactersAnimating(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Random::seed(5);
  ct::Engine e;
  auto& herd = e.createObject("Herd");
  const auto kind = st.range(0) ? game::AnimalKind::Inky : game::AnimalKind::Daisy;
  for (int i = 0; i < st.range(1); ++i) {
    auto* o = game::makeAnimalBody(herd, kind, "Dog");
    o->transform().setPosition({float(i % 10) * 1.5f, 0, float(i / 10) * 1.5f});
    o->getComponent<ct::Animator>()->setFloat("Pace", 0.8f + 0.4f * ct::Random::value());  // walking
  }
  auto skins = e.findComponents<ct::SkinnedMeshRenderer>();
  e.tickFrames(30, kFrame);
  std::vector<ct::Mat4> bones;
  for (auto _ : st) {
    e.tick(kFrame);
    for (auto* s : skins) {
      s->boneMatrices(bones);
      ct::Vec3 lo, hi;
      s->worldBounds(lo, hi);
      benchmark::DoNotOptimize(lo);
    }
  }
  st.counters["skinned"] = double(skins.size());
}
BENCHMARK(BM_CharactersAnimating)
    ->ArgsProduct({{0, 1}, {50}})
    ->ArgNames({"model", "dogs"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
