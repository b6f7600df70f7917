// Any text as a recording: it is read or refused, and what is read is in range.
#include "app/recording.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto r = app::Recording::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
  if (!r) return 0;
  for (const auto& f : r->frames) {
    if (!(f.dt >= 0 && f.dt <= 1)) std::abort();
    for (const auto& e : f.events)
      if (!std::isfinite(e.v.x) || !std::isfinite(e.v.y)) std::abort();
  }
  // What is read is written back the same way.
  std::string again;
  if (!app::Recording::parse(r->text(), "fuzz", again)) std::abort();
  return 0;
}
