#pragma once
// Audio sources, the global listener, the mixer and the system that plays them through a back end.
// Playback positions are kept here, on unscaled frame time, so headless runs and tests see the same
// starts and ends a window build hears.
#include "platform/core/engine.h"
#include "platform/core/math.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

struct AudioClip {
  std::string name;
  std::vector<float> samples;  // -1..1, channels interleaved
  int sampleRate = 22050;
  int channels = 1;
  // A long piece is not held in memory: the back end streams it from this file, and its length
  // comes from the file's header.
  std::string streamFile;
  double streamSeconds = 0;
  double length() const {
    if (!streamFile.empty()) return streamSeconds;
    return sampleRate > 0 && channels > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
  }
};
using ClipPtr = std::shared_ptr<AudioClip>;

// Named parameters in decibels (-80 .. 20, like a mixing desk). Only exposed names can be set.
class AudioMixer {
 public:
  static constexpr float kMinDb = -80.f, kMaxDb = 20.f;
  static std::shared_ptr<AudioMixer> create(std::string name, const std::vector<std::string>& exposed);

  std::string name;
  void expose(const std::string& param, float db = 0.f);
  // False (and a log line) when the parameter is not exposed; values are clamped to the range.
  bool setFloat(std::string_view param, float db);
  bool getFloat(std::string_view param, float& out) const;
  // Linear gain of a group: 1 for an unknown or empty name, 0 at -80 dB.
  float gain(std::string_view param) const;
  static float dbToGain(float db);

 private:
  std::map<std::string, float, std::less<>> params_;
};
using MixerPtr = std::shared_ptr<AudioMixer>;

class AudioSource : public Component {
 public:
  ClipPtr clip;
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  bool playOnAwake = true;  // plays whenever the source is enabled
  bool mute = false;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  // Mixer parameter that scales this source ("Music", "BG_Sound"); the engine's default mixer
  // when `mixer` is unset.
  std::string mixerGroup;
  MixerPtr mixer;
  // 0: heard the same wherever the listener is; 1: comes from where its object stands, panned by
  // the direction and fading with distance, gone quiet by `maxDistance` metres.
  float spatialBlend = 0.f;
  float maxDistance = 25.f;

  void play();  // from the start (restarts a playing clip)
  void stop();  // also ends its one-shots
  void pause();
  void unPause();
  // An extra voice of `c` over whatever plays; it ends by itself.
  void playOneShot(const ClipPtr& c, float volumeScale = 1.f);
  bool isPlaying() const;  // main voice playing (not paused) or a one-shot still sounding
  bool isPaused() const { return pb_.paused; }
  double time() const;     // seconds into the main voice's clip
  void setTime(double t);
  // What the back end is told: volume x listener volume (unless ignored) x mixer group gain.
  float effectiveGain() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  // Playback state; a template copy starts silent.
  struct Playback {
    uint64_t voice = 0;  // main voice, 0 when none
    bool paused = false;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) = delete;
  };
  Playback pb_;
};

// The global listener. State lives with the engine's audio system.
struct AudioListener {
  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool paused);
};

using VoiceId = uint64_t;

// Where sound is actually made. Gains are linear; the system tells the back end every change.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual void startVoice(VoiceId id, const ClipPtr& clip, bool loop, float gain) = 0;
  virtual void stopVoice(VoiceId id) = 0;
  virtual void setGain(VoiceId id, float gain) = 0;
  virtual void pauseVoice(VoiceId id, bool paused) = 0;
  // Where a voice is heard from: degrees clockwise from straight ahead (90 = right), and how far
  // (0 = at the listener, 1 = at its source's maximum distance).
  virtual void setPosition(VoiceId id, float angleDeg, float distance) {
    (void)id, (void)angleDeg, (void)distance;
  }
  virtual void endFrame() {}
};

// Makes no sound; counts calls so tests can check what reached the back end.
class NullAudioBackend : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  void startVoice(VoiceId id, const ClipPtr& clip, bool loop, float gain) override;
  void stopVoice(VoiceId id) override;
  void setGain(VoiceId id, float gain) override { gains[id] = gain; }
  void pauseVoice(VoiceId id, bool paused) override { pausedVoices[id] = paused; }
  void setPosition(VoiceId id, float angleDeg, float distance) override { positions[id] = {angleDeg, distance}; }

  int starts = 0, stops = 0;
  std::map<VoiceId, std::pair<float, float>> positions;  // last angle and distance per voice
  std::map<VoiceId, float> gains;        // last gain per voice
  std::map<VoiceId, bool> pausedVoices;  // last pause state per voice
};

// One played sound, as tests and the autoplay read it.
struct PlayRecord {
  std::string clip;
  std::string source;  // the source's object name
  uint64_t startFrame = 0;
  std::optional<uint64_t> stopFrame;
  bool oneShot = false;
  bool loop = false;
  bool ended = false;  // reached the clip's end by itself
};

class AudioSystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Audio; }
  AudioSystem();
  ~AudioSystem() override;

  // Replaces the back end (the null one by default). Voices already playing restart on the new one.
  void setBackend(std::unique_ptr<AudioBackend> b);
  AudioBackend& backend() { return *backend_; }

  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);
  bool listenerPaused() const { return listenerPaused_; }
  void setListenerPaused(bool p);

  // Where the player hears from (the camera), asked once a frame for positioned sources; none
  // set or false returned: positioned sources are heard as if beside the listener.
  std::function<bool(Vec3& position, Vec3& forward, Vec3& right)> listenerPose;

  // The mixer sources fall back to when they name a group but carry none.
  const MixerPtr& defaultMixer() const { return defaultMixer_; }

  const std::deque<PlayRecord>& history() const { return history_; }
  void clearHistory();
  // Records of clip `name` (any source).
  size_t playCount(std::string_view clipName) const;
  const PlayRecord* lastPlayed(std::string_view clipName) const;
  size_t activeVoiceCount() const { return voices_.size(); }

  void endFrame() override;

  // Used by AudioSource.
  VoiceId startVoice(AudioSource& src, const ClipPtr& clip, bool loop, bool oneShot, float scale);
  void stopVoice(VoiceId id);
  void stopVoicesOf(const AudioSource& src);
  bool voicePlaying(VoiceId id) const;
  bool sourceHasVoices(const AudioSource& src) const;
  double voiceTime(VoiceId id) const;
  void setVoiceTime(VoiceId id, double t);
  void setSourcePaused(AudioSource& src, bool paused);

  static constexpr size_t kHistoryLimit = 20000;

 private:
  struct Voice {
    Ref<AudioSource> src;
    const AudioSource* owner;  // identity even after the handle reads null
    ClipPtr clip;
    double pos = 0;
    bool loop = false, oneShot = false, fresh = true, sourcePaused = false;
    bool backendPaused = false;
    float scale = 1, lastGain = -1;
    float lastAngle = -1000, lastDistance = -1;
    uint64_t record = 0;  // sequence number of its history entry
  };
  void finish(VoiceId id, Voice& v, bool ended);
  PlayRecord* record(uint64_t seq);
  float gainOf(const Voice& v) const;
  void place(VoiceId id, Voice& v, bool havePose, const Vec3& pos, const Vec3& fwd, const Vec3& right);
  bool pausedNow(const Voice& v) const;

  std::unique_ptr<AudioBackend> backend_;
  std::map<VoiceId, Voice> voices_;
  VoiceId nextVoice_ = 1;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  MixerPtr defaultMixer_;
  std::deque<PlayRecord> history_;
  uint64_t historyBase_ = 0;  // sequence number of history_.front()
};

}  // namespace ct
