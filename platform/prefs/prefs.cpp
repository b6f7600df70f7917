/*
 * Backs the game's preferences with two in-memory maps, one for ints and one for floats, and picks
 * the store that callers reach. Game code goes through prefs(), which yields the installed store
 * or a process-wide fallback; batches bracket their writes on that same store. The last function
 * works out the data folder from the environment.
 */
#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace ct {

namespace {
// Reads with find, so asking for a missing key gives zero and adds no entry.
template <class V> V lookup(const detail::KeyMap<V>& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? V{} : it->second;
}
template <class V> void assign(detail::KeyMap<V>& map, std::string_view key, V value) {
  auto it = map.find(key);
  if (it == map.end()) map.emplace(std::string(key), value);
  else it->second = value;
}

Prefs* installed = nullptr;
}  // namespace

int MemoryPrefs::getInt(std::string_view key) const { return lookup(ints_, key); }
void MemoryPrefs::setInt(std::string_view key, int value) {
  assign(ints_, key, value);
  ++writes_;
}
float MemoryPrefs::getFloat(std::string_view key) const { return lookup(floats_, key); }
void MemoryPrefs::setFloat(std::string_view key, float value) {
  assign(floats_, key, value);
  ++writes_;
}
PrefsStatus MemoryPrefs::status() const {
  PrefsStatus s;
  if (standIn_) {
    s.readOnly = true;
    s.unsaved = writes_;
  }
  return s;
}

// Builds the full entry list on each call and can't report WrongType, so stores with cheaper or
// finer knowledge override it.
Stored Prefs::stored(std::string_view key, bool isFloat) const {
  for (const PrefsEntry& e : entries())
    if (e.key == key && e.isFloat == isFloat) return Stored::Value;
  return Stored::Missing;
}

Stored MemoryPrefs::stored(std::string_view key, bool isFloat) const {
  return (isFloat ? floats_.contains(key) : ints_.contains(key)) ? Stored::Value : Stored::Missing;
}

std::vector<PrefsEntry> MemoryPrefs::entries() const { return detail::sortedEntries(ints_, floats_); }

// Bitwise for floats, so a NaN entry equals itself.
bool PrefsEntry::operator==(const PrefsEntry& o) const {
  // Comparing bits also makes 0.0f and -0.0f differ.
  return key == o.key && isFloat == o.isFloat && i == o.i && std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(o.f);
}

// The reference is bound once, so begin and commit reach the same store even if usePrefs runs in
// between; that store must outlive the batch.
PrefsBatch::PrefsBatch() : store_(prefs()) { store_.beginBatch(); }
PrefsBatch::~PrefsBatch() { store_.commitBatch(); }

Prefs& prefs() {
  // Values written here are not carried over when a store is installed.
  static MemoryPrefs fallback;
  return installed ? *installed : fallback;
}

void usePrefs(Prefs* store) { installed = store; }

std::filesystem::path defaultDataDir() {
  // Relative values are ignored, as the desktop convention asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "caretaker";
  }
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset: the password database is tried next, then the working
  // directory.
  if (!home || !home[0]) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (!home || !home[0]) return std::filesystem::current_path() / ".caretaker";
  return std::filesystem::path(home) / ".local" / "share" / "caretaker";
}

}  // namespace ct
