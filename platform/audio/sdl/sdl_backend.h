#pragma once
// The window build's back end: SDL_mixer channels fed with the synthesized clips.
#include "platform/audio/audio.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace ct {

struct SdlAudioOptions {
  std::string driver;  // SDL audio driver ("dummy", "pulseaudio"...); empty: SDL's own choice
  int frequency = 22050;
  int channels = 2;
  int chunkSize = 1024;
  int mixChannels = 32;  // voices heard at once
};

class SdlMixerBackend : public AudioBackend {
 public:
  // Null with the reason in `error` when the device cannot be opened.
  static std::unique_ptr<SdlMixerBackend> open(const SdlAudioOptions& options, std::string& error);
  ~SdlMixerBackend() override;

  const char* name() const override { return "sdl_mixer"; }
  void startVoice(VoiceId id, const ClipPtr& clip, bool loop, float gain) override;
  void stopVoice(VoiceId id) override;
  void setGain(VoiceId id, float gain) override;
  void pauseVoice(VoiceId id, bool paused) override;

  int frequency() const { return freq_; }
  int channels() const { return chans_; }
  size_t cachedChunks() const { return chunks_.size(); }
  int channelOf(VoiceId id) const;  // -1 when not sounding

 private:
  SdlMixerBackend() = default;
  struct Converted {
    std::weak_ptr<AudioClip> clip;
    std::vector<int16_t> pcm;  // device rate, interleaved
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* chunkFor(const ClipPtr& clip);

  int freq_ = 0, chans_ = 0;
  std::map<const AudioClip*, Converted> chunks_;
  std::map<VoiceId, int> channelOf_;
  std::map<int, VoiceId> voiceOn_;  // channel -> the voice that last started on it
};

// Opens the audio device. When there is none (or it fails to open) the result is the null back end
// and one log line says why, so the game runs silent instead of failing.
std::unique_ptr<AudioBackend> openSdlAudio(const SdlAudioOptions& options = {});

}  // namespace ct
