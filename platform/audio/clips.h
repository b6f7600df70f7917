#pragma once
// The game's sounds, synthesized once at start-up (the game ships no audio files).
#include "platform/audio/audio.h"

#include <string>
#include <string_view>
#include <vector>

namespace ct {

class ClipLibrary {
 public:
  // Synthesizes every standard clip. Deterministic: the same samples on every run.
  ClipLibrary();
  // The process-wide library, made on first use (clips are immutable, so sharing is safe).
  static const ClipLibrary& shared();

  // Null (and a log line) for an unknown name.
  ClipPtr get(std::string_view name) const;
  bool has(std::string_view name) const;
  const std::vector<ClipPtr>& all() const { return clips_; }
  // Names every library holds, in synthesis order.
  static const std::vector<std::string>& standardNames();
  // Wall time the synthesis took, for the start-up log.
  double synthesisSeconds() const { return synthSeconds_; }

  static constexpr int kSampleRate = 22050;

 private:
  std::vector<ClipPtr> clips_;
  double synthSeconds_ = 0;
};

}  // namespace ct
