#pragma once
// The shelter's animals in their cages and stable, with their agents, markers, the care volumes
// that notice what the player does for them, the bath countdowns and food and water to carry.
// One group under the shelter environment, shared by every shelter level; a level without
// animals hides it with AnimalsOnLevel on its root.
#include "content/gameplay/parts.h"
#include "platform/core/engine.h"

#include <array>
#include <vector>

namespace game::gameplay {

struct AnimalHudRefs {
  ct::GameObject* player = nullptr;  // what the animals follow on the walking track
  ct::GameObject* touchJoystick = nullptr;
  ct::GameObject* touchRun = nullptr;
  ct::GameObject* touchJump = nullptr;
  ct::GameObject* touchInteract = nullptr;
  ct::GameObject* objectivesButton = nullptr;
};

struct ShelterAnimals {
  ct::GameObject* root = nullptr;  // "ShelterAnimals"
  ct::GameObject *tobby = nullptr, *inky = nullptr, *daisy = nullptr, *akiro = nullptr, *luna = nullptr,
                 *blaze = nullptr;
  ct::GameObject* volumes = nullptr;   // every care volume
  ct::GameObject* servings = nullptr;  // food and water the player carries to the bowls
  std::array<ct::GameObject*, 4> bathTimers{};  // Tobby's, Inky's, Daisy's and Akiro's countdown
  ct::GameObject* ball = nullptr;
  ct::Vec3 tubTop{0.f};
};

ShelterAnimals buildShelterAnimals(ct::GameObject& shelterEnvironment, const Grounds& g, const AnimalHudRefs& hud);

}  // namespace game::gameplay

namespace game {

// On a level root: while the level runs, the shared animals group is shown (or hidden), and the
// animals in `Hidden` are kept out of sight (a level that has not met them yet, or shows them
// later, as the computer's take-ins do).
class AnimalsOnLevel : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Animals;
  bool shown = false;
  std::vector<ct::Ref<ct::GameObject>> Hidden;
  void onEnable() override;
};

}  // namespace game
