// Any bytes as a save file: opening returns a store that reads and writes, or a reason; it
// never crashes and never leaves a file it could not use in place.
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    ct::log::setConsoleEnabled(false);
    fs::path d = fs::temp_directory_path() / ("ct-prefs-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  const fs::path file = dir / "prefs.sqlite";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ct::PrefsOpenOptions options;
  options.busyTimeoutMs = 0;
  auto opened = ct::SqlitePrefs::open(file, options);
  if (!opened.prefs) return 0;
  (void)opened.prefs->getInt("Level_Number");
  (void)opened.prefs->entries();
  opened.prefs->setInt("fuzz", 1);
  if (opened.prefs->getInt("fuzz") != 1) std::abort();
  return 0;
}
