#pragma once
// Cleaning: the store's first level (sweep every piece of garbage with the broom) and the cat
// cage's four droppings.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <vector>

namespace ct {
class Collider;
}

namespace game {

class Cleaning : public ct::Component {
 public:
  static inline ct::Ref<Cleaning> instance;
  std::vector<ct::Ref<ct::GameObject>> GarbageItems;  // first child of each: its highlight
  int32_t ItemsToClean = 0;
  int32_t ItemsCleaned = 0;
  ct::Ref<ct::GameObject> CutSceneComponents;
  ct::Ref<ct::GameObject> InstructionPopup;
  ct::Ref<ct::GameObject> ControlsInstructionPanel;

  void ActivateParticles();
  void CloseInstructionPopup();
  void OK_ControlInstructionPanel();
  bool completed() const { return iscompleted; }

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  bool iscompleted = false;
};

class Garbage : public ct::Component {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class CatDunkRemoval : public ct::Component {
 public:
  ct::Ref<ct::GameObject> CatShit1, CatShit2, CatShit3, CatShit4;
  ct::Ref<ct::ParticleEffect> CleanParticle1, CleanParticle2, CleanParticle3, CleanParticle4;
  int32_t RemovalCounter = 0;

  void Removal1();
  void Removal2();
  void Removal3();
  void Removal4();
  void update() override;

 private:
  void removal(const ct::Ref<ct::GameObject>& dropping, const ct::Ref<ct::ParticleEffect>& fx);
};

}  // namespace game
