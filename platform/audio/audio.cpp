/*
 * Turns calls on a source into numbered voices, tracks their positions and pauses, and reports
 * changes to a replaceable back end. A source holds only its main voice's id and a paused flag;
 * the voices themselves, one-shots included, live in the system's map. Starting a voice adds a
 * history record, which the voice later finds again by sequence number. The end-of-frame pass
 * moves positions forward, ends finished voices and sends on only what changed. Gains are
 * recomputed from source, listener and mixer, so a changed volume is heard at the next pass.
 */
#include "platform/audio/audio.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace ct {

// ---------------------------------------------------------------- mixer

std::shared_ptr<AudioMixer> AudioMixer::create(std::string name, const std::vector<std::string>& exposed) {
  auto m = std::make_shared<AudioMixer>();
  m->name = std::move(name);
  for (auto& p : exposed) m->expose(p);
  return m;
}

void AudioMixer::expose(const std::string& param, float db) { params_[param] = std::clamp(db, kMinDb, kMaxDb); }

bool AudioMixer::setFloat(std::string_view param, float db) {
  auto it = params_.find(param);
  if (it == params_.end()) {
    log::warn("audio mixer '{}' has no exposed parameter '{}'", name, param);
    return false;
  }
  // std::clamp would let a NaN through, since comparisons with it are false, so NaN becomes the
  // silent end of the range.
  it->second = std::isnan(db) ? kMinDb : std::clamp(db, kMinDb, kMaxDb);
  return true;
}

bool AudioMixer::getFloat(std::string_view param, float& out) const {
  auto it = params_.find(param);
  if (it == params_.end()) return false;
  out = it->second;
  return true;
}

// 20 dB is a factor of ten: 0 gives 1, 20 gives 10, -20 gives 0.1. The bottom of the range is cut
// to exact zero instead of 0.0001.
float AudioMixer::dbToGain(float db) { return db <= kMinDb ? 0.f : std::pow(10.f, db / 20.f); }

float AudioMixer::gain(std::string_view param) const {
  if (param.empty()) return 1.f;
  auto it = params_.find(param);
  return it == params_.end() ? 1.f : dbToGain(it->second);
}

// ---------------------------------------------------------------- source

static AudioSystem& audio() { return Engine::current().system<AudioSystem>(); }

void AudioSource::play() {
  if (!clip) {
    log::warn("audio source on '{}' has no clip to play", gameObject().name());
    return;
  }
  if (!isActiveAndEnabled()) {
    log::warn("audio source on '{}' is disabled and cannot play", gameObject().name());
    return;
  }
  auto& sys = audio();
  // Only the main voice is replaced; running one-shots go on. The id may belong to a voice that
  // has already ended, which stopVoice ignores because ids are not reused.
  if (pb_.voice) sys.stopVoice(pb_.voice);
  // The flag is cleared before startVoice, which copies it into the new voice; otherwise a restart
  // after pause() would begin paused. Paused one-shots of this source resume here too.
  pb_.paused = false;
  sys.setSourcePaused(*this, false);
  pb_.voice = sys.startVoice(*this, clip, loop, false, 1.f);
}

void AudioSource::stop() {
  // Without an engine there is no audio system to ask, so a late onDisable or onDestroy returns
  // here.
  if (!Engine::exists()) return;
  audio().stopVoicesOf(*this);
  pb_.voice = 0;
  pb_.paused = false;
}

void AudioSource::pause() {
  auto& sys = audio();
  // With nothing sounding the flag stays clear, so a later one-shot does not start paused.
  if (!sys.sourceHasVoices(*this)) return;
  pb_.paused = true;
  sys.setSourcePaused(*this, true);
}

void AudioSource::unPause() {
  if (!pb_.paused) return;
  pb_.paused = false;
  audio().setSourcePaused(*this, false);
}

void AudioSource::playOneShot(const ClipPtr& c, float volumeScale) {
  if (!c) {
    log::warn("audio source on '{}' was given no clip for a one-shot", gameObject().name());
    return;
  }
  if (!isActiveAndEnabled()) {
    log::warn("audio source on '{}' is disabled and cannot play", gameObject().name());
    return;
  }
  audio().startVoice(*this, c, false, true, volumeScale);
}

bool AudioSource::isPlaying() const { return !pb_.paused && audio().sourceHasVoices(*this); }

double AudioSource::time() const { return pb_.voice ? audio().voiceTime(pb_.voice) : 0.0; }

void AudioSource::setTime(double t) {
  if (pb_.voice) audio().setVoiceTime(pb_.voice, t);
}

float AudioSource::effectiveGain() const {
  if (mute) return 0.f;
  auto& sys = audio();
  float g = volume;
  if (!ignoreListenerVolume) g *= sys.listenerVolume();
  const AudioMixer* m = mixer ? mixer.get() : sys.defaultMixer().get();
  if (m) g *= m->gain(mixerGroup);
  // A negative volume becomes silence, and so does NaN, because std::max returns its first
  // argument when the comparison fails.
  return std::max(0.f, g);
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

// ---------------------------------------------------------------- listener

float AudioListener::volume() { return audio().listenerVolume(); }
void AudioListener::setVolume(float v) { audio().setListenerVolume(v); }
bool AudioListener::pause() { return audio().listenerPaused(); }
void AudioListener::setPause(bool paused) { audio().setListenerPaused(paused); }

// ---------------------------------------------------------------- null back end

void NullAudioBackend::startVoice(VoiceId id, const ClipPtr&, bool, float gain) {
  ++starts;
  gains[id] = gain;
  pausedVoices[id] = false;
}

void NullAudioBackend::stopVoice(VoiceId id) {
  ++stops;
  gains.erase(id);
  pausedVoices.erase(id);
}

// ---------------------------------------------------------------- system

AudioSystem::AudioSystem()
    : backend_(std::make_unique<NullAudioBackend>()), defaultMixer_(AudioMixer::create("Default", {})) {}

AudioSystem::~AudioSystem() {
  for (auto& [id, v] : voices_) backend_->stopVoice(id);
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
  if (!b) b = std::make_unique<NullAudioBackend>();
  // The old back end has to drop its voices while it still exists. The ids carry over, so the
  // sources' handles stay valid.
  for (auto& [id, v] : voices_) backend_->stopVoice(id);
  backend_ = std::move(b);
  for (auto& [id, v] : voices_) {
    v.lastGain = gainOf(v);
    backend_->startVoice(id, v.clip, v.loop, v.lastGain);
    v.backendPaused = pausedNow(v);
    if (v.backendPaused) backend_->pauseVoice(id, true);
  }
  log::info("audio back end: {}", backend_->name());
}

void AudioSystem::setListenerVolume(float v) { listenerVolume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
void AudioSystem::setListenerPaused(bool p) { listenerPaused_ = p; }

// Sequence numbers keep counting while the front of the deque is dropped. With base 100 and 50
// entries, 120 is index 20, while 99 and 150 give null.
PlayRecord* AudioSystem::record(uint64_t seq) {
  if (seq < historyBase_ || seq >= historyBase_ + history_.size()) return nullptr;
  return &history_[seq - historyBase_];
}

void AudioSystem::clearHistory() {
  // Moving the base past the cleared entries keeps voices that are still playing from writing
  // their stop into a later record.
  historyBase_ += history_.size();
  history_.clear();
}

size_t AudioSystem::playCount(std::string_view clipName) const {
  return static_cast<size_t>(std::count_if(history_.begin(), history_.end(),
                                           [&](const PlayRecord& r) { return r.clip == clipName; }));
}

const PlayRecord* AudioSystem::lastPlayed(std::string_view clipName) const {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it)
    if (it->clip == clipName) return &*it;
  return nullptr;
}

float AudioSystem::gainOf(const Voice& v) const {
  const AudioSource* s = v.src.get();
  return s ? s->effectiveGain() * v.scale : 0.f;
}

bool AudioSystem::pausedNow(const Voice& v) const {
  const AudioSource* s = v.src.get();
  if (v.sourcePaused) return true;
  return listenerPaused_ && !(s && s->ignoreListenerPause);
}

// `clip` must not be null; play() and playOneShot() check it first.
VoiceId AudioSystem::startVoice(AudioSource& src, const ClipPtr& clip, bool loop, bool oneShot, float scale) {
  VoiceId id = nextVoice_++;
  Voice v;
  v.src.reset(&src);
  v.owner = &src;
  v.clip = clip;
  v.loop = loop;
  v.oneShot = oneShot;
  v.scale = std::max(0.f, scale);
  v.sourcePaused = src.isPaused();

  // --verbose names every sound as it starts.
  log::debug("sound '{}' starts on '{}'{}{}", clip->name, src.gameObject().name(), loop ? " (loop)" : "",
             clip->length() > 0 ? "" : " (silent: its file did not load)");
  PlayRecord r;
  r.clip = clip->name;
  r.source = src.gameObject().name();
  r.startFrame = Engine::current().frameCount();
  r.oneShot = oneShot;
  r.loop = loop;
  if (history_.size() >= kHistoryLimit) {
    history_.pop_front();
    ++historyBase_;
  }
  history_.push_back(std::move(r));
  // Taken after the push, so it names the entry just added. On the first overflow the base is 1
  // and the size 20000, giving 20000, one more than the previous record's 19999.
  v.record = historyBase_ + history_.size() - 1;

  v.lastGain = gainOf(v);
  backend_->startVoice(id, clip, loop, v.lastGain);
  v.backendPaused = pausedNow(v);
  if (v.backendPaused) backend_->pauseVoice(id, true);
  // The voice is moved into the map before placing, as place() stores the last sent angle and
  // distance in it. Map references stay valid when other voices come and go.
  auto& placed = voices_.emplace(id, std::move(v)).first->second;
  // A positioned sound is heard from its place from its first sample.
  if (src.spatialBlend > 0) {
    Vec3 lp{0, 0, 0}, lf{0, 0, 1}, lr{1, 0, 0};
    const bool pose = listenerPose && listenerPose(lp, lf, lr);
    place(id, placed, pose, lp, lf, lr);
  }
  return id;
}

// Leaves the map entry in place: callers erase it afterwards, since two of them are walking the
// map. The record may be gone by now, dropped by the limit or cleared.
void AudioSystem::finish(VoiceId id, Voice& v, bool ended) {
  backend_->stopVoice(id);
  if (PlayRecord* r = record(v.record)) {
    r->stopFrame = Engine::exists() ? Engine::current().frameCount() : 0;
    r->ended = ended;
  }
}

void AudioSystem::stopVoice(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  finish(id, it->second, false);
  voices_.erase(it);
}

void AudioSystem::stopVoicesOf(const AudioSource& src) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    // Compares the address without dereferencing it, so voices are matched even if the handle
    // already reads null.
    if (it->second.owner == &src) {
      finish(it->first, it->second, false);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

bool AudioSystem::voicePlaying(VoiceId id) const { return voices_.count(id) != 0; }

bool AudioSystem::sourceHasVoices(const AudioSource& src) const {
  for (auto& [id, v] : voices_)
    if (v.owner == &src) return true;
  return false;
}

double AudioSystem::voiceTime(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0.0 : it->second.pos;
}

void AudioSystem::setVoiceTime(VoiceId id, double t) {
  auto it = voices_.find(id);
  if (it != voices_.end()) it->second.pos = std::clamp(t, 0.0, it->second.clip->length());
}

void AudioSystem::setSourcePaused(AudioSource& src, bool paused) {
  for (auto& [id, v] : voices_)
    if (v.owner == &src) v.sourcePaused = paused;
  // The back end hears about it at once so a pause lands in the same frame.
  for (auto& [id, v] : voices_) {
    bool p = pausedNow(v);
    if (v.owner == &src && p != v.backendPaused) {
      v.backendPaused = p;
      backend_->pauseVoice(id, p);
    }
  }
}

// Needs a voice whose source is alive, which both callers ensure. Height counts toward distance
// but not angle. With the listener at the origin, facing +z with +x to its right, a source at (5,
// 0, 0) gives atan2(5, 0) = 90 degrees; with maxDistance 25 and full blend the distance is 0.2,
// with blend 0.5 it is 0.1.
void AudioSystem::place(VoiceId id, Voice& v, bool havePose, const Vec3& pos, const Vec3& fwd, const Vec3& right) {
  const AudioSource* s = v.src.get();
  float angle = 0, distance = 0;
  if (havePose) {
    Vec3 rel = s->gameObject().transform().position() - pos;
    const float ahead = rel.x * fwd.x + rel.z * fwd.z, side = rel.x * right.x + rel.z * right.z;
    const float len = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    // Straight above or below the listener reads as ahead.
    angle = (ahead == 0 && side == 0) ? 0.f : std::atan2(side, ahead) * 57.29578f;
    if (angle < 0) angle += 360.f;
    distance = std::clamp(len / std::max(0.1f, s->maxDistance), 0.f, 1.f) * std::clamp(s->spatialBlend, 0.f, 1.f);
  }
  // Small moves are not sent. The starting values -1000 and -1 lie outside the real ranges, so a
  // voice's first placement gets through.
  if (std::abs(angle - v.lastAngle) < 1.f && std::abs(distance - v.lastDistance) < 0.004f) return;
  v.lastAngle = angle;
  v.lastDistance = distance;
  backend_->setPosition(id, angle, distance);
}

void AudioSystem::endFrame() {
  const double dt = Engine::current().unscaledDeltaTime();
  Vec3 lp{0, 0, 0}, lf{0, 0, 1}, lr{1, 0, 0};
  bool pose = false, asked = false;
  for (auto it = voices_.begin(); it != voices_.end();) {
    VoiceId id = it->first;
    Voice& v = it->second;
    const AudioSource* s = v.src.get();
    if (!s) {  // the source went away without stopping
      finish(id, v, false);
      it = voices_.erase(it);
      continue;
    }
    bool paused = pausedNow(v);
    if (paused != v.backendPaused) {
      v.backendPaused = paused;
      backend_->pauseVoice(id, paused);
    }
    // A voice started this frame is heard from now on; it advances from the next frame.
    if (!paused && !v.fresh) v.pos += dt * std::max(0.f, s->pitch);
    v.fresh = false;
    double len = v.clip->length();
    // A 2 s loop at 2.05 s wraps to 0.05 s. A clip of length 0 ends at its first pass, looping or
    // not, because fmod by zero has no value.
    if (v.pos >= len) {
      if (v.loop && len > 0) {
        v.pos = std::fmod(v.pos, len);
      } else {
        finish(id, v, true);
        it = voices_.erase(it);
        continue;
      }
    }
    float g = gainOf(v);
    if (g != v.lastGain) {
      v.lastGain = g;
      backend_->setGain(id, g);
    }
    if (s->spatialBlend > 0) {
      if (!asked) {
        asked = true;
        pose = listenerPose && listenerPose(lp, lf, lr);
      }
      place(id, v, pose, lp, lf, lr);
    }
    ++it;
  }
  backend_->endFrame();
}

}  // namespace ct
