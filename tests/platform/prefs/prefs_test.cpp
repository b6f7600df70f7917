/*
 * Drives the preference stores through reopening, killed writers, damaged and foreign files,
 * failing writes and read-only folders. The fixture gives a test its own temporary folder, and
 * openStore opens the save there and expects neither an error nor a note. What reached the disk is
 * checked either by closing the store and opening it again or by reading the file directly with
 * SQLite. A store must be closed before the same file is opened again, because a second open is
 * refused while the first is held. Crashes are played out in a separate writer process, and a full
 * disk by a lowered file size limit.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

// Handed to posix_spawn so that the writer process runs with the same environment as the tests.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A file that cannot be opened reads as an empty string, so comparing it with non-empty expected
// bytes fails instead of throwing.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is closed on return, so a store opened next sees the bytes.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same size and seed give the same bytes on every run, so a failing damage case can be
// repeated. One byte is kept from each number drawn.
std::string garbage(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Rows of the first column of sql, read with SQLite directly rather than through the store.
std::vector<std::string> query(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // Opened read-only so that looking cannot create a missing file or change the one under test. A
  // failed open or prepare gives an empty list, the same as a query without rows.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // An SQL NULL comes back as a null pointer, from which a std::string must not be built, so
        // it becomes an empty string.
        rows.emplace_back(t ? t : "");
      }
    }
    sqlite3_finalize(stmt);
  }
  // Closed after a failed open too, since SQLite usually hands out a handle even then. Closing a
  // null handle does nothing.
  sqlite3_close(db);
  return rows;
}

// Starts the writer program with args and returns its pid, or -1 when it could not be started. The
// caller must collect it with waitFor. With stdinFd given, the child reads that descriptor as its
// standard input.
pid_t spawnWriter(const std::vector<std::string>& args, int stdinFd = -1) {
  std::vector<std::string> all{CT_PREFS_WRITER};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, so that vector must not change between here and
  // the spawn. The list ends with a null pointer, as posix_spawn requires.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Returns the raw wait status, which callers take apart with WIFEXITED, WIFSIGNALED and the like.
// A wait interrupted by a signal is started again.
int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    // mkdtemp overwrites the six X characters in place, so after the call tmpl holds the name of
    // the new folder.
    std::string tmpl = (fs::temp_directory_path() / "ct-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override {
    // The error_code form reports a failed removal without throwing, so cleaning up cannot end the
    // test run.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ct::log::setConsoleEnabled(true);
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; callers check
  // the pointer themselves. The text after << is evaluated only when the check fails, so
  // notes.front() is not reached on an empty list. Tests that expect a note or an error call
  // SqlitePrefs::open directly.
  std::unique_ptr<ct::SqlitePrefs> openStore() {
    auto opened = ct::SqlitePrefs::open(file_);
    EXPECT_TRUE(opened.prefs) << opened.error;
    EXPECT_TRUE(opened.notes.empty()) << opened.notes.front();
    return std::move(opened.prefs);
  }

  // Lists the databases moved aside as damaged. Their "-wal" and "-shm" companions are left out,
  // so one move adds exactly one entry.
  std::set<fs::path> asideFiles() const {
    std::set<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        out.insert(e.path());
      }
    }
    return out;
  }

  fs::path dir_;
  fs::path file_;
};

// One set of checks runs over both stores, so code tested against the memory store can expect the
// same answers from the SQLite one.
TEST_F(PrefsTest, BothStoresKeepKeysCaseSensitiveAndIntsApartFromFloats) {
  ct::MemoryPrefs memory;
  auto sqlite = openStore();
  ASSERT_TRUE(sqlite);
  for (ct::Prefs* store : {static_cast<ct::Prefs*>(&memory), static_cast<ct::Prefs*>(sqlite.get())}) {
    SCOPED_TRACE(store == &memory ? "memory" : "sqlite");
    EXPECT_EQ(store->getInt("never written"), 0);
    EXPECT_EQ(store->getFloat("never written"), 0.0f);

    store->setInt("Coins", 5);
    store->setInt("coins", 7);
    EXPECT_EQ(store->getInt("Coins"), 5);
    EXPECT_EQ(store->getInt("coins"), 7);
    EXPECT_EQ(store->getInt("COINS"), 0);

    // An entry is found by key and kind together: the int 5 under "Coins" is invisible to
    // getFloat, and writing 2.5 as a float leaves the 5 in place.
    EXPECT_EQ(store->getFloat("Coins"), 0.0f);
    store->setFloat("Coins", 2.5f);
    EXPECT_EQ(store->getInt("Coins"), 5);
    EXPECT_EQ(store->getFloat("Coins"), 2.5f);

    store->setInt("Coins", -3);
    EXPECT_EQ(store->getInt("Coins"), -3);
    EXPECT_TRUE(store->status().ok());
  }
}

TEST_F(PrefsTest, ValuesSurviveReopeningExactly) {
  const std::vector<std::pair<std::string, int>> ints = {
      {"coins", 1250},
      {"lowest", std::numeric_limits<int>::min()},
      {"highest", std::numeric_limits<int>::max()},
      {"zero", 0},
      {"", 4},
      {"shelter level 2 \xe2\x98\x86", 3},
      {std::string("a\0b", 3), 11},
  };
  const std::vector<std::pair<std::string, float>> floats = {
      {"volume", 0.35f},
      {"negative zero", -0.0f},
      {"infinite", std::numeric_limits<float>::infinity()},
      {"minus infinite", -std::numeric_limits<float>::infinity()},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()},
  };
  {
    // The inner scope closes this store before the next one opens the same file.
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("coins", 1);  // overwritten below: the last write wins
    for (const auto& [k, v] : ints) store->setInt(k, v);
    for (const auto& [k, v] : floats) store->setFloat(k, v);
  }
  auto store = openStore();
  ASSERT_TRUE(store);
  for (const auto& [k, v] : ints) EXPECT_EQ(store->getInt(k), v) << "key '" << k << "'";
  for (const auto& [k, v] : floats) {
    const float got = store->getFloat(k);
    // NaN is unequal to itself, so it is checked with isnan, and its exact bits are not compared.
    if (std::isnan(v)) {
      EXPECT_TRUE(std::isnan(got)) << "key '" << k << "'";
    } else {
      // Comparing bits tells -0.0 from 0.0, which == treats as equal.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(v)) << "key '" << k << "'";
    }
  }
  // The three-byte key "a\0b" was saved with 11. Had the key been cut at its NUL, that 11 would
  // turn up here under "a".
  EXPECT_EQ(store->getInt("a"), 0) << "a key must not be cut at an embedded NUL";
}

TEST_F(PrefsTest, WriteSurvivesSigkillRightAfterIt) {
  // The temporary store is destroyed at the end of this statement, which frees the file for the
  // writer process.
  openStore()->setInt("coins", 1);
  const pid_t pid = spawnWriter({file_.string(), "kill", "coins", "4242"});
  ASSERT_GT(pid, 0);
  const int status = waitFor(pid);
  // The test sends no signal itself, so this status proves that the writer ended by SIGKILL and
  // did not exit normally.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
  // The writer never closed the store, so the write lives only in the log SQLite replays.
  EXPECT_TRUE(fs::exists(file_.string() + "-wal"));

  auto store = openStore();  // the dead writer's lock is gone with it
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("coins"), 4242);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreTakesOver) {
  auto fillStore = [&](int n) {
    auto store = openStore();
    for (int i = 0; i < n; ++i) store->setInt("animal " + std::to_string(i) + " adopted at shelter", i);
  };
  // One way to spoil the save: apply leaves a damaged file_ behind, and strayLog asks for a "-wal"
  // file of random bytes next to it, which must move along with the database.
  struct Damage {
    const char* name;
    std::function<void()> apply;
    bool strayLog;
  };
  const std::vector<Damage> damages = {
      {"garbage bytes", [&] { writeBytes(file_, garbage(8192, 1)); }, false},
      {"garbage with a log beside it", [&] { writeBytes(file_, garbage(8192, 2)); }, true},
      {"damaged table page",
       [&] {
         fillStore(300);
         std::string bytes = readBytes(file_);
         // Makes sure the file reaches well past the bytes replaced next. Those start at offset
         // 4096, so SQLite's header at the start of the file stays intact and cannot give the
         // damage away.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         bytes.replace(4096, 512, garbage(512, 3));
         writeBytes(file_, bytes);
       },
       false},
      {"truncated",
       [&] {
         // Cutting the file in half keeps its header too, but the pages of the second half are
         // gone.
         fillStore(300);
         fs::resize_file(file_, fs::file_size(file_) / 2);
       },
       false},
  };
  // All in one folder within the same second or two, so the names moved aside must not collide.
  std::map<fs::path, std::string> kept;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    ct::log::clearCapture();
    d.apply();
    // Read before the open, as the reference for what must turn up under the new name.
    const std::string bytes = readBytes(file_);
    const std::string log = garbage(1000, 4);
    if (d.strayLog) writeBytes(file_.string() + "-wal", log);
    const auto before = asideFiles();

    auto opened = ct::SqlitePrefs::open(file_);
    ASSERT_TRUE(opened.prefs) << opened.error;
    const auto after = asideFiles();
    // Files from earlier rounds stay in the folder, so the new one is found as the difference
    // between the two listings. A reused name would leave the count unchanged and fail here.
    ASSERT_EQ(after.size(), before.size() + 1);
    fs::path aside;
    for (const auto& p : after)
      if (!before.contains(p)) aside = p;
    EXPECT_TRUE(readBytes(aside) == bytes) << aside << " does not hold the damaged bytes";
    if (d.strayLog) {
      EXPECT_TRUE(readBytes(aside.string() + "-wal") == log) << "the log beside it was not moved with it";
    }
    kept[aside] = bytes;

    ASSERT_EQ(opened.notes.size(), 1u);
    EXPECT_THAT(opened.notes[0], HasSubstr(file_.string()));
    EXPECT_THAT(opened.notes[0], HasSubstr(aside.string()));
    bool logged = false;
    // The space after the path matters: the new name begins with the old one, so without it a line
    // naming just the moved file would pass for naming both.
    for (const auto& line : ct::log::captured())
      logged |= line.find(file_.string() + " ") != std::string::npos && line.find(aside.string()) != std::string::npos;
    EXPECT_TRUE(logged) << "no log line names both files";

    // This key was written by fillStore in two of the cases; reading 0 shows that the new store
    // carries nothing over.
    EXPECT_EQ(opened.prefs->getInt("animal 1 adopted at shelter"), 0);
    opened.prefs->setInt("after", 1);
    opened.prefs.reset();
    // openStore also checks that the replacement opens without a note, so the damage is dealt with
    // once and not reported at every start.
    auto reopened = openStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("after"), 1);
    reopened.reset();
    // The next case must begin without a save, because fillStore expects to create its own. The
    // store is closed first.
    fs::remove(file_);
  }
  for (const auto& [path, bytes] : kept) EXPECT_TRUE(readBytes(path) == bytes) << path << " changed afterwards";
}

TEST_F(PrefsTest, SecondOpenWhileHeldGivesTheLockedError) {
  auto first = openStore();
  ASSERT_TRUE(first);
  first->setInt("coins", 3);

  // Opened directly because openStore would count the expected refusal as a failure.
  auto second = ct::SqlitePrefs::open(file_);
  EXPECT_FALSE(second.prefs);
  EXPECT_THAT(second.error, HasSubstr("in use by another running copy"));
  EXPECT_THAT(second.error, HasSubstr(file_.string()));

  // The refused open must not disturb the holder, whose writes still have to reach the file that
  // the third open reads.
  first->setInt("coins", 4);
  EXPECT_EQ(first->getInt("coins"), 4);
  first.reset();
  auto third = openStore();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->getInt("coins"), 4);
}

TEST_F(PrefsTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kEach = 150;
  // Creates the save and closes it again, so the writers find an existing file that the test
  // itself no longer holds.
  openStore().reset();
  // The read end becomes the standard input of both writers, and nothing can be read from it until
  // the parent writes its two bytes below.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t a = spawnWriter({file_.string(), "burst", "a", std::to_string(kEach)}, go[0]);
  const pid_t b = spawnWriter({file_.string(), "burst", "b", std::to_string(kEach)}, go[0]);
  close(go[0]);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(write(go[1], "gg", 2), 2);  // both start together
  close(go[1]);
  for (pid_t pid : {a, b}) {
    const int status = waitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
  }

  EXPECT_EQ(query(file_, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  // Two writers with 150 keys each, saved once as an int and once as a float, make 600 rows.
  EXPECT_EQ(query(file_, "SELECT count(*) FROM entries"), std::vector<std::string>{std::to_string(4 * kEach)});
  auto store = openStore();
  ASSERT_TRUE(store);
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kEach; ++i) {
      const std::string key = prefix + std::to_string(i);
      EXPECT_EQ(store->getInt(key), i) << key;
      // A key's float is its number plus a half, for example 7 and 7.5 for "a7", so a value saved
      // under the wrong key or kind is noticed.
      EXPECT_EQ(store->getFloat(key), static_cast<float>(i) + 0.5f) << key;
    }
  }
}

// Lowers the largest file this process may write, so SQLite's writes fail the way a full disk makes them.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Writing past the limit raises SIGXFSZ, which would end the process by default. With the
    // signal ignored the write fails with an error instead, which SQLite can report.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    // Only the soft limit goes down. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal handling, so there is no moment when a write could
    // still hit the low limit with the default action in place.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  sighandler_t previous_{};
};

// Counts captured log lines that contain text; a line with several matches counts once.
size_t linesWith(std::string_view text) {
  size_t n = 0;
  for (const auto& line : ct::log::captured()) n += line.find(text) != std::string::npos;
  return n;
}

TEST_F(PrefsTest, FailedWriteIsReportedKeptForTheRunAndSavedOnceTheDiskRecovers) {
  auto store = openStore();
  ASSERT_TRUE(store);
  store->setInt("coins", 1);
  ct::log::clearCapture();
  {
    // With a limit of 0 bytes no regular file can be written by this process until the scope ends.
    FileSizeLimit full(0);
    store->setInt("coins", 2);
    store->setInt("coins", 3);
    store->setFloat("volume", 0.5f);
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    const ct::PrefsStatus status = store->status();
    EXPECT_FALSE(status.ok());
    // unsaved counts entries and failedWrites counts attempts: "coins" failed twice and "volume"
    // once, which gives 2 and 3.
    EXPECT_EQ(status.unsaved, 2u);
    EXPECT_EQ(status.failedWrites, 3u);
    EXPECT_THAT(status.lastError, HasSubstr("volume"));
  }
  EXPECT_EQ(linesWith("could not save int 'coins'"), 1u) << "a repeated failure is logged once";
  EXPECT_EQ(linesWith("could not save float 'volume'"), 1u);

  store->setInt("level", 2);  // the disk is back: the earlier changes go out with this one
  EXPECT_TRUE(store->status().ok());
  // The count of failures is a total for the run and does not drop when the entries are saved
  // later.
  EXPECT_EQ(store->status().failedWrites, 3u);
  store.reset();

  auto reopened = openStore();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("coins"), 3);
  EXPECT_EQ(reopened->getFloat("volume"), 0.5f);
  EXPECT_EQ(reopened->getInt("level"), 2);
}

// Runs fn in a child process without the rights to write into folders it does not own: as
// nobody when the tests run as root (root writes anywhere), as the same user otherwise.
int asPlainUser(const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group is changed first, because after setuid the process no longer has the right to do
    // it. Exit code 100 means the rights could not be dropped.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    ct::log::setConsoleEnabled(false);
    // _exit ends the child without running the exit handlers and static destructors it inherited
    // from the test program. Test macros used in fn would record failures only in the child's
    // memory, so fn reports through its return value.
    _exit(fn());
  }
  const int status = waitFor(pid);
  // A child ended by a signal gives 200, so a crash is told apart from the small codes the callers
  // return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Opens or creates the file and runs one or more statements on it, so it serves both to build
// foreign files and to edit saves behind the store's back. A failed ASSERT leaves only this
// function, not the test that called it.
void makeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Someone else's database (or something that only looks like ours) is never written to: it is
// moved aside byte for byte and the game starts fresh, with a note.
TEST_F(PrefsTest, ForeignDatabaseIsMovedAsideUntouched) {
  struct Case {
    const char* name;
    const char* sql;
  } cases[] = {
      {"entries without our columns", "CREATE TABLE entries (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO entries VALUES (1, 'x');"},
      {"another program's tables", "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');"},
      {"our columns and one more, at our version",
       "CREATE TABLE entries (key TEXT NOT NULL, kind TEXT NOT NULL, value, extra, PRIMARY KEY (key, kind)) WITHOUT ROWID;"
       "PRAGMA user_version = 1;"},
      {"ours with a negative version",
       "CREATE TABLE entries (key TEXT NOT NULL, kind TEXT NOT NULL, value, PRIMARY KEY (key, kind)) WITHOUT ROWID;"
       "PRAGMA user_version = -4;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeDatabase(file_, c.sql);
    const std::string bytes = readBytes(file_);
    auto opened = ct::SqlitePrefs::open(file_);
    ASSERT_TRUE(opened.prefs) << opened.error;
    ASSERT_EQ(opened.notes.size(), 1u);
    EXPECT_THAT(opened.notes[0], HasSubstr("not a save of this game"));
    fs::path aside;
    // At most one file can match, since the one from the round before was removed at its end.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("prefs.sqlite.foreign-")) aside = e.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_THAT(opened.notes[0], HasSubstr(aside.string()));
    EXPECT_TRUE(readBytes(aside) == bytes) << "the foreign file was changed";
    EXPECT_FALSE(fs::exists(aside.string() + "-wal"));
    opened.prefs->setInt("coins", 5);
    EXPECT_TRUE(opened.prefs->status().ok());
    opened.prefs.reset();
    EXPECT_EQ(openStore()->getInt("coins"), 5);
    fs::remove(aside);
    fs::remove(file_);
  }
}

TEST_F(PrefsTest, SaveOfANewerVersionIsReadButNeverWritten) {
  // A newer version may have added a column of its own: still our save, not a stranger's file.
  const std::pair<const char*, const char*> newerSaves[] = {
      {"PRAGMA user_version = 2;", "2"}, {"ALTER TABLE entries ADD COLUMN changed INTEGER; PRAGMA user_version = 3;", "3"}};
  for (const auto& [newer, version] : newerSaves) {
  SCOPED_TRACE(newer);
  fs::remove(file_);
  openStore()->setInt("coins", 7);
  makeDatabase(file_, newer);
  const std::string bytes = readBytes(file_);
  // The second run proves that the first left no trace: it gets the same note and reads 7 again,
  // not the 8 set before.
  for (int run = 0; run < 2; ++run) {
    auto opened = ct::SqlitePrefs::open(file_);
    ASSERT_TRUE(opened.prefs) << opened.error;
    ASSERT_EQ(opened.notes.size(), 1u);
    EXPECT_THAT(opened.notes[0], HasSubstr("newer version"));
    EXPECT_THAT(opened.notes[0], HasSubstr("will not be kept"));
    EXPECT_EQ(opened.prefs->getInt("coins"), 7);
    opened.prefs->setInt("coins", 8);
    EXPECT_EQ(opened.prefs->getInt("coins"), 8);  // the run goes on with it
    const auto status = opened.prefs->status();
    EXPECT_TRUE(status.readOnly);
    EXPECT_EQ(status.unsaved, 1u);
  }
  EXPECT_TRUE(readBytes(file_) == bytes);
  EXPECT_EQ(query(file_, "PRAGMA user_version"), std::vector<std::string>{version});
  }
}

// A folder the player cannot write to: the save is read, changes stay in memory, and neither
// the lock file nor the log files SQLite keeps beside it stop the game.
TEST_F(PrefsTest, ReadOnlyFolderIsPlayedWithoutWriting) {
  openStore()->setInt("coins", 4);
  // The lock file has to exist already, because the plain user cannot create one in this folder
  // later.
  ASSERT_TRUE(fs::exists(file_.string() + ".lock"));
  // Other users may list and enter the folder but not create files in it, and the save itself is
  // only readable for them.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const std::string bytes = readBytes(file_);
  // Each return code stands for one failed check, so the value shown by the EXPECT below tells
  // which step went wrong.
  const int rc = asPlainUser([&] {
    auto opened = ct::SqlitePrefs::open(file_);
    if (!opened.prefs) return 1;
    if (opened.notes.size() != 1 || opened.notes[0].find("will not be kept") == std::string::npos) return 2;
    if (opened.prefs->getInt("coins") != 4) return 3;
    opened.prefs->setInt("coins", 9);
    if (opened.prefs->getInt("coins") != 9 || !opened.prefs->status().readOnly) return 4;
    if (opened.prefs->status().unsaved != 1) return 5;
    auto second = ct::SqlitePrefs::open(file_);  // the lock file still keeps a second copy out
    if (second.prefs || !second.inUse) return 6;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(readBytes(file_) == bytes);
  // Without a save yet there is nothing to read: opening says why, and it is not "in use".
  const fs::path empty = dir_ / "empty";
  fs::create_directory(empty);
  fs::permissions(empty, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(asPlainUser([&] {
              auto opened = ct::SqlitePrefs::open(empty / "prefs.sqlite");
              return !opened.prefs && !opened.inUse && !opened.error.empty() ? 0 : 1;
            }),
            0);
}

// A batch reaches the disk whole or not at all: a kill before its commit leaves neither write,
// one after it leaves both.
TEST_F(PrefsTest, BatchIsSavedWholeOrNotAtAll) {
  openStore()->setInt("level.a", 1);
  // The mode is also the key prefix, so the runs write "batch.a" and "batch.b", then
  // "batch-commit.a" and "batch-commit.b", and cannot be mistaken for one another.
  for (const char* mode : {"batch", "batch-commit"}) {
    SCOPED_TRACE(mode);
    const pid_t pid = spawnWriter({file_.string(), mode, mode, "2"});
    ASSERT_GT(pid, 0);
    const int status = waitFor(pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
    auto store = openStore();
    // Both runs end in a kill, so the expected value depends on the commit alone: 0 is a key that
    // was never saved, 2 is the value given to the writer.
    const int want = std::string(mode) == "batch" ? 0 : 2;
    EXPECT_EQ(store->getInt(std::string(mode) + ".a"), want);
    EXPECT_EQ(store->getInt(std::string(mode) + ".b"), want);
  }
}

TEST_F(PrefsTest, BatchThatCannotBeSavedLeavesEveryWriteUnsavedAndNothingOnDisk) {
  auto store = openStore();
  store->setInt("level", 1);
  {
    FileSizeLimit full(0);
    store->beginBatch();
    store->setInt("levels_0_1", 1);
    store->setInt("level", 2);
    store->beginBatch();  // nested: only the outer commit saves
    store->setFloat("money", 10.5f);
    store->commitBatch();
    // Still fine although the disk refuses writes: the inner commit has not tried to save
    // anything. The outer one then leaves all three entries unsaved.
    EXPECT_TRUE(store->status().ok());
    store->commitBatch();
    EXPECT_EQ(store->status().unsaved, 3u);
    EXPECT_EQ(store->getInt("level"), 2);
  }
  // Read from the file, not the store, which already answers 2 from memory.
  EXPECT_EQ(query(file_, "SELECT value FROM entries WHERE key = 'level'"), std::vector<std::string>{"1"});
  EXPECT_TRUE(query(file_, "SELECT value FROM entries WHERE key = 'levels_0_1'").empty());
  store->setInt("coins", 1);  // the disk is back: the batch goes out with the next write
  EXPECT_TRUE(store->status().ok());
  store.reset();
  auto reopened = openStore();
  EXPECT_EQ(reopened->getInt("levels_0_1"), 1);
  EXPECT_EQ(reopened->getInt("level"), 2);
  EXPECT_EQ(reopened->getFloat("money"), 10.5f);
}

// A group that failed together is retried together: when the retry cannot save one of its
// entries, none of them reach the disk, so a kill never finds half of it there.
TEST_F(PrefsTest, FailedBatchIsRetriedWholeOrNotAtAll) {
  auto store = openStore();
  store->setInt("level", 1);
  store->setFloat("money", 650.f);
  {
    FileSizeLimit full(0);
    store->beginBatch();
    store->setInt("level", 2);
    store->setFloat("money", 620.f);
    store->commitBatch();
    EXPECT_EQ(store->status().unsaved, 2u);
  }
  // The disk is back but one entry of the group still cannot be written.
  makeDatabase(file_,
               "CREATE TRIGGER refuse_i BEFORE INSERT ON entries WHEN NEW.key = 'money' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
               "CREATE TRIGGER refuse_u BEFORE UPDATE ON entries WHEN NEW.key = 'money' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // The triggers refuse "money" both as a new row and as a change to an old one, so the group
  // fails whichever way the store writes it.
  store->setInt("coins", 5);  // tries the group again with it
  EXPECT_FALSE(store->status().ok());
  // The level could have been written on its own, so the old value 1 shows that it was held back
  // because of "money".
  EXPECT_EQ(query(file_, "SELECT value FROM entries WHERE key = 'level'"), std::vector<std::string>{"1"})
      << "the level went out without the money of its group";
  makeDatabase(file_, "DROP TRIGGER refuse_i; DROP TRIGGER refuse_u;");
  store->setInt("coins", 6);
  EXPECT_TRUE(store->status().ok());
  store.reset();
  auto reopened = openStore();
  EXPECT_EQ(reopened->getInt("level"), 2);
  EXPECT_EQ(reopened->getFloat("money"), 620.f);
  EXPECT_EQ(reopened->getInt("coins"), 6);
}

// A hand edit can put any value in the file; one of another type than its entry's is marked
// so the game's readers correct it, and reads 0 (an int) or NaN (a float) until then.
TEST_F(PrefsTest, ValuesOfTheWrongTypeAreMarkedUntilWrittenAgain) {
  {
    auto store = openStore();
    store->setInt("InvertY", 1);
    store->setInt("Coins", 3);
    store->setFloat("Money", 650.f);
    // A NaN that the store saved itself must count as a proper value below, unlike the text put
    // under "Money".
    store->setFloat("FieldOfView", std::nanf(""));
  }
  // The value column has no declared type, so SQLite keeps what is inserted: '1' stays text and is
  // wrong for an int, as is 1.5. The whole number 12 is accepted for a float.
  makeDatabase(file_,
               "UPDATE entries SET value = 'lots' WHERE key = 'Money';"
               "UPDATE entries SET value = x'01' WHERE key = 'InvertY';"
               "INSERT INTO entries VALUES ('Vsync', 'int', 1.5), ('Speed', 'float', 12), ('Fullscreen', 'int', '1');");
  auto store = openStore();
  struct Case {
    const char* key;
    bool isFloat;
    ct::Stored want;
  } cases[] = {
      {"Money", true, ct::Stored::WrongType},   {"InvertY", false, ct::Stored::WrongType},
      {"Vsync", false, ct::Stored::WrongType},  {"Fullscreen", false, ct::Stored::WrongType},
      {"Speed", true, ct::Stored::Value},       {"Coins", false, ct::Stored::Value},
      {"FieldOfView", true, ct::Stored::Value}, {"Missing", false, ct::Stored::Missing},
      {"Coins", true, ct::Stored::Missing},
  };
  // "Coins" appears twice: the int is there, while the float of the same name is missing, so the
  // kind belongs to the lookup here too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->stored(c.key, c.isFloat), c.want);
  }
  EXPECT_TRUE(std::isnan(store->getFloat("Money")));
  EXPECT_EQ(store->getInt("InvertY"), 0);
  EXPECT_EQ(store->getFloat("Speed"), 12.f);
  store->setInt("InvertY", 0);  // the same value the mirror holds is still written
  store->setFloat("Money", 650.f);
  EXPECT_EQ(store->stored("InvertY", false), ct::Stored::Value);
  store.reset();
  EXPECT_EQ(query(file_, "SELECT typeof(value) FROM entries WHERE key = 'InvertY'"), std::vector<std::string>{"integer"});
  // The ".0" shows that the value is stored as a floating-point number again; the text 'lots' is
  // gone.
  EXPECT_EQ(query(file_, "SELECT value FROM entries WHERE key = 'Money'"), std::vector<std::string>{"650.0"});
}

TEST(PrefsGlobal, GameStoreIsMemoryUntilOneIsInstalled) {
  ct::Prefs& fallback = ct::prefs();
  fallback.setInt("coins", 9);
  ct::MemoryPrefs installed;
  // The global keeps using this local object, so it must be taken out again before the test
  // returns.
  ct::usePrefs(&installed);
  EXPECT_EQ(&ct::prefs(), &installed);
  ct::prefs().setInt("coins", 1);
  EXPECT_EQ(installed.getInt("coins"), 1);
  ct::usePrefs(nullptr);
  EXPECT_EQ(&ct::prefs(), &fallback);
  // The built-in store kept its 9 while the other was installed, and the 1 written meanwhile did
  // not reach it.
  EXPECT_EQ(ct::prefs().getInt("coins"), 9);
}

TEST(PrefsGlobal, DataDirFollowsTheDesktopConvention) {
  // Copies the value, because the pointer from getenv may not outlive a later setenv. An unset
  // variable gives nullopt, which keeps it apart from one set to an empty string.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to the
  // folder under HOME.
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/caretaker"},
      {nullptr, "/home/player/.local/share/caretaker"},
      {"", "/home/player/.local/share/caretaker"},
      {"relative/dir", "/home/player/.local/share/caretaker"},
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ct::defaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  // Puts both variables back for the tests that follow, removing those that were not set before.
  if (home) setenv("HOME", home->c_str(), 1);
  else unsetenv("HOME");
  if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace
