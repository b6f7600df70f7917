#pragma once
// World props: doors that offer an on-screen open or close button while the player stands by
// them, bodies that end the level when they reach a level volume, hanging chains, tag names.
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

#include <string>
#include <vector>

namespace game {

// A door volume that shows its open button while the player stands in it.
class DoorOpen : public ct::Component {
 public:
  ct::Ref<ct::GameObject> DoorOpenButton;

  void DoorOpenFunc() {}  // the button's binding; the door itself opens elsewhere

  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
  void refs(ct::SceneRefs& c) override { c.require("DoorOpenButton", DoorOpenButton); }
};

// A door volume with an open and a close button; the door object plays "OpenInwards" and
// "CloseInward". The button shown is chosen when the player walks in.
class DoorOpenInside : public ct::Component {
 public:
  ct::Ref<ct::GameObject> AnimeObject;
  ct::Ref<ct::GameObject> Trigger;
  ct::Ref<ct::GameObject> OpenButton, CloseButton;
  bool opened = false;

  void OpenDoor();
  void CloseDoor();

  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
  void refs(ct::SceneRefs& c) override;
};

// The same door for a building's main entrance.
class MainDoorOpen : public DoorOpenInside {};

// On a moving body: entering a "LevelComplete" volume completes the level (at the first level
// the volume is switched off instead); entering a "LevelFail" volume fails it.
class CheckTriggers : public ct::Component {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

// Links its children into a chain: each child's hinge holds the next child's body.
class HingeJointConnection : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> Objects;

  void start() override;
};

// Tag names other components compare with.
class TagManager : public ct::Component {
 public:
  static inline ct::Ref<TagManager> instance;
  std::string Player = "Player";
  std::string PlayerCollider = "PlayerCollider";
  std::string Park = "Park";
  std::string GameOver = "GameOver";

  void start() override { instance = this; }
};

}  // namespace game
