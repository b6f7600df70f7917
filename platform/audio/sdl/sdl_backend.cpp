/*
 * Plays effects on mixer channels and one piece of music on the separate music stream, and picks
 * the path by whether a clip names a stream file. Effects are converted once to 16-bit samples at
 * the device's rate and cached, while music handles are cached by path. Two maps tie voice ids to
 * channels in both directions and have to change together. Later calls on an id go to the music
 * stream if it owns that, otherwise to its channel, and do nothing when it has neither.
 */
#include "platform/audio/sdl/sdl_backend.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace ct {

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(const SdlAudioOptions& o, std::string& error) {
  // SDL picks its driver during the subsystem init, so the hint has to be set before it.
  if (!o.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, o.driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts for the device, so the chunks stay 16-bit.
  if (Mix_OpenAudioDevice(o.frequency, AUDIO_S16SYS, o.channels, o.chunkSize, nullptr, 0) < 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log::warn("audio: no Ogg Vorbis in SDL_mixer ({}); no music", Mix_GetError());
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  Uint16 fmt = 0;
  Mix_QuerySpec(&b->freq_, &fmt, &b->chans_);
  Mix_AllocateChannels(o.mixChannels);
  // The callback keeps a raw pointer to the object, which stays valid when the unique_ptr is moved
  // to the caller. The destructor unregisters it first.
  Mix_SetPostMix(&SdlMixerBackend::countMixed, b.get());
  return b;
}

// Runs on SDL's audio thread, which is why the counter is atomic.
void SdlMixerBackend::countMixed(void* self, uint8_t*, int len) {
  static_cast<SdlMixerBackend*>(self)->mixedBytes_ += static_cast<uint64_t>(len);
}

uint64_t SdlMixerBackend::mixedFrames() const {
  // Two bytes per sample and channel: 4096 bytes in stereo are 1024 frames.
  return mixedBytes_.load() / (sizeof(int16_t) * static_cast<uint64_t>(std::max(1, chans_)));
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [k, m] : music_) Mix_FreeMusic(m);
  music_.clear();
  // Chunks go before the map is cleared, because they point into the pcm buffers the map owns.
  for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_Quit();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A gain of 0.5 gives 64 of 128; gains above 1 stay at full volume.
static int mixVolume(float gain) { return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

Mix_Chunk* SdlMixerBackend::chunkFor(const ClipPtr& clip) {
  auto it = chunks_.find(clip.get());
  // The cache is keyed by address and does not keep the clip alive, so a hit counts only while the
  // weak pointer still holds.
  if (it != chunks_.end() && !it->second.clip.expired()) return it->second.chunk;
  if (it != chunks_.end()) {  // a dead clip's address was reused
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  Converted c;
  c.clip = clip;
  const auto& s = clip->samples;
  const size_t inCh = static_cast<size_t>(std::max(1, clip->channels));
  const size_t inFrames = s.size() / inCh;
  // Input frames per output frame: a 22050 Hz clip on a 44100 Hz device gives 0.5, so 100 frames
  // become 200.
  const double step = double(clip->sampleRate) / std::max(1, freq_);
  const size_t frames = inFrames == 0 ? 0 : static_cast<size_t>(double(inFrames) / step);
  const size_t outCh = static_cast<size_t>(chans_);
  // At least one silent frame, so the chunk always has a buffer to point at.
  c.pcm.resize(std::max<size_t>(frames, 1) * outCh, 0);
  // Clamping repeats the last frame past the end and feeds a mono clip to both stereo sides.
  auto at = [&](size_t frame, size_t ch) { return double(s[std::min(frame, inFrames - 1) * inCh + std::min(ch, inCh - 1)]); };
  for (size_t f = 0; f < frames; ++f) {
    // Linear resampling covers a device that runs at another rate.
    double x = double(f) * step;
    // With a step of 0.5, output frame 3 falls at 1.5, halfway between input frames 1 and 2.
    size_t i = static_cast<size_t>(x);
    double t = x - double(i);
    for (size_t ch = 0; ch < outCh; ++ch) {
      double v = std::clamp(at(i, ch) + (at(i + 1, ch) - at(i, ch)) * t, -1.0, 1.0);
      c.pcm[f * outCh + ch] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
  }
  c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                              static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
  Mix_Chunk* out = c.chunk;
  // The chunk uses the pcm memory without copying it; moving the vector keeps that buffer in
  // place.
  chunks_.emplace(clip.get(), std::move(c));
  return out;
}

Mix_Music* SdlMixerBackend::musicFor(const ClipPtr& clip) {
  auto it = music_.find(clip->streamFile);
  if (it != music_.end()) return it->second;
  Mix_Music* m = Mix_LoadMUS(clip->streamFile.c_str());
  // Logged once: a file that fails stays failed for the run.
  if (!m) log::warn("audio: cannot stream {} ({}); '{}' plays silence", clip->streamFile, Mix_GetError(), clip->name);
  // Null is stored too, which is what stops a second attempt.
  music_.emplace(clip->streamFile, m);
  return m;
}

void SdlMixerBackend::startMusic(VoiceId id, const ClipPtr& clip, bool loop, float gain) {
  Mix_Music* m = musicFor(clip);
  if (!m) return;
  // The piece already sounding, asked for again by another source (the menu's music carrier on
  // every page): it carries on under its new owner instead of starting over.
  if (musicVoice_ != 0 && m == playingMusic_ && Mix_PlayingMusic() && !Mix_PausedMusic()) {
    // From here a stop for the former owner's id no longer matches, so it cannot cut the music.
    musicVoice_ = id;
    Mix_VolumeMusic(mixVolume(gain));
    return;
  }
  // Music counts plays, so 1 means once; the channel call for effects counts repeats, so there 0
  // means once.
  if (Mix_PlayMusic(m, loop ? -1 : 1) < 0) {
    log::debug("audio: '{}' did not start ({})", clip->name, Mix_GetError());
    return;
  }
  Mix_VolumeMusic(mixVolume(gain));
  musicVoice_ = id;
  playingMusic_ = m;
}

void SdlMixerBackend::startVoice(VoiceId id, const ClipPtr& clip, bool loop, float gain) {
  if (!clip->streamFile.empty()) {
    startMusic(id, clip, loop, gain);
    return;
  }
  if (clip->samples.empty()) return;  // a clip whose file did not load: silence
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0) {
    log::debug("no free audio channel for '{}'", clip->name);
    return;
  }
  Mix_Volume(ch, mixVolume(gain));
  Mix_SetPosition(ch, 0, 0);  // heard from nowhere in particular until told otherwise
  // The channel may have belonged to a voice that already ended by itself.
  auto prev = voiceOn_.find(ch);
  // If voice 7 ended on channel 3 and voice 9 starts there, a late stop for 7 would otherwise halt
  // 9.
  if (prev != voiceOn_.end()) channelOf_.erase(prev->second);
  voiceOn_[ch] = id;
  channelOf_[id] = ch;
}

int SdlMixerBackend::channelOf(VoiceId id) const {
  auto it = channelOf_.find(id);
  return it == channelOf_.end() ? -1 : it->second;
}

void SdlMixerBackend::stopVoice(VoiceId id) {
  if (id == musicVoice_) {
    Mix_HaltMusic();
    musicVoice_ = 0;
    playingMusic_ = nullptr;
    return;
  }
  int ch = channelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelOf_.erase(id);
  voiceOn_.erase(ch);
}

void SdlMixerBackend::setGain(VoiceId id, float gain) {
  if (id == musicVoice_) Mix_VolumeMusic(mixVolume(gain));
  int ch = channelOf(id);
  if (ch >= 0) Mix_Volume(ch, mixVolume(gain));
}

void SdlMixerBackend::pauseVoice(VoiceId id, bool paused) {
  if (id == musicVoice_) {
    // A paused piece is not carried over by startMusic: asking for it again plays it from the
    // start.
    if (paused) Mix_PauseMusic();
    else Mix_ResumeMusic();
    return;
  }
  int ch = channelOf(id);
  if (ch < 0) return;
  if (paused)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
}

void SdlMixerBackend::setPosition(VoiceId id, float angleDeg, float distance) {
  int ch = channelOf(id);
  if (ch < 0) return;
  // Negative angles become 0 and 370 becomes 10.
  const auto angle = static_cast<Sint16>(std::lround(std::fmod(std::max(0.f, angleDeg), 360.f)));
  // Distance 0 is nearest and 1 farthest: 0.5 becomes 128, and values outside the range are
  // clamped.
  const auto far = static_cast<Uint8>(std::clamp(std::lround(distance * 255.f), 0L, 255L));
  Mix_SetPosition(ch, angle, far);
}

std::unique_ptr<AudioBackend> openSdlAudio(const SdlAudioOptions& options) {
  std::string error;
  if (auto b = SdlMixerBackend::open(options, error)) {
    log::info("audio device open: {} Hz, {} channels", b->frequency(), b->channels());
    return b;
  }
  log::warn("no audio device ({}); sound is off for this run", error);
  return std::make_unique<NullAudioBackend>();
}

}  // namespace ct
