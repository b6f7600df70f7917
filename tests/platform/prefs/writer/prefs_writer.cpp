// Writes to a store from its own process for the prefs tests.
//   prefs_writer FILE kill KEY VALUE     open as the game does, set KEY, then die by SIGKILL at once
//   prefs_writer FILE batch KEY VALUE    set KEY.a and KEY.b in one batch, die by SIGKILL before it commits
//   prefs_writer FILE batch-commit KEY VALUE   the same, dying right after the commit
//   prefs_writer FILE burst PREFIX COUNT open without the game lock, wait for a byte on stdin, then set
//                                        PREFIX<i> = i (int) and PREFIX<i> = i + 0.5 (float)
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: prefs_writer FILE kill KEY VALUE | FILE burst PREFIX COUNT\n");
    return 2;
  }
  ct::log::setConsoleEnabled(false);
  const std::string mode = argv[2];
  ct::PrefsOpenOptions options;
  options.exclusive = mode != "burst";
  auto opened = ct::SqlitePrefs::open(argv[1], options);
  if (!opened.prefs) {
    std::fprintf(stderr, "prefs_writer: %s\n", opened.error.c_str());
    return 3;
  }
  ct::SqlitePrefs& store = *opened.prefs;
  if (mode == "kill") {
    store.setInt(argv[3], std::stoi(argv[4]));
    ::kill(::getpid(), SIGKILL);
    return 4;
  }
  if (mode == "batch" || mode == "batch-commit") {
    store.beginBatch();
    store.setInt(std::string(argv[3]) + ".a", std::stoi(argv[4]));
    store.setInt(std::string(argv[3]) + ".b", std::stoi(argv[4]));
    if (mode == "batch-commit") store.commitBatch();
    ::kill(::getpid(), SIGKILL);
    return 4;
  }
  if (mode == "burst") {
    char go = 0;
    if (::read(0, &go, 1) != 1) return 5;
    const std::string prefix = argv[3];
    const int count = std::stoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      store.setInt(prefix + std::to_string(i), i);
      store.setFloat(prefix + std::to_string(i), static_cast<float>(i) + 0.5f);
    }
    const ct::PrefsStatus status = store.status();
    if (!status.ok()) {
      std::fprintf(stderr, "prefs_writer: %s\n", status.lastError.c_str());
      return 6;
    }
    return 0;
  }
  std::fprintf(stderr, "prefs_writer: unknown mode %s\n", mode.c_str());
  return 2;
}
