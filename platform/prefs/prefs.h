#pragma once
// The persistent key-value store: integer and float entries under case-sensitive keys.
//
// A key never written reads 0 (or 0.0f). Int and float entries are separate: a key written with
// setInt still reads 0.0f through getFloat. Every store is meant for the game thread only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ct {

// How saving is going. Reads never fail; a write that could not be saved stays in memory for the
// rest of the run and counts as unsaved until a later write of it (or a retry) reaches the disk.
struct PrefsStatus {
  std::size_t unsaved = 0;         // entries whose latest value is only in memory
  std::uint64_t failedWrites = 0;  // failed saves since the store was opened
  std::string lastError;           // the latest failure, empty if there was none
  bool readOnly = false;           // nothing written in this run is kept (read-only file or folder)
  bool ok() const { return unsaved == 0; }
};

// One stored value (a recording of a run starts from them and checks where they end).
struct PrefsEntry {
  std::string key;
  bool isFloat = false;
  int i = 0;
  float f = 0;
  bool operator==(const PrefsEntry& o) const;
};

// What the store holds under a key of one kind, for readers that check what they read.
enum class Stored {
  Missing,    // never written: reads 0
  Value,      // a value of the kind asked for
  WrongType,  // something else (text, a blob, a fraction in an int): reads 0, or NaN for a float
};

class Prefs {
 public:
  virtual ~Prefs() = default;
  // By default from entries(): a store that can hold a value of the wrong type says so itself.
  virtual Stored stored(std::string_view key, bool isFloat) const;
  // Every entry, sorted by key and int before float.
  virtual std::vector<PrefsEntry> entries() const = 0;
  virtual int getInt(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual float getFloat(std::string_view key) const = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual PrefsStatus status() const { return {}; }
  // Writes between beginBatch and the matching commitBatch reach the disk together or not at all
  // (a level completion and its unlock). Batches nest; the outermost commit saves.
  virtual void beginBatch() {}
  virtual void commitBatch() {}
};

// Groups the writes of its lifetime into one commit of the game's store.
class PrefsBatch {
 public:
  PrefsBatch();
  ~PrefsBatch();
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

 private:
  Prefs& store_;
};

namespace detail {
template <class IntMap, class FloatMap> std::vector<PrefsEntry> sortedEntries(const IntMap& ints, const FloatMap& floats) {
  std::vector<PrefsEntry> out;
  for (const auto& [k, v] : ints) out.push_back({k, false, v, 0});
  for (const auto& [k, v] : floats) out.push_back({k, true, 0, v});
  std::sort(out.begin(), out.end(),
            [](const PrefsEntry& a, const PrefsEntry& b) { return a.key != b.key ? a.key < b.key : a.isFloat < b.isFloat; });
  return out;
}
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// Looked up by string_view without building a std::string, since the game reads keys per frame.
template <class V> using KeyMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;
}  // namespace detail

// Keeps everything in memory; what tests and a run without a save file use.
class MemoryPrefs final : public Prefs {
 public:
  MemoryPrefs() = default;
  // standIn: it replaces a save that could not be opened, so every write counts as not kept.
  explicit MemoryPrefs(bool standIn) : standIn_(standIn) {}
  int getInt(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  float getFloat(std::string_view key) const override;
  void setFloat(std::string_view key, float value) override;
  PrefsStatus status() const override;
  std::vector<PrefsEntry> entries() const override;
  Stored stored(std::string_view key, bool isFloat) const override;

 private:
  detail::KeyMap<int> ints_;
  detail::KeyMap<float> floats_;
  bool standIn_ = false;
  std::size_t writes_ = 0;
};

struct PrefsOpenOptions {
  // Holds the lock that keeps a second running copy of the game away from the same file. Only
  // tests of SQLite's own sharing between processes turn it off.
  bool exclusive = true;
  // How long a write waits for another connection to the same file before it counts as failed.
  int busyTimeoutMs = 5000;
};

class SqlitePrefs;

struct PrefsOpenResult {
  std::unique_ptr<SqlitePrefs> prefs;  // null when the store could not be opened: see error
  std::string error;                   // why it could not be opened, worded for the player
  std::vector<std::string> notes;      // things worth telling the player (a damaged file moved aside)
  bool inUse = false;                  // another running copy holds the file: the run must not start
};

// The save file on disk. Entries are mirrored in memory at open, so reads never touch the disk;
// each write is committed (and synced) before it returns, then lands in the mirror.
class SqlitePrefs final : public Prefs {
 public:
  // Opens or creates the store. A file that is not a database or fails its integrity check is
  // renamed to "<file>.corrupt-<time>" and a fresh store takes its place; a database of some other
  // program is renamed to "<file>.foreign-<time>" the same way, before anything is written to it.
  // A store written by a newer version of the game (a later schema version, which may add columns
  // after ours), or one in a read-only file or folder, is
  // opened read-only: it reads as saved and keeps this run's changes in memory. A file held by
  // another running copy of the game gives an error instead of waiting.
  static PrefsOpenResult open(const std::filesystem::path& file, const PrefsOpenOptions& options = {});
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int getInt(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  float getFloat(std::string_view key) const override;
  void setFloat(std::string_view key, float value) override;
  PrefsStatus status() const override;
  std::vector<PrefsEntry> entries() const override;
  Stored stored(std::string_view key, bool isFloat) const override;
  void beginBatch() override;
  void commitBatch() override;

  const std::filesystem::path& file() const { return file_; }
  bool readOnly() const { return readOnly_; }

 private:
  enum class Kind { Int, Float };
  struct Failure;
  SqlitePrefs() = default;
  Failure connect(const PrefsOpenOptions& options, bool readOnly);
  void disconnect();
  bool save(Kind kind, const std::string& key, std::string* error);
  void written(Kind kind, const std::string& key);
  void recordFailure(Kind kind, const std::string& key, const std::string& error);
  void retryUnsaved();
  void commitPending();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  int lockFd_ = -1;
  detail::KeyMap<int> ints_;
  detail::KeyMap<float> floats_;
  // Unsaved entries, with the error that last stopped each one (so a repeat is not logged again).
  detail::KeyMap<std::string> unsavedInts_;
  detail::KeyMap<std::string> unsavedFloats_;
  // Entries the file holds with a value of another type, until they are written again.
  detail::KeyMap<bool> wrongInts_, wrongFloats_;
  std::uint64_t failedWrites_ = 0;
  std::string lastError_;
  bool readOnly_ = false;
  int batchDepth_ = 0;
  std::vector<std::pair<Kind, std::string>> pending_;  // written in the open batch, not yet saved
};

// The store the game uses: a process-wide MemoryPrefs until the app installs one.
Prefs& prefs();
// Installs the store the game uses; the caller keeps it alive. nullptr returns to the default.
void usePrefs(Prefs* store);

// $XDG_DATA_HOME/caretaker, or ~/.local/share/caretaker when that is unset.
std::filesystem::path defaultDataDir();
// The save file's name inside the data folder.
inline constexpr std::string_view kPrefsFileName = "prefs.sqlite";

}  // namespace ct
