#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace ct {

namespace fs = std::filesystem;

struct SqlitePrefs::Failure {
  // Foreign: a database of some other program. Newer: ours, from a later version of the game.
  enum class What { None, Damaged, Foreign, Newer, Other };
  What what = What::None;
  std::string message;
  explicit operator bool() const { return what != What::None; }
};

namespace {

// One row per entry. The value column has no declared type so SQLite keeps what it is given:
// an integer for ints, a double for floats (exact, -0.0 included), NULL for a NaN float.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
    " value,"
    " PRIMARY KEY (key, kind)) WITHOUT ROWID";
constexpr const char* kPut =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key, kind) DO UPDATE SET value = excluded.value";
constexpr int kSchemaVersion = 1;

// SQLite keeps these beside the database; a log left from a damaged file must go with it, or it
// would be replayed into the fresh store.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Makes a new or renamed entry in dir survive power loss, not only a crash.
void syncDir(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// rename() that fails with EEXIST instead of replacing what is already there.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot do it in one step: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

bool moveAside(const fs::path& file, const char* tag, std::string* aside, std::string* error) {
  const std::string from = file.string();
  const std::string base = from + "." + tag + "-" + timeStamp();
  std::string to = base;
  int err = 0;
  for (int n = 2; n < 1000; ++n) {
    err = renameNoReplace(from, to);
    if (err != EEXIST) break;
    to = base + "-" + std::to_string(n);
  }
  if (err != 0) {
    *error = std::strerror(err);
    return false;
  }
  for (const char* suffix : kSidecars) {
    std::error_code ec;
    if (!fs::exists(from + suffix, ec)) continue;
    if (int e = renameNoReplace(from + suffix, to + suffix); e != 0) {
      *error = fmt::format("moved {} to {} but not {}: {}", from, to, from + suffix, std::strerror(e));
      return false;
    }
  }
  syncDir(file.parent_path());
  *aside = to;
  return true;
}

// Runs sql to the end, collecting the first column of each row.
int run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      rows->emplace_back(text ? text : "");
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A path as SQLite reads it inside a file: URI.
std::string uriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) out += fmt::format("%{:02X}", c);
    else out += static_cast<char>(c);
  }
  return out;
}

const char* kindName(bool isInt) { return isInt ? "int" : "float"; }

}  // namespace

PrefsOpenResult SqlitePrefs::open(const fs::path& file, const PrefsOpenOptions& options) {
  PrefsOpenResult result;
  auto fail = [&](std::string message) {
    log::error("prefs: {}", message);
    result.error = std::move(message);
    return std::move(result);
  };
  if (file.empty()) return fail("no save file was given");

  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs);
  store->file_ = file;
  std::error_code ec;
  if (file.has_parent_path() && !fs::is_directory(file.parent_path(), ec)) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return fail(fmt::format("could not create the save folder {}: {}", file.parent_path().string(), ec.message()));
  }

  // A lock file of its own: SQLite's locks on the database are POSIX locks, and any close() of
  // another descriptor on that file in this process would drop them.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // A read-only folder (or file) is still played: nothing can be written there, so it is opened
  // read-only up front instead of failing on the log files SQLite would create beside it.
  bool readOnly = ::access(folder.c_str(), W_OK) != 0 || (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0);

  if (options.exclusive) {
    const std::string lockPath = file.string() + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock works on a descriptor opened for reading, so an existing lock file in a read-only
    // folder still keeps two copies apart.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && !readOnly)
      return fail(fmt::format("could not create the lock file {}: {}", lockPath, std::strerror(errno)));
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        result.inUse = true;
        return fail(fmt::format("the save file {} is in use by another running copy of the game "
                                "(it holds {}); close that copy and start again",
                                file.string(), lockPath));
      }
      return fail(fmt::format("could not lock {}: {}", lockPath, std::strerror(err)));
    }
    store->lockFd_ = fd;  // -1 in a read-only folder without one: nobody can write there anyway
  }

  bool fresh = !fs::exists(file, ec);
  bool movedAside = false;
  for (;;) {
    Failure failure = store->connect(options, readOnly);
    if (!failure) break;
    store->disconnect();
    if (failure.what == Failure::What::Newer && !readOnly) {
      readOnly = true;
      std::string note = fmt::format("the save file {} was written by a newer version of the game ({}); it is "
                                     "read here but changes made in this run will not be kept",
                                     file.string(), failure.message);
      log::warn("prefs: {}", note);
      result.notes.push_back(std::move(note));
      continue;
    }
    const bool damaged = failure.what == Failure::What::Damaged, foreign = failure.what == Failure::What::Foreign;
    if (!(damaged || foreign) || movedAside || readOnly) {
      return fail(fmt::format("could not open the save file {}: {}", file.string(), failure.message));
    }
    std::string aside, error;
    if (!moveAside(file, damaged ? "corrupt" : "foreign", &aside, &error)) {
      return fail(fmt::format("the save file {} is {} ({}) and could not be moved aside: {}", file.string(),
                              damaged ? "damaged" : "not a save of this game", failure.message, error));
    }
    std::string note = fmt::format("the save file {} was {} ({}); it was moved aside to {} and the game "
                                   "starts with a fresh one",
                                   file.string(), damaged ? "damaged" : "not a save of this game",
                                   failure.message, aside);
    log::error("prefs: {}", note);
    result.notes.push_back(std::move(note));
    fresh = movedAside = true;
  }
  if (fresh) syncDir(file.parent_path());
  store->readOnly_ = readOnly || sqlite3_db_readonly(store->db_, "main") == 1;
  if (store->readOnly_ && result.notes.empty()) {
    std::string note = fmt::format("the save file {} is read-only; changes made in this run will not be kept",
                                   file.string());
    log::warn("prefs: {}", note);
    result.notes.push_back(std::move(note));
  }
  log::info("prefs: opened {} ({} entries)", file.string(), store->ints_.size() + store->floats_.size());
  result.prefs = std::move(store);
  return result;
}

SqlitePrefs::Failure SqlitePrefs::connect(const PrefsOpenOptions& options, bool readOnlyOpen) {
  // Until the file has passed its checks, a plain error from reading it (an unsupported file
  // format, a schema that does not parse) means the file cannot be used: damaged, like a corrupt one.
  bool checking = true;
  auto failed = [&](int rc, const char* what) {
    Failure f;
    f.what = isDamage(rc) || (checking && (rc & 0xff) == SQLITE_ERROR) ? Failure::What::Damaged : Failure::What::Other;
    f.message = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return f;
  };
  int flags = readOnlyOpen ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = file_.string();
  std::error_code ec;
  const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  if (readOnlyOpen && ::access(folder.c_str(), W_OK) != 0 && !fs::exists(name + "-wal", ec)) {
    // In a folder nobody can write, SQLite cannot make the shared-memory file a log-mode save
    // needs even for reading; with no log left over there is nothing it would add, so the file is
    // read as unchanging.
    name = "file:" + uriPath(name) + "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return failed(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options.busyTimeoutMs);
  // Until the file passes its check, closing must leave it and its log exactly as found: no
  // checkpoint into a damaged file, no removal of the log, so both can be moved aside intact.
  auto keepFilesOnClose = [&](int keep) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  };
  keepFilesOnClose(1);

  std::vector<std::string> problems;
  if ((rc = run(db_, "PRAGMA quick_check", &problems)) != SQLITE_OK) return failed(rc, "integrity check");
  if (problems.size() != 1 || problems[0] != "ok") {
    Failure f;
    f.what = Failure::What::Damaged;
    f.message = "integrity check: " + (problems.empty() ? std::string("no answer") : problems[0]);
    return f;
  }

  // What the file holds is checked before anything (log mode, version, table) is written to it.
  std::vector<std::string> tables, columns, version;
  if ((rc = run(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", &tables)) != SQLITE_OK)
    return failed(rc, "tables");
  if ((rc = run(db_, "SELECT name FROM pragma_table_info('entries') ORDER BY cid", &columns)) != SQLITE_OK)
    return failed(rc, "columns");
  if ((rc = run(db_, "PRAGMA user_version", &version)) != SQLITE_OK) return failed(rc, "version");
  const long long storedVersion = version.empty() ? 0 : std::atoll(version[0].c_str());
  // A later version of the game may add columns after ours; its save is still ours, read as it is.
  const bool ourColumns = columns.size() >= 3 && columns[0] == "key" && columns[1] == "kind" && columns[2] == "value";
  const bool ours = ourColumns && (columns.size() == 3 || storedVersion > kSchemaVersion);
  if ((!tables.empty() && !ours) || storedVersion < 0) {
    Failure f;
    f.what = Failure::What::Foreign;
    f.message = ours ? fmt::format("unknown version {}", storedVersion)
                     : tables.empty() ? "no entries table" : fmt::format("no entries table of ours among {} table(s)", tables.size());
    return f;
  }
  if (storedVersion > kSchemaVersion && !readOnlyOpen) {
    Failure f;
    f.what = Failure::What::Newer;
    f.message = fmt::format("version {}, this game knows {}", storedVersion, kSchemaVersion);
    return f;
  }

  checking = false;
  keepFilesOnClose(0);

  const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
  if (!readOnly) {
    // WAL with synchronous=FULL: a commit is one append to the log and one fsync, where a rollback
    // journal needs two or three syncs per write; FULL (not NORMAL) makes every commit survive
    // power loss as well as a crash. The log is folded back often since the store is tiny.
    std::vector<std::string> mode;
    if ((rc = run(db_, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return failed(rc, "journal mode");
    if (mode.empty() || mode[0] != "wal") {
      log::warn("prefs: {} stays in journal mode '{}'", file_.string(), mode.empty() ? "?" : mode[0]);
    }
  }
  if ((rc = run(db_, "PRAGMA synchronous = FULL")) != SQLITE_OK) return failed(rc, "synchronous");
  if ((rc = run(db_, "PRAGMA wal_autocheckpoint = 100")) != SQLITE_OK) return failed(rc, "checkpoint");
  if ((rc = run(db_, "PRAGMA journal_size_limit = 1048576")) != SQLITE_OK) return failed(rc, "log size");
  if (!readOnly) {
    if ((rc = run(db_, kSchema)) != SQLITE_OK) return failed(rc, "schema");
    if (storedVersion == 0) {
      const std::string set = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
      if ((rc = run(db_, set.c_str())) != SQLITE_OK) return failed(rc, "version");
    }
  }
  if (readOnly && !ours) return {};  // read-only and empty: nothing to load, nothing will be written

  ints_.clear();
  floats_.clear();
  wrongInts_.clear();
  wrongFloats_.clear();
  sqlite3_stmt* stmt = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr)) != SQLITE_OK) {
    return failed(rc, "load");
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    // What a hand edit may have put there (text, a blob, a fraction in an int) is loaded as 0,
    // or NaN for a float, and marked, so the game's readers correct it rather than trust it.
    const int type = sqlite3_column_type(stmt, 2);
    if (kind && std::strcmp(kind, "int") == 0) {
      const bool right = type == SQLITE_INTEGER;
      const auto v = right ? std::clamp<sqlite3_int64>(sqlite3_column_int64(stmt, 2), std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max())
                           : 0;
      if (!right) wrongInts_[key] = true;
      ints_[std::move(key)] = static_cast<int>(v);
    } else if (kind && std::strcmp(kind, "float") == 0) {
      const bool right = type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL;
      if (!right) wrongFloats_[key] = true;
      floats_[std::move(key)] = right && type != SQLITE_NULL ? static_cast<float>(sqlite3_column_double(stmt, 2))
                                                             : std::numeric_limits<float>::quiet_NaN();
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return failed(rc, "load");

  if (readOnly) return {};
  if ((rc = sqlite3_prepare_v3(db_, kPut, -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr)) != SQLITE_OK) {
    return failed(rc, "prepare");
  }
  return {};
}

void SqlitePrefs::disconnect() {
  if (put_) sqlite3_finalize(put_);
  put_ = nullptr;
  // The last connection to close folds the log back into the file and removes it.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqlitePrefs::~SqlitePrefs() {
  if (batchDepth_ > 0) {
    batchDepth_ = 1;
    commitBatch();
  }
  retryUnsaved();
  if (const size_t left = unsavedInts_.size() + unsavedFloats_.size(); left > 0) {
    // A read-only store said so when it opened; its changes were never meant to last.
    if (readOnly_) log::warn("prefs: {} change(s) of this run were not kept ({} is read-only)", left, file_.string());
    else log::error("prefs: {} change(s) could not be saved to {} and are lost", left, file_.string());
  }
  disconnect();
  if (lockFd_ >= 0) {
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
  }
}

int SqlitePrefs::getInt(std::string_view key) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? 0 : it->second;
}

float SqlitePrefs::getFloat(std::string_view key) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? 0.0f : it->second;
}

void SqlitePrefs::setInt(std::string_view key, int value) {
  auto it = ints_.find(key);
  // Rewriting a saved value costs an fsync for nothing; game code may do it every frame.
  if (it != ints_.end() && it->second == value && !unsavedInts_.contains(key) && !wrongInts_.contains(key)) return;
  if (it == ints_.end()) it = ints_.emplace(std::string(key), value).first;
  else it->second = value;
  if (auto w = wrongInts_.find(key); w != wrongInts_.end()) wrongInts_.erase(w);
  written(Kind::Int, it->first);
}

void SqlitePrefs::setFloat(std::string_view key, float value) {
  auto it = floats_.find(key);
  // Bitwise, so -0.0 over 0.0 is saved and a NaN over the same NaN is not.
  if (it != floats_.end() && std::bit_cast<std::uint32_t>(it->second) == std::bit_cast<std::uint32_t>(value) &&
      !unsavedFloats_.contains(key) && !wrongFloats_.contains(key)) {
    return;
  }
  if (it == floats_.end()) it = floats_.emplace(std::string(key), value).first;
  else it->second = value;
  if (auto w = wrongFloats_.find(key); w != wrongFloats_.end()) wrongFloats_.erase(w);
  written(Kind::Float, it->first);
}

// A new value is in the mirror: save it now, or with the rest of its batch.
void SqlitePrefs::written(Kind kind, const std::string& key) {
  auto& unsaved = kind == Kind::Int ? unsavedInts_ : unsavedFloats_;
  if (readOnly_) {
    unsaved.emplace(key, "read-only");  // told once when the store opened
    return;
  }
  if (batchDepth_ > 0) {
    const std::pair<Kind, std::string> entry{kind, key};
    if (std::find(pending_.begin(), pending_.end(), entry) == pending_.end()) pending_.push_back(entry);
    return;
  }
  if (!unsavedInts_.empty() || !unsavedFloats_.empty()) {
    // Changes that failed earlier go with this one in one commit, so a group that failed
    // together (a purchase and what it paid for) never reaches the disk in parts.
    pending_.emplace_back(kind, key);
    commitPending();
    return;
  }
  std::string error;
  if (save(kind, key, &error)) unsaved.erase(key);
  else recordFailure(kind, key, error);
}

std::vector<PrefsEntry> SqlitePrefs::entries() const { return detail::sortedEntries(ints_, floats_); }

Stored SqlitePrefs::stored(std::string_view key, bool isFloat) const {
  if (isFloat ? wrongFloats_.contains(key) : wrongInts_.contains(key)) return Stored::WrongType;
  return (isFloat ? floats_.contains(key) : ints_.contains(key)) ? Stored::Value : Stored::Missing;
}

void SqlitePrefs::beginBatch() { ++batchDepth_; }

void SqlitePrefs::commitBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  commitPending();
}

void SqlitePrefs::commitPending() {
  std::vector<std::pair<Kind, std::string>> batch;
  batch.swap(pending_);
  const size_t fresh = batch.size();
  // Whatever failed before is saved again with this batch, all in the same transaction.
  for (Kind kind : {Kind::Int, Kind::Float})
    for (const auto& [key, why] : kind == Kind::Int ? unsavedInts_ : unsavedFloats_) {
      std::pair<Kind, std::string> entry{kind, key};
      if (std::find(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(fresh), entry) ==
          batch.begin() + static_cast<std::ptrdiff_t>(fresh))
        batch.push_back(std::move(entry));
    }
  if (batch.empty()) return;
  std::string error;
  auto exec = [&](const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error.empty()) error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  };
  bool ok = db_ && exec("BEGIN IMMEDIATE");
  if (!db_) error = "the store is not open";
  for (size_t i = 0; ok && i < batch.size(); ++i) ok = save(batch[i].first, batch[i].second, &error);
  ok = ok && exec("COMMIT");
  if (!ok) {
    if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    // All of them stay unsaved together and are tried again together.
    for (size_t i = 0; i < fresh; ++i) recordFailure(batch[i].first, batch[i].second, error);
    return;
  }
  for (const auto& [kind, key] : batch) (kind == Kind::Int ? unsavedInts_ : unsavedFloats_).erase(key);
  if (batch.size() > fresh) log::info("prefs: saved {} change(s) that had failed earlier", batch.size() - fresh);
}

PrefsStatus SqlitePrefs::status() const {
  PrefsStatus s{unsavedInts_.size() + unsavedFloats_.size(), failedWrites_, lastError_};
  s.readOnly = readOnly_;
  return s;
}

bool SqlitePrefs::save(Kind kind, const std::string& key, std::string* error) {
  if (!put_) {
    *error = "the store is not open";
    return false;
  }
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(put_, 2, kindName(kind == Kind::Int), -1, SQLITE_STATIC);
  if (kind == Kind::Int) {
    sqlite3_bind_int64(put_, 3, ints_.find(key)->second);
  } else if (const float v = floats_.find(key)->second; std::isnan(v)) {
    sqlite3_bind_null(put_, 3);
  } else {
    sqlite3_bind_double(put_, 3, static_cast<double>(v));
  }
  // Autocommit: the step is the whole transaction, synced to disk before it returns.
  const int rc = sqlite3_step(put_);
  if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db_);
  sqlite3_reset(put_);
  sqlite3_clear_bindings(put_);
  return rc == SQLITE_DONE;
}

void SqlitePrefs::recordFailure(Kind kind, const std::string& key, const std::string& error) {
  ++failedWrites_;
  lastError_ = fmt::format("{} '{}': {}", kindName(kind == Kind::Int), key, error);
  auto& unsaved = kind == Kind::Int ? unsavedInts_ : unsavedFloats_;
  auto it = unsaved.find(key);
  // The same key failing the same way again is counted but not logged again.
  if (it != unsaved.end() && it->second == error) return;
  log::error("prefs: could not save {} '{}' to {}: {}; the value is kept for this run only",
             kindName(kind == Kind::Int), key, file_.string(), error);
  unsaved[key] = error;
}

// The ones that failed earlier are tried once more, in one transaction.
void SqlitePrefs::retryUnsaved() {
  if (readOnly_) return;
  commitPending();
}

}  // namespace ct
