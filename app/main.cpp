// The caretaker executable: a window when a display is there, otherwise headless.
#include "app/game_app.h"
#include "app/options.h"
#include "autoplay/plans.h"
#include "platform/core/log.h"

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
    std::cerr << "caretaker: " << error << "\n";
    return 1;
  }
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
  app::RunResult r = o.headless ? game.runHeadless() : game.runWindowed();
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
