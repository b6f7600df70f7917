/*
 * Records each message in memory and can echo it to stderr, so that callers can query afterwards
 * what was logged. Everything shares one State, built on first use. The console settings affect
 * only the echo, not the capture or the error count.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace ct::log {
namespace {

constexpr size_t kCaptureLimit = 20000;

struct State {
  std::shared_ptr<spdlog::logger> logger;
  std::vector<std::string> lines;
  Level consoleLevel = Level::Info;
  bool consoleOn = true;
  size_t errors = 0;
  State() {
    logger = spdlog::stderr_color_mt("caretaker");
    logger->set_pattern("[%L] %v");
    // The logger lets every level through because write does the filtering with consoleLevel.
    logger->set_level(spdlog::level::trace);
  }
};

State& state() {
  static State s;
  return s;
}

spdlog::level::level_enum toSpd(Level l) {
  switch (l) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void write(Level level, std::string_view text) {
  State& s = state();
  // Dropping half at once keeps the costly shift rare: at 20000 lines the oldest 10000 go, and the
  // new one makes 10001.
  if (s.lines.size() >= kCaptureLimit) s.lines.erase(s.lines.begin(), s.lines.begin() + kCaptureLimit / 2);
  s.lines.emplace_back(text);
  if (level == Level::Error) ++s.errors;
  // Passing text as an argument keeps any braces in it from being read as format fields.
  if (s.consoleOn && level >= s.consoleLevel) s.logger->log(toSpd(level), "{}", text);
}

void setConsoleLevel(Level level) { state().consoleLevel = level; }
size_t errorCount() { return state().errors; }
void setConsoleEnabled(bool on) { state().consoleOn = on; }

const std::vector<std::string>& captured() { return state().lines; }

bool contains(std::string_view text) { return count(text) > 0; }

size_t count(std::string_view text) {
  const auto& l = state().lines;
  return static_cast<size_t>(std::count(l.begin(), l.end(), text));
}

bool containsSubstring(std::string_view text) {
  for (const auto& l : state().lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void clearCapture() { state().lines.clear(); }

}  // namespace ct::log
