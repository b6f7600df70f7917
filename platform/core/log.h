#pragma once
// Game log on spdlog. Every line also lands in an in-memory capture that tests read.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace ct::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view text);

template <class... A> void debug(fmt::format_string<A...> f, A&&... a) { write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void info(fmt::format_string<A...> f, A&&... a) { write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void warn(fmt::format_string<A...> f, A&&... a) { write(Level::Warn, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void error(fmt::format_string<A...> f, A&&... a) { write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }

// The game's own debug lines (the ones scenes and tests look for) go through this.
inline void line(std::string_view text) { write(Level::Debug, text); }

// Console verbosity: lines below this level are kept in the capture but not printed.
void setConsoleLevel(Level level);
// Turns printing off entirely (tests, benchmarks).
void setConsoleEnabled(bool on);

// Capture that tests read. Bounded: the oldest lines fall out past the limit.
const std::vector<std::string>& captured();
bool contains(std::string_view text);          // any captured line equal to text
size_t count(std::string_view text);           // how many captured lines equal text
bool containsSubstring(std::string_view text); // any captured line containing text
void clearCapture();
// Lines written at error level since the start (never cleared; the random player watches it).
size_t errorCount();

}  // namespace ct::log
