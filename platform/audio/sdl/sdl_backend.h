#pragma once
// The window build's back end: effects on SDL_mixer channels (decoded once, converted to the
// device's format on first use), music streamed from its file on SDL_mixer's music stream.
#include "platform/audio/audio.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ct {

struct SdlAudioOptions {
  std::string driver;  // SDL audio driver ("dummy", "pulseaudio"...); empty: SDL's own choice
  int frequency = 44100;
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
  void setPosition(VoiceId id, float angleDeg, float distance) override;

  int frequency() const { return freq_; }
  // Frames the device has been handed since it opened (what a file driver has written).
  uint64_t mixedFrames() const;
  VoiceId musicVoice() const { return musicVoice_; }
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
  Mix_Music* musicFor(const ClipPtr& clip);
  void startMusic(VoiceId id, const ClipPtr& clip, bool loop, float gain);
  static void countMixed(void* self, uint8_t* stream, int len);

  int freq_ = 0, chans_ = 0;
  std::atomic<uint64_t> mixedBytes_{0};
  // One piece of music sounds at a time: a new one takes the stream over.
  std::map<std::string, Mix_Music*> music_;
  VoiceId musicVoice_ = 0;
  Mix_Music* playingMusic_ = nullptr;
  std::map<const AudioClip*, Converted> chunks_;
  std::map<VoiceId, int> channelOf_;
  std::map<int, VoiceId> voiceOn_;  // channel -> the voice that last started on it
};

// Opens the audio device. When there is none (or it fails to open) the result is the null back end
// and one log line says why, so the game runs silent instead of failing.
std::unique_ptr<AudioBackend> openSdlAudio(const SdlAudioOptions& options = {});

}  // namespace ct
