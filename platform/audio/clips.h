#pragma once
// The game's sounds: the music and effects shipped in the data folder's audio/, read once at
// start-up (music is streamed from its file), and a few small clips synthesized here.
#include "platform/audio/audio.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

class ClipLibrary {
 public:
  // Every standard clip: from `audioDir` when it is given (a file that is missing or damaged
  // gives a silent clip and one log line), synthesized otherwise. Deterministic.
  explicit ClipLibrary(const std::filesystem::path& audioDir = {});
  // The process-wide library, made on first use (clips are immutable, so sharing is safe).
  static const ClipLibrary& shared();
  // Where shared() reads the shipped files; set once before its first use. Unset, shared()
  // synthesizes everything (tests of game logic need no files).
  static void useAudioFolder(std::filesystem::path dir);
  // The file a clip is read from, relative to the audio folder; empty for a synthesized one.
  static std::string fileOf(std::string_view name);
  static bool streamed(std::string_view name);

  // Null (and a log line) for an unknown name.
  ClipPtr get(std::string_view name) const;
  bool has(std::string_view name) const;
  const std::vector<ClipPtr>& all() const { return clips_; }
  // Names every library holds, in synthesis order.
  static const std::vector<std::string>& standardNames();
  // Wall time the synthesis and loading took, for the start-up log.
  double synthesisSeconds() const { return synthSeconds_; }
  bool fromFiles() const { return fromFiles_; }

  static constexpr int kSampleRate = 22050;

 private:
  std::vector<ClipPtr> clips_;
  double synthSeconds_ = 0;
  bool fromFiles_ = false;
};

}  // namespace ct
