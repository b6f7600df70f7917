/*
 * Turns the command line into an Options value, or into text to print plus an exit code. Option
 * values land in Options directly or, for numbers, in strings that two small converters check for
 * form and range. After that come the rules between options and then the checks on folders and
 * files, so a bad combination is reported before the disk is looked at. The first problem found
 * ends the work, and the options are handed over only when no check has failed. File checkers
 * answer with an empty string for "fine" and a message otherwise.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace app {

// CT_VERSION comes from the repository at configure time (cmake/Version.cmake).
std::string versionString() { return "caretaker " CT_VERSION; }

namespace {

// Numbers are read as text and converted here: CLI11 alone wraps "-1" into an unsigned seed and
// lets "nan" through a range check.
template <class T>
bool wholeNumber(const std::string& text, T lo, T hi, T& out) {
  // The unsigned form of from_chars knows no minus sign, so "-1" as a seed fails to convert
  // instead of wrapping to a huge number.
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Conversion stops quietly at the first character it cannot use, so "12x" yields 12 with end on
  // the x; requiring end at the end of the text refuses it. Overflow is reported through ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < lo || v > hi) return false;
  // Written only on success, so a refused value leaves the caller's default in place.
  out = v;
  return true;
}

bool finiteNumber(const std::string& text, double lo, double hi, double& out) {
  // from_chars reads "nan" and "inf" as valid doubles. NaN compares false with both bounds and
  // would slip past them, hence the isfinite test.
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v) || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

// Follows symbolic links, so a link to a folder counts as one; a path that cannot be looked up
// counts as no folder.
bool isDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works on the text alone: "shots/a.png" gives "shots", "a.png" gives ".", and "/a.png" gives "/"
// rather than an empty string.
std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Returns an empty string when the file can be read, otherwise the reason. The kind of file is
// settled before the size, because st_size says nothing useful about a pipe or a device.
std::string checkReadableFile(const std::string& path, int64_t maxBytes) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return fmt::format("'{}': {}", path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fmt::format("'{}' is a folder, not a file", path);
  if (!S_ISREG(st.st_mode)) return fmt::format("'{}' is not a regular file", path);
  if (st.st_size > maxBytes)
    return fmt::format("'{}' is {} bytes; at most {} bytes are read", path, static_cast<int64_t>(st.st_size), maxBytes);
  if (::access(path.c_str(), R_OK) != 0) return fmt::format("'{}' cannot be read: {}", path, std::strerror(errno));
  return {};
}

// Decides whether a recording may be written at this path; an empty string means yes. That holds
// for a new name, an empty file, or a file that begins with the recording header.
std::string checkRecordTarget(const std::string& path) {
  struct stat st{};
  // lstat looks at the link itself, so a symbolic link is refused below as not a regular file,
  // even when it points to a recording.
  if (::lstat(path.c_str(), &st) != 0) {
    // Nothing there yet is the usual case. A missing folder gives ENOENT too, which is why
    // parseOptions checks the parent folder first.
    if (errno == ENOENT) return {};
    return fmt::format("'{}': {}", path, std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) return fmt::format("'{}' is a folder, not a file", path);
  if (!S_ISREG(st.st_mode)) return fmt::format("'{}' is not a regular file; give a new name or a recording to replace", path);
  // An empty file has no content to lose, and without this line it would fail the header
  // comparison.
  if (st.st_size == 0) return {};
  // Only an earlier recording is replaced: a file of something else is the player's to remove.
  char head[sizeof kRecordingHeader] = {};
  // O_NOFOLLOW keeps to the lstat decision: if the name has become a link since then, open fails
  // instead of following it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const ssize_t n = fd < 0 ? -1 : ::read(fd, head, sizeof head - 1);
  if (fd >= 0) ::close(fd);
  if (n < 0) return fmt::format("'{}' cannot be read to check it is a recording: {}", path, std::strerror(errno));
  // The view covers just the n bytes read, so a file shorter than the header differs in length and
  // is not taken for a recording.
  if (std::string_view(head, static_cast<size_t>(n)) != std::string_view(kRecordingHeader))
    return fmt::format("'{}' exists and is not a recording; give a new name or remove it", path);
  return {};
}

// On failure, and for --help and --version, the result has no options, only output and an exit
// code; main tests for that and prints to stdout when the code is 0, to stderr otherwise.
ParseResult parseOptions(const std::vector<std::string>& args) {
  Options o;
  // These options are bound to text so that the converters above judge them; the defaults in o
  // stay until a checked value replaces them.
  std::string frames, frameTime, seed, afterFrames, benchFrames, width, height, monkey;
  CLI::App cli{"Caretaker: run an animal shelter and a store, one level at a time.", "caretaker"};
  cli.set_version_flag("--version", versionString());
  cli.add_flag("--headless", o.headless, "Run without a window at a fixed frame time");
  cli.add_option("--frames", frames, "Stop after this many frames")->type_name("N");
  cli.add_option("--frame-time", frameTime, "Fixed frame time in seconds (headless default 1/60)")->type_name("SECONDS");
  cli.add_flag("--no-frame-cap", o.noFrameCap,
               "Window: step the game at the fixed --frame-time and draw as fast as the machine allows "
               "(faster than real time; for tests and recordings)");
  cli.add_option("--settings", o.settingsFile, "Settings file (default: the shipped data/settings.ini)")->type_name("FILE");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/caretaker)")->type_name("DIR");
  cli.add_option("--seed", seed, "Seed of the random source")->type_name("N");
  cli.add_option("--autoplay", o.autoplay, "Let the bot play: a career up to a level (shelter:6 plays from the first unfinished level), a whole career (shelter, store, all for both) or 'screens'")->type_name("PLAN");
  cli.add_option("--monkey", monkey, "Let the random player play this many seconds of game time")->type_name("SECONDS");
  cli.add_option("--record", o.recordFile, "Write the input of this run to a file")->type_name("FILE");
  cli.add_option("--replay", o.replayFile, "Play back a recorded run")->type_name("FILE");
  cli.add_option("--shots", o.shotsDir, "Folder for the bot's screenshots (window runs)")->type_name("DIR");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window and exit")->type_name("PNG");
  cli.add_option("--after-frames", afterFrames, "Frames to run before the screenshot")->type_name("N");
  cli.add_option("--bench-frames", benchFrames, "Render this many frames and print frame timing")->type_name("N");
  cli.add_option("--render-scale", o.renderScale,
                 "3-D resolution as a share of the window (0.25 to 1), or 'auto' to lower it while frames run long")
      ->check([](const std::string& v) -> std::string {
        if (v == "auto") return {};
        try {
          size_t used = 0;
          double x = std::stod(v, &used);
          if (used == v.size() && x >= 0.25 && x <= 1.0) return {};
        } catch (...) {
        }
        return "expected 'auto' or a number from 0.25 to 1";
      });
  cli.add_option("--width", width, "Window width")->type_name("PIXELS");
  cli.add_option("--height", height, "Window height")->type_name("PIXELS");
  cli.add_option("--scene", o.startScene, "Start at this scene (name or build position)")->type_name("NAME|INDEX");
  cli.add_flag("--verbose", o.verbose, "Print debug lines");
  cli.add_flag("--quiet", o.quiet, "Print warnings and errors only");

  ParseResult r;
  // Fills r and returns a copy whose options are still unset, so a check can report and leave in
  // one statement.
  auto bad = [&](std::string message) {
    r.exitCode = 2;
    r.output = message + "\nRun with --help for the options.\n";
    return r;
  };
  // "--opt=" with nothing after the sign: the parser would take the next word as its value.
  for (const std::string& a : args) {
    // Words after a bare "--" are not options, so they are not examined.
    if (a == "--") break;
    // The sign must be both the first '=' and the last character: "--seed=" is refused, while
    // "--record=a=" has the value "a=" and passes.
    if (a.size() > 3 && a.starts_with("--") && a.back() == '=' && a.find('=') == a.size() - 1)
      return bad(fmt::format("{}: expected a value after '=', got ''", a.substr(0, a.size() - 1)));
  }

  // CLI11 takes its argument vector in reverse order, last word first.
  std::vector<std::string> rev(args.rbegin(), args.rend());
  try {
    cli.parse(rev);
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive here as exceptions, with exit code 0. CLI11's various
    // error codes are folded into 2, the code bad() uses.
    std::ostringstream out, err;
    r.exitCode = cli.exit(e, out, err);
    r.output = out.str() + err.str();
    if (r.exitCode != 0) {
      r.exitCode = 2;
      // CLI11's own error text may already carry this hint, so it is added only when absent.
      if (r.output.find("Run with --help") == std::string::npos) r.output += "Run with --help for the options.\n";
    }
    return r;
  }
  // Asks whether the option was typed, not whether its text is non-empty, so --seed "" is refused
  // as a bad number instead of being ignored.
  auto given = [&](const char* name) { return cli.count(name) > 0; };

  // 2 to the power 40, or 1099511627776.
  constexpr int64_t kMaxFrames = int64_t{1} << 40;
  if (given("--frames") && !wholeNumber(frames, int64_t{0}, kMaxFrames, o.frames))
    return bad(fmt::format("--frames: expected a whole number from 0 to {}, got '{}'", kMaxFrames, frames));
  if (given("--frame-time") && !finiteNumber(frameTime, 0.0001, 1.0, o.frameTime))
    return bad(fmt::format("--frame-time: expected seconds from 0.0001 to 1, got '{}'", frameTime));
  if (given("--seed") && !wholeNumber(seed, uint64_t{0}, std::numeric_limits<uint64_t>::max(), o.seed))
    return bad(fmt::format("--seed: expected a whole number from 0 to {}, got '{}'",
                           std::numeric_limits<uint64_t>::max(), seed));
  if (given("--after-frames") && !wholeNumber(afterFrames, int64_t{0}, kMaxFrames, o.afterFrames))
    return bad(fmt::format("--after-frames: expected a whole number from 0 to {}, got '{}'", kMaxFrames, afterFrames));
  if (given("--bench-frames") && !wholeNumber(benchFrames, int64_t{1}, kMaxFrames, o.benchFrames))
    return bad(fmt::format("--bench-frames: expected a whole number from 1 to {}, got '{}'", kMaxFrames, benchFrames));
  if (given("--width") && !wholeNumber(width, 320, 7680, o.width))
    return bad(fmt::format("--width: expected pixels from 320 to 7680, got '{}'", width));
  if (given("--height") && !wholeNumber(height, 240, 4320, o.height))
    return bad(fmt::format("--height: expected pixels from 240 to 4320, got '{}'", height));
  // A million seconds is about 60 million frames: longer than anyone means.
  if (given("--monkey") && !finiteNumber(monkey, 0.001, 1e6, o.monkeySeconds))
    return bad(fmt::format("--monkey: expected seconds of game time from 0.001 to 1000000, got '{}'", monkey));

  if (given("--scene")) {
    const std::string& s = o.startScene;
    if (s.empty()) return bad("--scene: expected a scene name or build position, got ''");
    // Digits alone mean a build position: "3" sets startSceneIndex to 3. A text such as "3a" stays
    // a name, and digits too large for an int are an error rather than a name.
    if (s.find_first_not_of("0123456789") == std::string::npos &&
        !wholeNumber(s, 0, std::numeric_limits<int>::max(), o.startSceneIndex))
      return bad(fmt::format("--scene: build position '{}' is too large", s));
  }

  const bool careers = o.autoplay == "store" || o.autoplay == "shelter" || o.autoplay == "all";
  if (!o.autoplay.empty() && o.autoplay != "screens" && !careers) {
    // "shelter:6" splits into mode "shelter" and level 6. Without a colon, substr keeps the whole
    // text and ok is false before the level is read. The level is only checked here; main hands
    // the original text to planFor.
    auto colon = o.autoplay.find(':');
    std::string mode = o.autoplay.substr(0, colon);
    int level = 0;
    bool ok = colon != std::string::npos && (mode == "shelter" || mode == "store") &&
              wholeNumber(o.autoplay.substr(colon + 1), 1, 999, level);
    if (!ok)
      return bad("--autoplay: expected shelter:N, store:N, a career (shelter, store, all) or screens (for example "
                 "shelter:1), got '" + o.autoplay + "'");
  }

  // Who plays: one of the bot, the random player and a recording.
  const int players = (!o.autoplay.empty()) + (o.monkeySeconds > 0) + (!o.replayFile.empty());
  if (players > 1) return bad("--autoplay, --monkey and --replay each choose who plays; give only one of them");
  if (!o.replayFile.empty() && !o.recordFile.empty()) return bad("--record cannot be combined with --replay");

  if (o.headless) {
    for (const char* windowOnly : {"--screenshot", "--after-frames", "--shots"})
      if (given(windowOnly)) return bad(fmt::format("{} needs a window; leave out --headless", windowOnly));
  }
  if (given("--after-frames") && o.screenshot.empty()) return bad("--after-frames is only used with --screenshot");
  if (!o.screenshot.empty() && !isDirectory(parentOf(o.screenshot)))
    return bad(fmt::format("--screenshot: the folder '{}' does not exist", parentOf(o.screenshot)));
  // main writes the recording after the run has ended, so a folder that does not exist is reported
  // now, before a whole run is played for nothing.
  if (!o.recordFile.empty() && !isDirectory(parentOf(o.recordFile)))
    return bad(fmt::format("--record: the folder '{}' does not exist", parentOf(o.recordFile)));
  if (given("--record") && o.recordFile.empty()) return bad("--record: expected a file, got ''");
  if (!o.recordFile.empty())
    if (auto why = checkRecordTarget(o.recordFile); !why.empty()) return bad("--record: " + why);
  if (!o.settingsFile.empty())
    if (auto why = checkReadableFile(o.settingsFile, kMaxSettingsBytes); !why.empty()) return bad("--settings: " + why);
  if (!o.replayFile.empty())
    if (auto why = checkReadableFile(o.replayFile, kMaxRecordingBytes); !why.empty()) return bad("--replay: " + why);
  if (given("--data-dir")) {
    struct stat st{};
    if (o.dataDir.empty()) return bad("--data-dir: expected a folder, got ''");
    // A path that does not exist passes; only something present that is not a folder is refused.
    if (::stat(o.dataDir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      return bad(fmt::format("--data-dir: '{}' exists and is not a folder", o.dataDir));
  }

  // The values alone cannot show whether a seed or frame time was typed or is the default, so that
  // is kept beside them.
  o.seedGiven = given("--seed");
  o.frameTimeGiven = given("--frame-time");
  r.options = o;
  return r;
}

}  // namespace app
