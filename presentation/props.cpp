/*
 * Reacts to bodies entering trigger volumes and links hinge chains at start. A door volume only
 * shows and hides buttons; OpenDoor and CloseDoor play the animation and set the opened flag that
 * the next entry reads. Level volumes, told apart by tag, report to gameManager::instance and do
 * nothing without one.
 */
#include "presentation/props.h"

#include "platform/anim/animator.h"
#include "shell/game_manager.h"

namespace game {

namespace {
void show(const ct::Ref<ct::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
bool isPlayer(const ct::Collider& c) { return c.gameObject().compareTag("Player"); }
}  // namespace

void DoorOpen::onTriggerEnter(ct::Collider& other) {
  if (isPlayer(other)) show(DoorOpenButton, true);
}

void DoorOpen::onTriggerExit(ct::Collider&) { show(DoorOpenButton, false); }

void DoorOpenInside::onTriggerEnter(ct::Collider& other) {
  if (!isPlayer(other)) return;
  show(opened ? CloseButton : OpenButton, true);
}

void DoorOpenInside::onTriggerExit(ct::Collider&) {
  show(OpenButton, false);
  show(CloseButton, false);
}

void DoorOpenInside::OpenDoor() {
  if (AnimeObject)
    if (auto* a = AnimeObject->getComponent<ct::Animator>()) a->play("OpenInwards");
  // Set even when no animator was found, so the button offered next follows the request and not
  // the animation.
  opened = true;
}

void DoorOpenInside::CloseDoor() {
  if (AnimeObject)
    if (auto* a = AnimeObject->getComponent<ct::Animator>()) a->play("CloseInward");
  opened = false;
}

void DoorOpenInside::refs(ct::SceneRefs& c) {
  c.require("AnimeObject", AnimeObject);
  c.optional(Trigger);
  c.require("OpenButton", OpenButton);
  c.require("CloseButton", CloseButton);
}

void CheckTriggers::onTriggerEnter(ct::Collider& other) {
  auto* gm = gameManager::instance.get();
  if (!gm) return;
  if (other.gameObject().compareTag("LevelComplete")) {
    if (gm->LevelNumber > 0) gm->OnLevelComplete();
    else other.gameObject().setActive(false);
  } else if (other.gameObject().compareTag("LevelFail")) {
    gm->OnLevelFail();
  }
}

void HingeJointConnection::start() {
  Objects.clear();
  for (auto& c : gameObject().children()) Objects.emplace_back(c.get());
  // Works on neighbouring pairs: with three children, hinge 0 takes body 1 and hinge 1 takes body
  // 2, while the last child's hinge is left alone. A next child without a Rigidbody leaves the
  // hinge with a null body.
  for (size_t i = 1; i < Objects.size(); ++i) {
    auto* hinge = Objects[i - 1] ? Objects[i - 1]->getComponent<ct::HingeJoint>() : nullptr;
    auto* body = Objects[i] ? Objects[i]->getComponent<ct::Rigidbody>() : nullptr;
    if (hinge) hinge->connectedBody = body;
  }
}

}  // namespace game
