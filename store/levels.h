#pragma once
// The store's level scripts: the manager-mode controller (purchase flags, delivered goods,
// cutscenes, the instruction popup), the guided tour and its trigger chain, the entrance volume,
// the open/closed sign and the instruction volumes.
#include "platform/core/engine.h"
#include "platform/fpkit/fpkit.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace ct {
class Collider;
}

namespace game {

class ManagerModeLevelController : public ct::Component {
 public:
  static inline ct::Ref<ManagerModeLevelController> instance;

  std::string LevelStartInstruction;
  ct::Ref<ct::GameObject> LaptopIndication;
  ct::Ref<ct::GameObject> RackToActivate;
  ct::Ref<ct::GameObject> RackIndication;
  ct::Ref<ct::GameObject> PurchasedItem;
  ct::Ref<ct::GameObject> InstructionPopup;
  ct::Ref<ct::GameObject> CutSceneComponents, StartCutSceneComponents, RacksPlacementCutSceneComponents;
  int FurnitureToPurchase = 0;
  int ItemToPurchase = 0;
  bool RackPurchased = false;
  bool ItemPurchased = false;
  bool HaveCutSceneInStart = false;

  void ItemRackPurchased();
  void RackAndItemPurchased();
  void PlayCutScene();
  void PlayRackPlacementCutScene();
  void OKInstructionPopup();
  // Laptop catalogue set-ups of the levels that buy on it.
  void LaptopPanelSettings();
  void LaptopPanelSettingsL3();
  void LaptopPanelSettingsL6();

  void start() override;

 private:
  void playCutscene(const ct::Ref<ct::GameObject>& components);
};

// The store's guided tour: three volumes (entrance, cash counter, laptop), each with a popup.
class ManagerModeDemoLevel : public ct::Component {
 public:
  static inline ct::Ref<ManagerModeDemoLevel> instance;
  ct::Ref<ct::GameObject> InstructionPopup;
  ct::Ref<ct::TextLabel> InstructionPopupText;
  int TriggerCounter = 0;
  ct::Ref<ct::GameObject> LaptopDock;

  void CloseInstructionPopup();
  void start() override;
  void refs(ct::SceneRefs& c) override;
};

// One volume of the tour's chain.
class TriggerManagement : public ct::Component {
 public:
  std::string TagToMatch = "Player";
  std::string InstructionString;
  bool HaveNextTrigger = false;
  ct::Ref<ct::GameObject> NextTrigger;
  void onTriggerEnter(ct::Collider& other) override;
};

// Instruction volumes of the manager-mode levels.
class TriggerToShowInstruction : public ct::Component {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

// The store entrance.
class MarketEnterTrigger : public ct::Component {
 public:
  ct::Ref<ct::GameObject> ArrowIndication;
  void onTriggerEnter(ct::Collider& other) override;
};

// One of the market's swinging doors, with the two moves the sign and the basket ask for.
class MarketSwingDoor : public ct::Component {
 public:
  ct::Ref<ct::SwingDoor> door;  // unset: the SwingDoor on this object
  void OpenDoorOnMarketSignInteraction();
  void CloseDoorIfOpen();
  ct::SwingDoor* swing() const;
};

// The open/closed sign (the gameplay manager's OpenClose).
class MarketOpenClose : public ct::Component {
 public:
  ct::Ref<MarketSwingDoor> MarketDoor;
  ct::Ref<ct::GameObject> DoorCollider;
  // The market has just opened: the customers' queue releases its front customer.
  ct::UIEvent<> onMarketOpened;

  void OpenCloseMarket();
};

}  // namespace game
