#pragma once
// Sounds that come from the world: the player's footsteps, by what the feet are on, and the
// animals' voices, heard from where each animal stands.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The floors of the scene (flat shapes drawn with a floor material) and what each sounds like.
class FloorMap {
 public:
  // "wood", "tiles", "grass" or "gravel": the highest floor under `feet`; "tiles" off every floor.
  std::string_view at(const ct::Vec3& feet);

 private:
  struct Floor {
    ct::Ref<ct::GameObject> object;
    float minX, maxX, minZ, maxZ, top;
    std::string_view surface;
  };
  void refresh();
  static constexpr uint64_t kNever = ~uint64_t{0};
  std::vector<Floor> floors_;
  uint64_t builtAt_ = kNever;
};

// What a floor sounds like underfoot: "wood", "tiles", "grass" or "gravel", read from the floor's
// material at `feet` (the highest floor under them). Off every floor: "tiles".
std::string_view surfaceUnder(const ct::Vec3& feet);
// The footstep clip for a surface ("FootstepGravel").
std::string footstepClip(std::string_view surface);

// On the player: a step every `stride` metres walked on the ground, each on the surface under it.
class Footsteps : public ct::Component {
 public:
  float stride = 0.8f;
  float volume = 0.55f;
  void start() override;
  void update() override;

 private:
  ct::Ref<ct::AudioSource> source_;
  FloorMap floors_;
  ct::Vec3 last_{0.f};
  bool placed_ = false;
  float walked_ = 0;
};

// On an animal: its own call (`clip`, "BarkTobby"), now and then while the player is within
// `hearing` metres, and at once on speak(). Heard from the animal: panned and fading with distance.
class AnimalVoice : public ct::Component {
 public:
  std::string clip;
  float minGap = 8, maxGap = 18;  // seconds between two calls
  float hearing = 20;
  void start() override;
  void update() override;
  void speak();

 private:
  float nextGap();
  ct::Ref<ct::AudioSource> source_;
  float wait_ = 0;
  uint32_t seq_ = 0;  // its own sequence: the game's random draws stay as they were
};

// Adds the voice to an animal's object; the clip must exist in the clip library.
AnimalVoice& giveVoice(ct::GameObject& animal, std::string clip);

// Plays `clip` once from where `at` stands, panned and fading with distance (a carton opened, a
// door swinging). An unknown clip plays nothing.
void playAt(ct::GameObject& at, std::string_view clip, float reach = 15.f);

// Beside a swing door: a sound as it starts to swing open, another as it starts to swing shut.
class DoorSounds : public ct::Component {
 public:
  void update() override;

 private:
  bool wasOpen_ = false, known_ = false;
};

}  // namespace game
