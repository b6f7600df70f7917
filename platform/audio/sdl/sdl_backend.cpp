/*
 * Plays voices through SDL_mixer, one mixer channel per voice. startVoice() converts the clip to
 * the device's format, or reuses an earlier conversion, takes a free channel and records the
 * pairing in channelOf_ and voiceOn_, which must change together. The other voice calls look the
 * channel up by id and do nothing when there is none. openSdlAudio() falls back to the silent back
 * end if the device cannot be opened.
 */
#include "platform/audio/sdl/sdl_backend.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace ct {

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(const SdlAudioOptions& o, std::string& error) {
  // The hint has to be set before the audio subsystem starts, since SDL picks its driver then.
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
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  Uint16 fmt = 0;
  Mix_QuerySpec(&b->freq_, &fmt, &b->chans_);
  Mix_AllocateChannels(o.mixChannels);
  return b;
}

// Channels are halted before their chunks are freed, and the device closes before the subsystem
// that open() started is shut down.
SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::chunkFor(const ClipPtr& clip) {
  auto it = chunks_.find(clip.get());
  // The cache is keyed by address, so the weak reference must also be alive for a hit to count.
  if (it != chunks_.end() && !it->second.clip.expired()) return it->second.chunk;
  if (it != chunks_.end()) {  // a dead clip's address was reused
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  Converted c;
  c.clip = clip;
  const auto& s = clip->samples;
  // Source samples per output frame: a 22050 Hz clip on a 44100 Hz device gives 0.5, so frame 3
  // reads halfway between samples 1 and 2.
  const double step = double(clip->sampleRate) / std::max(1, freq_);
  const size_t frames = s.empty() ? 0 : static_cast<size_t>(double(s.size()) / step);
  // An empty clip still gets one silent frame, so the chunk never points at an empty buffer.
  c.pcm.resize(std::max<size_t>(frames, 1) * static_cast<size_t>(chans_), 0);
  for (size_t f = 0; f < frames; ++f) {
    // Linear resampling covers a device that runs at another rate.
    double x = double(f) * step;
    size_t i = static_cast<size_t>(x);
    double t = x - double(i);
    double a = s[std::min(i, s.size() - 1)], b = s[std::min(i + 1, s.size() - 1)];
    double v = std::clamp(a + (b - a) * t, -1.0, 1.0);
    auto q = static_cast<int16_t>(std::lround(v * 32767.0));
    for (int ch = 0; ch < chans_; ++ch) c.pcm[f * static_cast<size_t>(chans_) + static_cast<size_t>(ch)] = q;
  }
  // The chunk borrows the pcm memory instead of copying it, so pcm must live as long as the chunk.
  // Moving c into the map keeps the same heap buffer.
  c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                              static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
  Mix_Chunk* out = c.chunk;
  chunks_.emplace(clip.get(), std::move(c));
  return out;
}

// Gain 1 is SDL_mixer's full volume, 128, and 0.5 gives 64; gains above 1 get no louder.
static int mixVolume(float gain) { return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

void SdlMixerBackend::startVoice(VoiceId id, const ClipPtr& clip, bool loop, float gain) {
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0) {
    log::debug("no free audio channel for '{}'", clip->name);
    return;
  }
  // A channel keeps the volume of its previous voice, so it is set on each start.
  Mix_Volume(ch, mixVolume(gain));
  // The channel may have belonged to a voice that already ended by itself.
  auto prev = voiceOn_.find(ch);
  // Without this, a late stopVoice() for the old id would halt the new voice.
  if (prev != voiceOn_.end()) channelOf_.erase(prev->second);
  voiceOn_[ch] = id;
  channelOf_[id] = ch;
}

int SdlMixerBackend::channelOf(VoiceId id) const {
  auto it = channelOf_.find(id);
  return it == channelOf_.end() ? -1 : it->second;
}

void SdlMixerBackend::stopVoice(VoiceId id) {
  int ch = channelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelOf_.erase(id);
  voiceOn_.erase(ch);
}

void SdlMixerBackend::setGain(VoiceId id, float gain) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_Volume(ch, mixVolume(gain));
}

void SdlMixerBackend::pauseVoice(VoiceId id, bool paused) {
  int ch = channelOf(id);
  if (ch < 0) return;
  if (paused)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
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
