#pragma once
// The player's hands on the animals, and the walk cycle's pace.
//
// Picking up: when the kit takes an object tagged "Dog", "Dog2", "Dog3", "Dog4" or "BlackCat"
// into the hand, that animal's agent gets "IsPicked" true, and false again when it is put down.
// Its navigation agent is switched off while it is carried (a walking agent would pull the body
// back onto the mesh), and back on where it is put down unless something else had switched it off
// before (the tub proximity of Tobby). Any pick-up at all, with the level 8 director live and Inky's
// water, Luna's food and Blaze's food done, moves level 8 on to taking Inky to the bathroom.
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/fpkit/fpkit.h"
#include "platform/nav/nav.h"

namespace game {

class AnimalPickUp : public ct::Component {
 public:
  static inline ct::Ref<AnimalPickUp> instance;

  // Unset: InteractionManager::instance at start.
  ct::Ref<ct::InteractionManager> interaction;

  void PickedUp(ct::GameObject& obj);
  void PutDown(ct::GameObject& obj);
  // The level 8 guidance row for "picks up any object".
  static constexpr int kLevel8PickUpStep = 11;

  void start() override;
  void onDestroy() override;

 private:
  ct::Ref<ct::InteractionManager> bound_;
  int pickListener_ = -1, dropListener_ = -1;
  ct::Ref<ct::NavAgent> carriedAgent_;
  bool agentWasOn_ = false;
};

// Writes the animator's float "Pace" from the navigation agent's speed, so the walk cycle keeps
// step with the legs' ground speed (1 at `stride` metres per second).
class AnimalGait : public ct::Component {
 public:
  float stride = 1.2f;
  void update() override;

 private:
  ct::Ref<ct::NavAgent> agent_;
  ct::Ref<ct::Animator> animator_;
  bool looked_ = false;
};

}  // namespace game
