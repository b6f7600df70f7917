/*
 * Gives the scene its world sounds, played through audio sources that are created as child objects
 * when needed. Footsteps adds up the distance walked, asks its FloorMap which surface lies under
 * the feet and plays the clip footstepClip names for it. AnimalVoice counts down a pseudo-random
 * gap and calls when the player is near enough, while DoorSounds watches a swing door for a change
 * of state and goes through playAt. Clips come from the shared clip library and are tested for
 * first, so a missing one is silent.
 */
#include "shell/world_sounds.h"

#include "platform/audio/clips.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "shell/sounds_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <vector>

namespace game {

namespace {

// The order of the tests decides names that match twice: "WoodFloor" gives "wood" because wood is
// tried before floor. The views returned point at literals, so they outlive the by-value name.
std::string_view surfaceOfMaterial(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name.find("gravel") != std::string::npos) return "gravel";
  if (name.find("grass") != std::string::npos) return "grass";
  if (name.find("wood") != std::string::npos || name.find("straw") != std::string::npos) return "wood";
  if (name.find("tile") != std::string::npos || name.find("floor") != std::string::npos) return "tiles";
  return {};
}

}  // namespace

// Rebuilds the list from shape renderers that have a material but no mesh. Each box is
// axis-aligned and taken from position and scale alone, so a turned floor is treated as if it were
// not turned.
void FloorMap::refresh() {
  floors_.clear();
  auto& engine = ct::Engine::current();
  builtAt_ = engine.frameCount();
  for (ct::MeshRenderer* r : engine.findComponents<ct::MeshRenderer>(true)) {
    if (r->mesh || !r->material) continue;
    const std::string_view surface = surfaceOfMaterial(r->material->name);
    if (surface.empty()) continue;
    const auto& t = r->gameObject().transform();
    const ct::Vec3 size = t.lossyScale() * ct::shapeSize(r->shape);
    if (std::abs(size.y) > 0.8f || std::abs(size.x * size.z) < 1.5f) continue;  // a floor, not a table
    const ct::Vec3 p = t.position();
    const float hx = std::abs(size.x) * 0.5f, hz = std::abs(size.z) * 0.5f;
    floors_.push_back({&r->gameObject(), p.x - hx, p.x + hx, p.z - hz, p.z + hz, p.y + std::abs(size.y) * 0.5f,
                       surface});
  }
}

std::string_view FloorMap::at(const ct::Vec3& feet) {
  // Floors come and go with levels and scene loads: the list is read again every few seconds.
  const uint64_t frame = ct::Engine::current().frameCount();
  // A frame count below builtAt_ means the counter has started again; without that test the
  // unsigned subtraction would wrap.
  if (builtAt_ == kNever || frame < builtAt_ || frame - builtAt_ >= 300) refresh();
  std::string_view best = "tiles";
  float bestTop = -1e9f;
  for (const Floor& f : floors_) {
    if (!f.object || !f.object->activeInHierarchy()) continue;
    if (feet.x < f.minX || feet.x > f.maxX || feet.z < f.minZ || feet.z > f.maxZ) continue;
    // The highest floor not above the feet (a path laid over the grass wins).
    if (f.top <= feet.y + 0.3f && f.top > bestTop) {
      bestTop = f.top;
      best = f.surface;
    }
  }
  return best;
}

namespace {

ct::MixerPtr effectsMixer() { return SoundsManager::instance ? SoundsManager::instance->Audio_Mixer : nullptr; }

// The mixer is read once, here: a source made before the sound manager exists keeps a null mixer.
ct::AudioSource& addSource(ct::GameObject& o, const char* name, float spatial, float reach) {
  auto& s = o.createChild(name).addComponent<ct::AudioSource>();
  s.playOnAwake = false;
  s.mixerGroup = "BG_Sound";
  s.mixer = effectsMixer();
  s.spatialBlend = spatial;
  s.maxDistance = reach;
  return s;
}

}  // namespace

// Scans the scene's renderers on each call because its map is temporary; a caller that asks often
// should keep a FloorMap, as Footsteps does.
std::string_view surfaceUnder(const ct::Vec3& feet) {
  FloorMap map;
  return map.at(feet);
}

std::string footstepClip(std::string_view surface) {
  if (surface == "wood") return "FootstepWood";
  if (surface == "grass") return "FootstepGrass";
  if (surface == "gravel") return "FootstepGravel";
  return "FootstepTiles";
}

void Footsteps::start() { source_ = &addSource(gameObject(), "FootstepSound", 0.f, 10.f); }

void Footsteps::update() {
  const ct::Vec3 p = transform().position();
  const ct::Vec3 d = p - last_;
  // Stored before the early returns below, so a jump counts for one frame and the next distance
  // starts from the new place.
  last_ = p;
  if (!placed_) {
    placed_ = true;
    return;
  }
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // Being moved to a start marker or a seat is not walking, and neither is a fall.
  if (flat > 1.5f || std::abs(d.y) > 0.3f) {
    walked_ = 0;
    return;
  }
  if (auto* fp = getComponent<ct::FirstPersonController>(); fp && !fp->isGrounded()) return;
  walked_ += flat;
  if (walked_ < stride) return;
  // The surplus is dropped: with stride 0.8 and 0.3 walked per frame, the step falls on the third
  // frame at 0.9 and counting restarts from 0.
  walked_ = 0;
  if (!source_ || !source_->isActiveAndEnabled()) return;
  const std::string name = footstepClip(floors_.at(p));
  const auto& lib = ct::ClipLibrary::shared();
  if (lib.has(name)) source_->playOneShot(lib.get(name), volume);
}

void AnimalVoice::start() {
  source_ = &addSource(gameObject(), "Voice", 1.f, hearing + 5.f);
  // Its own sequence, from its clip and name: two dogs do not call in step.
  seq_ = static_cast<uint32_t>(std::hash<std::string>{}(clip + gameObject().name()));
  // Half a gap before the first call: 4 to 9 seconds with the default 8 and 18.
  wait_ = nextGap() * 0.5f;
}

// Advances a linear congruential sequence, whose unsigned overflow is intended. The top 24 bits
// fit a float exactly and give u from 0 up to but not including 1, so u = 0.5 with gaps 8 and 18
// gives 13 seconds. A maxGap below minGap yields minGap.
float AnimalVoice::nextGap() {
  seq_ = seq_ * 1664525u + 1013904223u;
  const float u = float(seq_ >> 8) / float(1u << 24);
  return minGap + u * std::max(0.f, maxGap - minGap);
}

void AnimalVoice::update() {
  wait_ -= static_cast<float>(ct::Time::deltaTime());
  if (wait_ > 0) return;
  // Renewed before the distance test, so a call that falls due out of earshot is skipped, not
  // saved up.
  wait_ = nextGap();
  const auto* player = ct::FirstPersonController::instance.get();
  if (!player) return;
  const ct::Vec3 d = player->transform().position() - transform().position();
  if (d.x * d.x + d.y * d.y + d.z * d.z <= hearing * hearing) speak();
}

void AnimalVoice::speak() {
  if (!source_ || !source_->isActiveAndEnabled()) return;
  const auto& lib = ct::ClipLibrary::shared();
  if (lib.has(clip)) source_->playOneShot(lib.get(clip));
}

AnimalVoice& giveVoice(ct::GameObject& animal, std::string clip) {
  if (!ct::ClipLibrary::shared().has(clip)) ct::log::warn("no voice '{}' for {}", clip, animal.name());
  auto& v = animal.addComponent<AnimalVoice>();
  v.clip = std::move(clip);
  return v;
}

// The first call creates the "WorldSound" child and fixes its reach; later calls on the same
// object reuse it and ignore their own reach.
void playAt(ct::GameObject& at, std::string_view clip, float reach) {
  const auto& lib = ct::ClipLibrary::shared();
  if (!lib.has(clip)) return;
  ct::GameObject* holder = at.findChild("WorldSound");
  auto* src = holder ? holder->getComponent<ct::AudioSource>() : &addSource(at, "WorldSound", 1.f, reach);
  if (src && src->isActiveAndEnabled()) src->playOneShot(lib.get(clip));
}

void DoorSounds::update() {
  auto* door = getComponent<ct::SwingDoor>();
  if (!door) return;
  const bool open = door->isOpening() || door->isFullyOpen();
  // The state it starts in (a door laid open by its level) makes no sound.
  if (known_ && open != wasOpen_) playAt(gameObject(), open ? "DoorOpen" : "DoorClose");
  wasOpen_ = open;
  known_ = true;
}

}  // namespace game
