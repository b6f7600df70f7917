// The caretaker executable: a window when a display is there, otherwise headless.
#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// Opens the save store in the data folder; on failure the reason is printed and the run stops,
// so progress is never written somewhere unexpected.
std::unique_ptr<ct::SqlitePrefs> openStore(const app::Options& o, std::string& error) {
  std::filesystem::path dir = o.dataDir.empty() ? ct::defaultDataDir() : std::filesystem::path(o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create the data folder " + dir.string() + ": " + ec.message();
    return nullptr;
  }
  auto r = ct::SqlitePrefs::open(dir / ct::kPrefsFileName);
  for (auto& n : r.notes) ct::log::warn("{}", n);
  if (!r.prefs) error = r.error;
  return std::move(r.prefs);
}

int runHeadless(const app::Options& o, ct::Engine& engine) {
  int64_t frames = o.frames >= 0 ? o.frames : (engine.sceneCount() == 0 ? 60 : -1);
  auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  while ((frames < 0 || n < frames) && !engine.quitRequested()) {
    engine.tick(o.frameTime);
    ++n;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ct::log::info("headless: {} frames, {:.1f} s of game time in {:.3f} s wall ({:.0f} frames/s)", n,
                static_cast<double>(n) * o.frameTime, wall, wall > 0 ? static_cast<double>(n) / wall : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parseOptions(args);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output;
    return parsed.exitCode;
  }
  const app::Options& o = *parsed.options;
  ct::log::setConsoleLevel(o.verbose ? ct::log::Level::Debug : o.quiet ? ct::log::Level::Warn : ct::log::Level::Info);
  ct::Random::seed(o.seed);

  std::string error;
  auto store = openStore(o, error);
  if (!store) {
    std::cerr << "caretaker: " << error << "\n";
    return 1;
  }
  ct::usePrefs(store.get());

  int rc = 0;
  {
    ct::Engine engine;
    rc = runHeadless(o, engine);
  }
  ct::usePrefs(nullptr);
  return rc;
}
