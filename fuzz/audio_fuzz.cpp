// Any bytes as a sound file: the loader returns, and what it keeps is a sane clip.
#include "platform/audio/audio_files.h"
#include "platform/core/log.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (ct::log::setConsoleEnabled(false), true);
  (void)quiet;
  ct::AudioClip c;
  std::string error;
  if (!ct::decodeOgg(data, size, c, error, 5)) {
    if (error.empty() || !c.samples.empty()) std::abort();
    return 0;
  }
  if (c.channels < 1 || c.channels > 2 || c.samples.empty() || c.samples.size() % size_t(c.channels) != 0) std::abort();
  if (c.length() > 5.01) std::abort();
  for (float s : c.samples)
    if (!std::isfinite(s) || s < -1 || s > 1) std::abort();
  return 0;
}
