#include "app/options.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace app {

std::string versionString() { return "caretaker 0.1.0"; }

ParseResult parseOptions(const std::vector<std::string>& args) {
  Options o;
  CLI::App cli{"Caretaker: run an animal shelter and a store, one level at a time.", "caretaker"};
  cli.set_version_flag("--version", versionString());
  cli.add_flag("--headless", o.headless, "Run without a window at a fixed frame time");
  cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::Range(int64_t{0}, int64_t{1} << 40));
  auto* ftOpt = cli.add_option("--frame-time", o.frameTime, "Fixed frame time in seconds (headless default 1/60)")
                   ->check(CLI::Range(0.0001, 1.0));
  cli.add_option("--settings", o.settingsFile, "Settings file (default: the shipped data/settings.ini)");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/caretaker)");
  auto* seedOpt = cli.add_option("--seed", o.seed, "Seed of the random source");
  cli.add_option("--autoplay", o.autoplay, "Let the bot play: a whole career (shelter), a career up to a level (shelter:6 plays from the first unfinished level) or 'screens'");
  cli.add_option("--shots", o.shotsDir, "Folder for the bot's screenshots (window runs)");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window and exit");
  cli.add_option("--after-frames", o.afterFrames, "Frames to run before the screenshot")->check(CLI::Range(int64_t{0}, int64_t{1} << 40));
  cli.add_option("--bench-frames", o.benchFrames, "Render this many frames and print frame timing")
      ->check(CLI::Range(int64_t{1}, int64_t{1} << 40));
  cli.add_option("--width", o.width, "Window width")->check(CLI::Range(320, 7680));
  cli.add_option("--height", o.height, "Window height")->check(CLI::Range(240, 4320));
  cli.add_option("--scene", o.startScene, "Start at this scene (name or build position)");
  cli.add_flag("--verbose", o.verbose, "Print debug lines");
  cli.add_flag("--quiet", o.quiet, "Print warnings and errors only");

  std::vector<std::string> rev(args.rbegin(), args.rend());
  ParseResult r;
  try {
    cli.parse(rev);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    r.exitCode = cli.exit(e, out, err);
    r.output = out.str() + err.str();
    if (r.exitCode != 0 && r.output.find("Run with --help") == std::string::npos)
      r.output += "Run with --help for the options.\n";
    return r;
  }
  if (!o.autoplay.empty() && o.autoplay != "screens" && o.autoplay != "shelter" && o.autoplay != "store") {
    auto colon = o.autoplay.find(':');
    std::string mode = o.autoplay.substr(0, colon);
    bool ok = colon != std::string::npos && (mode == "shelter" || mode == "store") && colon + 1 < o.autoplay.size();
    if (ok)
      for (size_t i = colon + 1; i < o.autoplay.size(); ++i) ok = ok && std::isdigit(static_cast<unsigned char>(o.autoplay[i]));
    if (!ok) {
      r.exitCode = 2;
      r.output = "--autoplay: expected shelter, store, shelter:N, store:N or screens (for example shelter:1), got '" + o.autoplay + "'\n";
      return r;
    }
  }
  o.seedGiven = seedOpt->count() > 0;
  o.frameTimeGiven = ftOpt->count() > 0;
  r.options = o;
  return r;
}

}  // namespace app
