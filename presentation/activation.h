#pragma once
// Small timers the scene sets up instead of a script per case: switch objects on or off after a
// delay, show a list of objects one after another, remove an object, repeat an ambient sound.
// Every delay is scaled game time, and belongs to its object: hiding the object cancels it.
#include "platform/core/engine.h"

#include <vector>

namespace game {

enum class Status : int32_t { Active = 0, DeActive = 1 };
enum class ActiveStatus : int32_t { Active = 0, DeActive = 1 };
enum class ObjActiveStatus : int32_t { Active = 0, DeActive = 1 };

// Each time its object is shown: after Delay, switches TargetObj on or off.
class AutoActive : public ct::Component {
 public:
  Status activeStatus = Status::Active;
  ct::Ref<ct::GameObject> TargetObj;
  float Delay = 0.f;

  void onEnable() override;
  void refs(ct::SceneRefs& c) override { c.require("TargetObj", TargetObj); }

 private:
  ct::Routine run();
};

// Each time its object is shown: after Delay, switches its own object on or off (a popup that
// closes itself).
class SetActiveStatus : public ct::Component {
 public:
  ActiveStatus activeStatus = ActiveStatus::DeActive;
  float Delay = 0.f;

  void onEnable() override;

 private:
  ct::Routine run();
};

// Each time its object is shown: after Delay, switches every object of Obj on or off.
class SetActiveStatusMultiObj : public ct::Component {
 public:
  ObjActiveStatus activeStatus = ObjActiveStatus::Active;
  float Delay = 0.f;
  std::vector<ct::Ref<ct::GameObject>> Obj;

  void onEnable() override;
  void refs(ct::SceneRefs& c) override {
    for (auto& o : Obj) c.optional(o);
  }

 private:
  ct::Routine run();
};

// Once: shows the objects one after another, Delay apart.
class ActivateItems : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> ObjectsToActivate;
  float Delay = 0.5f;

  void start() override;
  void refs(ct::SceneRefs& c) override {
    for (auto& o : ObjectsToActivate) c.optional(o);
  }
  bool finished() const { return finished_; }

 private:
  ct::Routine run();
  bool finished_ = false;
};

// Once: removes its object 3 s after it first runs.
class AutoDestroy : public ct::Component {
 public:
  static constexpr double kSeconds = 3.0;
  void start() override;

 private:
  ct::Routine run();
};

// Once: removes its object 2 s after it first runs.
class Destroy : public ct::Component {
 public:
  static constexpr double kSeconds = 2.0;
  void start() override;
};

// Once: plays the object's sound after 5 s and then every 15 s.
class Invoke : public ct::Component {
 public:
  static constexpr double kFirst = 5.0, kEvery = 15.0;
  void start() override;
};

// Templates of the small effects other components drop into the world.
class EffectsContainer : public ct::Component {
 public:
  static inline ct::Ref<EffectsContainer> instance;
  ct::Ref<ct::GameObject> DropedEffect;
  ct::Ref<ct::GameObject> ConfettiEffect;

  // A copy of DropedEffect at the given place; null when there is no template.
  ct::GameObject* DroppedFx(const ct::Vec3& position, const ct::Quat& rotation);

  void start() override { instance = this; }
  void refs(ct::SceneRefs& c) override {
    c.require("DropedEffect", DropedEffect);
    c.optional(ConfettiEffect);
  }
};

}  // namespace game
