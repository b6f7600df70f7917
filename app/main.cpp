// The caretaker executable: a window when a display is there, otherwise headless.
#include "app/game_app.h"
#include "app/options.h"
#include "autoplay/monkey.h"
#include "autoplay/plans.h"
#include "base/progress.h"
#include "platform/core/log.h"

#include <cmath>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parseOptions(args);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output;
    return parsed.exitCode;
  }
  const app::Options& o = *parsed.options;
  ct::log::setConsoleLevel(o.verbose ? ct::log::Level::Debug : o.quiet ? ct::log::Level::Warn : ct::log::Level::Info);

  app::GameApp game(o);
  std::string error;
  if (!game.init(error)) {
    // With --replay, reading the recording is all init does first: a damaged one is a bad value.
    if (!o.replayFile.empty()) {
      std::cerr << "caretaker: --replay: " << error << "\nRun with --help for the options.\n";
      return 2;
    }
    std::cerr << "caretaker: " << error << "\n";
    return 1;
  }
  // Hand-edited or damaged values are corrected once, before any screen reads them (the save
  // was checked as it opened; this is for a replay's start, recorded by an older build).
  game::progress::checkStoredValues();
  std::unique_ptr<autoplay::Bot> bot;
  if (!o.autoplay.empty()) {
    auto plan = autoplay::planFor(o.autoplay, error);
    if (!plan) {
      std::cerr << "caretaker: " << error << "\n";
      return 2;
    }
    bot = std::make_unique<autoplay::Bot>(std::move(*plan));
    bot->setPrinter([](const std::string& line) { std::cout << line << std::endl; });
    game.setBot(bot.get(), o.shotsDir);
    std::cout << "autoplay: " << o.autoplay << " (" << (o.headless ? "headless" : "window") << ", seed " << o.seed
              << ")" << std::endl;
  }
  // The random player plays; a replay is watched by the same checks, so a failure it found is
  // found again at the same frame.
  std::unique_ptr<autoplay::Monkey> monkey;
  if (o.monkeySeconds > 0 || game.replaying()) {
    autoplay::MonkeyOptions mo;
    mo.seed = game.options().seed;
    mo.frames = o.monkeySeconds > 0 ? static_cast<int64_t>(std::ceil(o.monkeySeconds / o.frameTime))
                                    : game.options().frames;
    mo.play = !game.replaying();
    monkey = std::make_unique<autoplay::Monkey>(mo);
    game.setFrameHook([m = monkey.get()](ct::Engine& e, int& exitCode) {
      const autoplay::BotState st = m->step(e);
      if (st == autoplay::BotState::Failed) exitCode = 3;
      return st == autoplay::BotState::Running;
    });
    if (mo.play)
      std::cout << "monkey: seed " << mo.seed << ", " << mo.frames << " frames (" << (o.headless ? "headless" : "window")
                << ")" << std::endl;
  }
  app::RunResult r = o.headless ? game.runHeadless() : game.runWindowed();
  if (monkey) {
    const bool failed = monkey->state() == autoplay::BotState::Failed;
    std::cout << (game.replaying() ? "replay: " : "monkey: ") << (failed ? "FAILED at " + monkey->failure() : "ok")
              << "; " << monkey->summary() << std::endl;
    if (failed && game.recording() && o.recordFile.empty()) {
      const std::string file = "caretaker-monkey-" + std::to_string(o.seed) + ".rec";
      if (game.writeRecording(file, error))
        std::cout << "monkey: the run is in " << file << "; see it again with: caretaker --replay " << file
                  << (o.headless ? " --headless" : "") << std::endl;
      else
        std::cerr << "caretaker: " << error << "\n";
    }
  }
  if (!o.recordFile.empty()) {
    if (game.writeRecording(o.recordFile, error)) std::cout << "record: " << o.recordFile << std::endl;
    else {
      std::cerr << "caretaker: " << error << "\n";
      if (r.exitCode == 0) r.exitCode = 1;
    }
  }
  if (game.replaying()) {
    if (const std::string diff = game.replayDifference(); !diff.empty()) {
      std::cout << "replay: the save ended differently: " << diff << std::endl;
      if (r.exitCode == 0) r.exitCode = 5;
    } else {
      std::cout << "replay: " << r.frames << " frames; the save ended as recorded" << std::endl;
    }
  }
  if (bot) {
    if (bot->state() == autoplay::BotState::Done)
      std::cout << "autoplay: " << o.autoplay << " completed in " << r.frames << " frames, " << r.wallSeconds
                << " s wall (" << (r.wallSeconds > 0 ? static_cast<double>(r.frames) / r.wallSeconds : 0.0)
                << " frames/s)" << std::endl;
    else if (bot->state() == autoplay::BotState::Failed)
      std::cout << "autoplay: FAILED: " << bot->failure() << std::endl;
    else
      std::cout << "autoplay: stopped before the plan finished (frame limit or quit)" << std::endl;
    if (bot->state() != autoplay::BotState::Done && r.exitCode == 0) r.exitCode = 3;
  }
  // Progress that never reached the disk is a failed run for a script or the bot, even when
  // the level itself was played to the end.
  if (const ct::PrefsStatus saved = game.saveStatus(); !saved.ok()) {
    std::cerr << "caretaker: " << saved.unsaved << " change(s) of progress were not saved ("
              << (saved.readOnly ? std::string("the save is read-only") : saved.lastError) << ")\n";
    if (r.exitCode == 0 && (o.headless || bot)) r.exitCode = 4;
  }
  return r.exitCode;
}
