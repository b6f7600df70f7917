/*
 * Components here start a routine or timer, wait, then switch, destroy or play something;
 * EffectsContainer instead makes a copy on request. Those starting from onEnable run again each
 * time they are enabled, those using start run once. Other objects are held by Ref and tested
 * after the wait, as they may be gone by then.
 */
#include "presentation/activation.h"

#include "platform/audio/audio.h"

namespace game {

void AutoActive::onEnable() { startRoutine(run()); }

ct::Routine AutoActive::run() {
  co_await ct::seconds(Delay);
  if (TargetObj) TargetObj->setActive(activeStatus == Status::Active);
}

void SetActiveStatus::onEnable() { startRoutine(run()); }

ct::Routine SetActiveStatus::run() {
  co_await ct::seconds(Delay);
  gameObject().setActive(activeStatus == ActiveStatus::Active);
}

void SetActiveStatusMultiObj::onEnable() { startRoutine(run()); }

ct::Routine SetActiveStatusMultiObj::run() {
  co_await ct::seconds(Delay);
  const bool on = activeStatus == ObjActiveStatus::Active;
  auto objs = Obj;  // switching an object may switch this one off with it
  for (auto& o : objs)
    if (o) o->setActive(on);
}

void ActivateItems::start() { startRoutine(run()); }

ct::Routine ActivateItems::run() {
  co_await ct::seconds(Delay);
  for (size_t i = 0; i < ObjectsToActivate.size(); ++i) {
    // An empty entry is skipped but still takes its Delay: at 0.5 s the third object appears after
    // about 1.5 s either way.
    if (auto* o = ObjectsToActivate[i].get()) o->setActive(true);
    co_await ct::seconds(Delay);
  }
  // Set one Delay after the last object, not together with it.
  finished_ = true;
}

void AutoDestroy::start() { startRoutine(run()); }

ct::Routine AutoDestroy::run() {
  co_await ct::seconds(kSeconds);
  ct::Engine::current().destroy(gameObject());
}

void Destroy::start() {
  ct::Ref<ct::GameObject> self(&gameObject());
  invoke(
      [self] {
        if (self) ct::Engine::current().destroy(*self);
      },
      kSeconds);
}

void Invoke::start() {
  ct::Ref<Invoke> self(this);
  invokeRepeating(
      [self] {
        if (!self) return;
        if (auto* src = self->getComponent<ct::AudioSource>()) src->play();
      },
      kFirst, kEvery);
}

ct::GameObject* EffectsContainer::DroppedFx(const ct::Vec3& position, const ct::Quat& rotation) {
  if (!DropedEffect) return nullptr;
  return &ct::Engine::current().instantiate(*DropedEffect, position, rotation);
}

}  // namespace game
