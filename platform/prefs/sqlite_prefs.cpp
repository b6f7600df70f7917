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
  enum class What { None, Damaged, Other };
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

bool moveAside(const fs::path& file, std::string* aside, std::string* error) {
  const std::string from = file.string();
  const std::string base = from + ".corrupt-" + timeStamp();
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
  if (options.exclusive) {
    const std::string lockPath = file.string() + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail(fmt::format("could not create the lock file {}: {}", lockPath, std::strerror(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        return fail(fmt::format("the save file {} is in use by another running copy of the game "
                                "(it holds {}); close that copy and start again",
                                file.string(), lockPath));
      }
      return fail(fmt::format("could not lock {}: {}", lockPath, std::strerror(err)));
    }
    store->lockFd_ = fd;
  }

  bool fresh = !fs::exists(file, ec);
  for (int attempt = 0;; ++attempt) {
    Failure failure = store->connect(options);
    if (!failure) break;
    store->disconnect();
    if (failure.what != Failure::What::Damaged || attempt > 0) {
      return fail(fmt::format("could not open the save file {}: {}", file.string(), failure.message));
    }
    std::string aside, error;
    if (!moveAside(file, &aside, &error)) {
      return fail(fmt::format("the save file {} is damaged ({}) and could not be moved aside: {}",
                              file.string(), failure.message, error));
    }
    std::string note = fmt::format("the save file {} was damaged ({}); it was moved aside to {} and the game "
                                   "starts with a fresh one",
                                   file.string(), failure.message, aside);
    log::error("prefs: {}", note);
    result.notes.push_back(std::move(note));
    fresh = true;
  }
  if (fresh) syncDir(file.parent_path());
  if (sqlite3_db_readonly(store->db_, "main") == 1) {
    std::string note = fmt::format("the save file {} is read-only; changes made in this run will not be kept",
                                   file.string());
    log::warn("prefs: {}", note);
    result.notes.push_back(std::move(note));
  }
  log::info("prefs: opened {} ({} entries)", file.string(), store->ints_.size() + store->floats_.size());
  result.prefs = std::move(store);
  return result;
}

SqlitePrefs::Failure SqlitePrefs::connect(const PrefsOpenOptions& options) {
  auto failed = [&](int rc, const char* what) {
    Failure f;
    f.what = isDamage(rc) ? Failure::What::Damaged : Failure::What::Other;
    f.message = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return f;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
  if ((rc = run(db_, kSchema)) != SQLITE_OK) return failed(rc, "schema");
  std::vector<std::string> version;
  if ((rc = run(db_, "PRAGMA user_version", &version)) != SQLITE_OK) return failed(rc, "version");
  if (!readOnly && !version.empty() && version[0] == "0") {
    const std::string set = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
    if ((rc = run(db_, set.c_str())) != SQLITE_OK) return failed(rc, "version");
  }

  ints_.clear();
  floats_.clear();
  sqlite3_stmt* stmt = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr)) != SQLITE_OK) {
    return failed(rc, "load");
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    if (kind && std::strcmp(kind, "int") == 0) {
      const auto v = std::clamp<sqlite3_int64>(sqlite3_column_int64(stmt, 2), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());
      ints_[std::move(key)] = static_cast<int>(v);
    } else if (kind && std::strcmp(kind, "float") == 0) {
      floats_[std::move(key)] = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                                    ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(stmt, 2));
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return failed(rc, "load");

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
  retryUnsaved();
  if (const size_t left = unsavedInts_.size() + unsavedFloats_.size(); left > 0) {
    log::error("prefs: {} change(s) could not be saved to {} and are lost", left, file_.string());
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
  if (it != ints_.end() && it->second == value && !unsavedInts_.contains(key)) return;
  if (it == ints_.end()) it = ints_.emplace(std::string(key), value).first;
  else it->second = value;
  std::string error;
  if (save(Kind::Int, it->first, &error)) {
    unsavedInts_.erase(it->first);
    retryUnsaved();
  } else {
    recordFailure(Kind::Int, it->first, error);
  }
}

void SqlitePrefs::setFloat(std::string_view key, float value) {
  auto it = floats_.find(key);
  // Bitwise, so -0.0 over 0.0 is saved and a NaN over the same NaN is not.
  if (it != floats_.end() && std::bit_cast<std::uint32_t>(it->second) == std::bit_cast<std::uint32_t>(value) &&
      !unsavedFloats_.contains(key)) {
    return;
  }
  if (it == floats_.end()) it = floats_.emplace(std::string(key), value).first;
  else it->second = value;
  std::string error;
  if (save(Kind::Float, it->first, &error)) {
    unsavedFloats_.erase(it->first);
    retryUnsaved();
  } else {
    recordFailure(Kind::Float, it->first, error);
  }
}

PrefsStatus SqlitePrefs::status() const {
  return {unsavedInts_.size() + unsavedFloats_.size(), failedWrites_, lastError_};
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

// After a save goes through again, the ones that failed earlier are tried once more.
void SqlitePrefs::retryUnsaved() {
  size_t saved = 0;
  for (Kind kind : {Kind::Int, Kind::Float}) {
    auto& unsaved = kind == Kind::Int ? unsavedInts_ : unsavedFloats_;
    for (auto it = unsaved.begin(); it != unsaved.end();) {
      std::string error;
      if (!save(kind, it->first, &error)) return;
      it = unsaved.erase(it);
      ++saved;
    }
  }
  if (saved > 0) log::info("prefs: saved {} change(s) that had failed earlier", saved);
}

}  // namespace ct
