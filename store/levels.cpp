/*
 * Scripts the store's levels: how each starts, what the laptop offers, the cutscenes, the tour,
 * the entrance and the open/closed sign. The level controllers publish themselves through a static
 * instance in start(), so code reaching them from elsewhere checks for null first. Trigger volumes
 * react to the player's tag, show an instruction or popup and switch themselves off so that they
 * act once. Popups and cutscenes take the HUD and controls away, and a later step has to give them
 * back.
 */
#include "store/levels.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "base/keys.h"
#include "store/cleaning.h"
#include "store/common.h"
#include "store/laptop.h"

namespace game {

using store::gm;
using store::levelNumber;

namespace {

// Switches the collider alone, so the object stays visible. An unset reference or an object
// without a collider is ignored.
void colliderOf(const ct::Ref<ct::GameObject>& o, bool on) {
  if (!o) return;
  if (auto* c = o->getComponent<ct::Collider>()) c->setEnabled(on);
}

}  // namespace

// ---------------------------------------------------------------- manager-mode levels

void ManagerModeLevelController::start() {
  // The laptop's set-up routine polls this instance, and carries on once it is set.
  instance = this;
  store::instruction(LevelStartInstruction, false);
  if (auto* g = gm()) colliderOf(g->OpenClose, false);
  if (!HaveCutSceneInStart) store::showHud(true);
  const int l = levelNumber();
  // These set-ups return without effect if the laptop has not started yet.
  // LaptopManager::levelSetup calls them again after its own wait, so either start order ends with
  // the catalogue prepared.
  if (l >= 5 && l <= 7) {
    LaptopPanelSettingsL6();
  } else if (l == 3) {
    LaptopPanelSettingsL3();
  } else if (l == 2) {
    LaptopPanelSettings();
    auto& p = ct::prefs();
    // The flag is stored as soon as the popup is shown, so later starts of level 2 skip it.
    if (p.getInt(keys::LoanPopUpShown) == 0) {
      if (auto* g = gm()) ct::setShown(g->BankLoanPopup, true);
      store::showHud(false);
      store::enableControllerCanvas(false);
      p.setInt(keys::LoanPopUpShown, 1);
    }
  }
  // Comes after the level's own set-up so that the cutscene has the last word on the HUD and the
  // controls.
  if (HaveCutSceneInStart) {
    store::showInteractionHud(false);
    store::showHud(false);
    store::enableControllerCanvas(false);
    ct::setShown(StartCutSceneComponents, true);
    if (auto* g = gm()) ct::setShown(g->PlayerData, false);
    ct::setShown(LaptopIndication, false);
  }
}

void ManagerModeLevelController::LaptopPanelSettings() {
  ct::log::line("Laptop Settings");
  auto* lm = LaptopManager::instance.get();
  if (!lm) return;
  lm->showCategory(1);
  // Lock everything, then open the one entry: the other way round, the rack at index 0 would be
  // locked again.
  LaptopManager::lockEntries(lm->FurnitureItemButtons);
  LaptopManager::lockEntries(lm->ProductsItemButtons);
  LaptopManager::setEntry(lm->FurnitureItemButtons, 0, true, true);
}

void ManagerModeLevelController::LaptopPanelSettingsL3() {
  auto* lm = LaptopManager::instance.get();
  if (!lm) return;
  lm->showCategory(0);
  LaptopManager::lockEntries(lm->FurnitureItemButtons);
  LaptopManager::lockEntries(lm->ProductsItemButtons);
  // Product 2 is the entry that BuyButtonPressed badges on level 3.
  LaptopManager::setEntry(lm->ProductsItemButtons, 2, true, true);
}

// Serves levels 5, 6 and 7 alike, because the rack comes from FurnitureToPurchase and not from a
// fixed index. An index outside the list opens nothing, which leaves the whole catalogue locked.
void ManagerModeLevelController::LaptopPanelSettingsL6() {
  auto* lm = LaptopManager::instance.get();
  if (!lm) return;
  lm->showCategory(1);
  LaptopManager::lockEntries(lm->FurnitureItemButtons);
  LaptopManager::lockEntries(lm->ProductsItemButtons);
  LaptopManager::setEntry(lm->FurnitureItemButtons, FurnitureToPurchase, true, true);
}

void ManagerModeLevelController::ItemRackPurchased() {
  store::instruction("Pick The Purchased Item.", false);
  ct::setShown(LaptopIndication, false);
  ct::setShown(RackToActivate, true);
  ct::setShown(RackIndication, true);
}

void ManagerModeLevelController::RackAndItemPurchased() {
  store::instruction("Pick The Purchased Items.", false);
  ct::setShown(LaptopIndication, false);
  ct::setShown(RackToActivate, true);
  ct::setShown(PurchasedItem, true);
}

// Takes the HUD, the controls, the laptop marker and the depth-only camera away before the
// cutscene plays. None of it is restored here, so whatever ends the cutscene has to do that.
void ManagerModeLevelController::playCutscene(const ct::Ref<ct::GameObject>& components) {
  ct::setShown(LaptopIndication, false);
  store::showInteractionHud(false);
  store::showHud(false);
  store::enableControllerCanvas(false);
  ct::setShown(components, true);
  if (auto* g = gm()) ct::setShown(g->DepthOnlyCamera, false);
  // Separate from the canvas switch above: giving control back takes both enabling the canvas and
  // scaling the buttons to 1, as CloseInstructionPopup does.
  store::scaleMovementButtons(0.f);
}

void ManagerModeLevelController::PlayCutScene() { playCutscene(CutSceneComponents); }
void ManagerModeLevelController::PlayRackPlacementCutScene() { playCutscene(RacksPlacementCutSceneComponents); }

// Closing this popup finishes the level; TriggerToShowInstruction opens it on level 1.
void ManagerModeLevelController::OKInstructionPopup() {
  ct::setShown(InstructionPopup, false);
  if (auto* g = gm()) g->OnLevelComplete();
}

// ---------------------------------------------------------------- the guided tour

void ManagerModeDemoLevel::refs(ct::SceneRefs& c) {
  c.require("InstructionPopup", InstructionPopup);
  c.require("InstructionPopupText", InstructionPopupText);
}

void ManagerModeDemoLevel::start() {
  instance = this;
  ct::setShown(LaptopDock, false);
  if (auto* g = gm()) colliderOf(g->OpenClose, false);
  store::instruction("Go To The Store Entrance", false);
  store::showHud(true);
}

void ManagerModeDemoLevel::CloseInstructionPopup() {
  ct::setShown(InstructionPopup, false);
  // The counter was raised when the volume was entered. After the first and second popups it is 1
  // or 2 and the player walks on; after the third it is 3, and the level completes with the
  // controls still hidden.
  if (TriggerCounter > 2) {
    if (auto* g = gm()) g->OnLevelComplete();
    store::buttonClick();
    return;
  }
  store::enableControllerCanvas(true);
  store::showHud(true);
  store::buttonClick();
  store::scaleMovementButtons(1.f);
}

void TriggerManagement::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag(TagToMatch)) return;
  auto* demo = ManagerModeDemoLevel::instance.get();
  // Leaves before touching anything, so without a running tour the volume stays active and can be
  // entered again.
  if (!demo) return;
  store::scaleMovementButtons(0.f);
  store::enableControllerCanvas(false);
  store::showHud(false);
  if (demo->InstructionPopupText) demo->InstructionPopupText->text = InstructionString;
  ct::setShown(demo->InstructionPopup, true);
  // Counts volumes entered, and the new value picks the next errand: 1 sends the player to the
  // cash counter, 2 to the laptop, 3 sets no new one.
  demo->TriggerCounter += 1;
  if (demo->TriggerCounter == 2) store::instruction("Go To Your Laptop.");
  else if (demo->TriggerCounter == 1) store::instruction("Go To The Cash Counter.");
  // Switched off so that one volume counts once; entering it again would push the counter past 2
  // before the tour is over.
  gameObject().setActive(false);
  if (HaveNextTrigger) ct::setShown(NextTrigger, true);
}

void TriggerToShowInstruction::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // Levels other than 1, 3 and 5 fall through and leave the volume active.
  const int l = levelNumber();
  if (l == 1) {
    store::enableControllerCanvas(false);
    store::showHud(false);
    if (auto* m = ManagerModeLevelController::instance.get()) ct::setShown(m->InstructionPopup, true);
    gameObject().setActive(false);
  } else if (l == 3 || l == 5) {
    store::instruction("Pick Up The Items Box");
    gameObject().setActive(false);
  }
}

// ---------------------------------------------------------------- entrance, doors and sign

void MarketEnterTrigger::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  auto* g = gm();
  if (!g) return;
  // Levels above 7 put out the shopping baskets and level 0 starts the cleaning. On levels 1 to 7
  // nothing happens, and the volume and its arrow stay.
  const int l = g->LevelNumber;
  if (l > 7) {
    store::instruction("Pick up The Shopping Basket.");
    gameObject().setActive(false);
    ct::setShown(ArrowIndication, false);
    store::showAll(g->PickableBaskets, true);
  } else if (l == 0) {
    store::instruction("Pick Up The Broom", false);
    gameObject().setActive(false);
    ct::setShown(ArrowIndication, false);
    if (auto* c = Cleaning::instance.get()) ct::setShown(c->InstructionPopup, true);
    store::showHud(false);
    store::enableControllerCanvas(false);
    store::scaleMovementButtons(0.f);
  }
}

// An assigned door wins over the one on this object. The result can be null, so callers test it.
ct::SwingDoor* MarketSwingDoor::swing() const {
  if (door) return door.get();
  return getComponent<ct::SwingDoor>();
}

void MarketSwingDoor::OpenDoorOnMarketSignInteraction() {
  // operate() serves for opening and closing alike, so the state test keeps a repeated call from
  // reversing the door.
  if (auto* d = swing(); d && d->isClosed()) d->operate();
}

void MarketSwingDoor::CloseDoorIfOpen() {
  if (auto* d = swing(); d && d->isFullyOpen()) d->operate();
}

void MarketOpenClose::OpenCloseMarket() {
  auto* g = gm();
  if (!g) return;
  if (!g->MarketOpened) {
    ct::tween::rotateTo(gameObject(), ct::Vec3(0.f), 0.5f);
    // Set before onMarketOpened fires, so its listeners already see the market as open.
    g->MarketOpened = true;
    // With its collider off the sign cannot be hit again, so the closing branch is reached only
    // after something turns the collider back on.
    if (auto* c = getComponent<ct::Collider>()) c->setEnabled(false);
    store::instruction("Sit At The Cash Counter and Wait For Customers", false);
    onMarketOpened.invoke();
    ct::setShown(g->ManagerModeCounterDock, true);
    if (MarketDoor) MarketDoor->OpenDoorOnMarketSignInteraction();
    colliderOf(DoorCollider, false);
  } else {
    ct::tween::rotateTo(gameObject(), ct::Vec3(0.f, -180.f, 0.f), 0.5f);
    if (MarketDoor)
      if (auto* d = MarketDoor->swing()) d->operate();
    g->MarketOpened = false;
  }
}

}  // namespace game
