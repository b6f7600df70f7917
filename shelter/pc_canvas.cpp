/*
 * Runs the shelter computer's screen: page switching, supply purchases, take-ins, adoptions and
 * rewarded videos, plus the desk volume that offers it and the control that turns it off. Many
 * buttons end in a few shared helpers, showPage, confirm and tookIn, which show or hide objects
 * and click. In the level 5 and 6 tours the indicators double as state: TurnOff reads which one is
 * lit to finish level 5 or to send level 6 on to the food rack. Coins go through CoinSystem, and
 * the care levels hear of purchases and adoptions through the care functions.
 */
#include "shelter/pc_canvas.h"

#include "ads/mob_ads_network.h"
#include "base/progress.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "shell/coin_system.h"
#include "shell/game_manager.h"
#include "shelter/care_levels.h"
#include "shelter/objectives.h"
#include "shelter/tour_level5.h"
#include "shelter/tour.h"
#include "shelter/tour_level6.h"

#include <algorithm>

namespace game {

namespace {

// A balance of 15 is enough and 14 is refused. This only gates the purchase; UpdateCoinsOnPurchase
// makes the charge, so the two have to agree.
constexpr int kSupplyPrice = 15;

// The order follows the Supply values, whose number is the index, so a new supply needs its name
// at the same position. The index is not range-checked.
const char* supplyName(int i) {
  static const char* names[] = {"dog food", "dog water", "cat food", "cat water", "horse food", "horse water"};
  return names[i];
}

// Level 5 happens on the screen: its line follows the computer steps, so it never says to go to
// the computer the player is using.
void levelFiveSays(const char* text) {
  auto* d = ObjectHandlingL5::instance.get();
  if (d && d->IndicationText) d->IndicationText->text = text;
}

}  // namespace

void PcCanvas::click() {
  if (gameManager::instance) gameManager::instance->buttonClick();
}

// Published as early as possible: the directors read it in their own start.
void PcCanvas::onCreate() {
  if (!instance) instance = this;
}

void PcCanvas::start() { instance = this; }

void PcCanvas::update() {
  if (CoinsText && CoinSystem::instance) CoinsText->text = std::to_string(CoinSystem::instance->count);
}

void PcCanvas::refs(ct::SceneRefs& c) {
  c.require("Logo", Logo);
  c.require("BuySupplies", BuySupplies);
  c.require("DogSupplies", DogSupplies);
  c.require("CatSupplies", CatSupplies);
  c.require("HorseSupplies", HorseSupplies);
  c.require("AdoptList", AdoptList);
  c.require("InShelterPanel", InShelterPanel);
  c.require("ToBeShelterPanel", ToBeShelterPanel);
  c.require("ToBeAdoptedPanel", ToBeAdoptedPanel);
  c.require("TakenInCat", TakenInCat);
  c.require("TakenInDog", TakenInDog);
  c.require("TakenInHorse", TakenInHorse);
  c.require("DogTakeInBtn", DogTakeInBtn);
  c.require("HorseTakeInBtn", HorseTakeInBtn);
  c.require("PopUpBG", PopUpBG);
  c.require("NotEnoughCoinsPopUp", NotEnoughCoinsPopUp);
  c.require("PermissionForAd", PermissionForAd);
  c.require("CheckInternet", CheckInternet);
  c.require("VideoNotAvailable", VideoNotAvailable);
  c.require("YouAreRewardedPopUp", YouAreRewardedPopUp);
  c.requireAll("DogFood", DogFood);
  c.requireAll("DogWater", DogWater);
  c.requireAll("CatFood", CatFood);
  c.requireAll("CatWater", CatWater);
  c.requireAll("HorseFood", HorseFood);
  c.requireAll("HorseWater", HorseWater);
  // These may stay unset in a scene, so code that looks inside one, as PcScreenControl does, tests
  // it first.
  for (auto* r : {&TobbyToAdopted, &CeasarToAdopted, &DaisyToAdopted, &InShelterTobby, &InShelterCeasar,
                  &InShelterDaisy, &InShelterAkiro, &Tobby, &Ceasar, &AnimalListIndicator, &ToBeShelterIndicator,
                  &CatTakeInIndicator, &DogTakeInIndicator, &HorseTakeInIndicator, &TurnOffIndicator,
                  &SuppliesIndicator, &SuppliesToolTip, &AnimalsListToolTip, &AnimalsSelectionToolTip,
                  &ExitingCanvasToolTip, &ExitingCanvasIndicator, &DogFoodConfirmationPopUp, &CatFoodConfirmationPopUp,
                  &HorseFoodConfirmationPopUp, &DogWaterConfirmationPopUp, &CatWaterConfirmationPopUp,
                  &HorseWaterConfirmationPopUp, &WaterConfirmationPopUp})
    c.optional(*r);
  c.optional(CoinsText);
}

// ---- pages ----

void PcCanvas::showPage(const ct::Ref<ct::GameObject>& show, const ct::Ref<ct::GameObject>& hideA,
                        const ct::Ref<ct::GameObject>& hideB) {
  // The hides come last, so an object passed as both shown and hidden would end up hidden. Callers
  // name the siblings of the page they open.
  setShown(show, true);
  setShown(hideA, false);
  setShown(hideB, false);
  click();
}

// A level 6 director alone is not enough: the tips run only while its Opened is exactly 1.
bool PcCanvas::levelSixTour() { return ObjectHandlingL6::instance && ObjectHandlingL6::instance->Opened == 1; }

void PcCanvas::OpenSupplies() {
  showPage(BuySupplies, AdoptList, Logo);
  if (levelSixTour()) {
    setShown(AnimalsSelectionToolTip, true);
    setShown(SuppliesIndicator, false);
    setShown(SuppliesToolTip, false);
    setShown(AnimalsListToolTip, false);
  }
}

void PcCanvas::animalSuppliesTip() {
  if (!levelSixTour()) return;
  // Opening any of the three animal pages completes this step. The exit indicator lit here is what
  // TurnOff later tests before sending the player to the food rack.
  setShown(AnimalsSelectionToolTip, false);
  setShown(ExitingCanvasToolTip, true);
  setShown(ExitingCanvasIndicator, true);
}

void PcCanvas::OpenDogSupplies() {
  showPage(DogSupplies, CatSupplies, HorseSupplies);
  animalSuppliesTip();
}

void PcCanvas::OpenCatSupplies() {
  showPage(CatSupplies, DogSupplies, HorseSupplies);
  animalSuppliesTip();
}

void PcCanvas::OpenHorseSupplies() {
  showPage(HorseSupplies, CatSupplies, DogSupplies);
  animalSuppliesTip();
}

void PcCanvas::OpenAdoptList() {
  showPage(AdoptList, BuySupplies, Logo);
  // Level 5 moves through its indicators in a fixed order: animal list, to-be-sheltered page, cat,
  // dog, horse, turn-off. Each handler on the way hides its own and lights the next.
  if (ObjectHandlingL5::instance) {
    setShown(AnimalListIndicator, false);
    setShown(ToBeShelterIndicator, true);
    levelFiveSays("Open Take In");
  }
}

void PcCanvas::OpenInShelter() { showPage(InShelterPanel, ToBeAdoptedPanel, ToBeShelterPanel); }

void PcCanvas::OpentoBeShelter() {
  showPage(ToBeShelterPanel, ToBeAdoptedPanel, InShelterPanel);
  if (ObjectHandlingL5::instance) {
    setShown(ToBeShelterIndicator, false);
    setShown(CatTakeInIndicator, true);
    levelFiveSays("Take In Luna");
  }
}

void PcCanvas::OpenToBeAdopted() { showPage(ToBeAdoptedPanel, InShelterPanel, ToBeShelterPanel); }

// ---- purchases ----

void PcCanvas::showConfirmation(const ct::Ref<ct::GameObject>& popup, bool on) {
  setShown(popup, on);
  setShown(PopUpBG, on);
  click();
}

// With three items and the counter at 1, a confirmation moves it to 2 and, if the coins suffice,
// shows items[2], the last one. The next moves it to 3, equal to the size, and it stays there with
// nothing more put out. The popup closes whatever the outcome.
void PcCanvas::confirm(Supply supply, const ct::Ref<ct::GameObject>& popup, int32_t& counter,
                       const std::vector<ct::Ref<ct::GameObject>>& items) {
  setShown(popup, false);
  setShown(PopUpBG, false);
  click();
  // The counter moves on every confirmation, a refused one too; it stops at the end of its rack
  // so it can never point past the last item.
  if (counter < static_cast<int32_t>(items.size())) ++counter;
  // Coins are tested before room on the rack, so a player short of coins gets that popup even when
  // the rack is full.
  if (progress::coins() < kSupplyPrice) {
    if (auto* cs = CoinSystem::instance.get()) {
      setShown(cs->NotEnoughCoins, true);
      setShown(cs->PopUpBG, true);
    }
    return;
  }
  if (counter >= static_cast<int32_t>(items.size())) {
    // The rack is full: nothing to put out, so nothing is charged.
    ct::log::line(std::string("No room left on the rack for ") + supplyName(static_cast<int>(supply)));
    return;
  }
  care::purchased(static_cast<care::Supply>(static_cast<int>(supply)));  // both list the supplies in one order
  setShown(items[static_cast<size_t>(counter)], true);
  if (auto* cs = CoinSystem::instance.get()) cs->UpdateCoinsOnPurchase();
}

void PcCanvas::DogFoodPurchaseConfirmationPopUp() { showConfirmation(DogFoodConfirmationPopUp, true); }
void PcCanvas::CloseDogFoodConfirmationPopUp() { showConfirmation(DogFoodConfirmationPopUp, false); }
// The counter and the item list must belong to the same supply, because confirm uses the one as
// the index into the other. The other five confirmed handlers follow the same pattern.
void PcCanvas::DogFoodPurchaseConfirmed() {
  confirm(Supply::DogFood, DogFoodConfirmationPopUp, DogFoodPurchase, DogFood);
}
void PcCanvas::CatFoodPurchaseConfirmationPopUp() { showConfirmation(CatFoodConfirmationPopUp, true); }
void PcCanvas::CloseCatFoodConfirmationPopUp() { showConfirmation(CatFoodConfirmationPopUp, false); }
void PcCanvas::CatFoodPurchaseConfirmed() {
  confirm(Supply::CatFood, CatFoodConfirmationPopUp, CatFoodPurchase, CatFood);
}
void PcCanvas::HorseFoodPurchaseConfirmationPopUp() { showConfirmation(HorseFoodConfirmationPopUp, true); }
void PcCanvas::CloseHorseFoodConfirmationPopUp() { showConfirmation(HorseFoodConfirmationPopUp, false); }
void PcCanvas::HorseFoodPurchaseConfirmed() {
  confirm(Supply::HorseFood, HorseFoodConfirmationPopUp, HorseFoodPurchase, HorseFood);
}
void PcCanvas::DogWaterPurchaseConfirmationPopUp() { showConfirmation(DogWaterConfirmationPopUp, true); }
void PcCanvas::CloseDogWaterConfirmationPopUp() { showConfirmation(DogWaterConfirmationPopUp, false); }
void PcCanvas::DogWaterPurchaseConfirmed() {
  confirm(Supply::DogWater, DogWaterConfirmationPopUp, DogWaterPurchase, DogWater);
}
void PcCanvas::CatWaterPurchaseConfirmationPopUp() { showConfirmation(CatWaterConfirmationPopUp, true); }
void PcCanvas::CloseCatWaterConfirmationPopUp() { showConfirmation(CatWaterConfirmationPopUp, false); }
void PcCanvas::CatWaterPurchaseConfirmed() {
  confirm(Supply::CatWater, CatWaterConfirmationPopUp, CatWaterPurchase, CatWater);
}
void PcCanvas::HorseWaterPurchaseConfirmationPopUp() { showConfirmation(HorseWaterConfirmationPopUp, true); }
void PcCanvas::CloseHorseWaterConfirmationPopUp() { showConfirmation(HorseWaterConfirmationPopUp, false); }
void PcCanvas::HorseWaterPurchaseConfirmed() {
  confirm(Supply::HorseWater, HorseWaterConfirmationPopUp, HorseWaterPurchase, HorseWater);
}
void PcCanvas::WaterPurchaseConfirmationPopUp() { showConfirmation(WaterConfirmationPopUp, true); }
void PcCanvas::CloseWaterConfirmationPopUp() { showConfirmation(WaterConfirmationPopUp, false); }

// ---- take-ins and adoptions ----

void PcCanvas::tookIn(const ct::Ref<ct::GameObject>& entry) {
  if (auto* cs = CoinSystem::instance.get()) cs->RewardCoinsOnDog();
  setShown(entry, false);
  click();
}

void PcCanvas::CatTookIn() {
  tookIn(TakenInCat);
  if (!ObjectHandlingL5::instance) return;
  setShown(CatTakeInIndicator, false);
  setShown(DogTakeInIndicator, true);
  // Taking in the cat makes the dog's button usable, and the dog does the same for the horse's;
  // this is how level 5 paces the three.
  if (DogTakeInBtn) DogTakeInBtn->interactable = true;
  levelFiveSays("Take In Tobby");
}

void PcCanvas::DogTookIn() {
  tookIn(TakenInDog);
  if (!ObjectHandlingL5::instance) return;
  setShown(DogTakeInIndicator, false);
  setShown(HorseTakeInIndicator, true);
  if (HorseTakeInBtn) HorseTakeInBtn->interactable = true;
  levelFiveSays("Take In Blaze");
}

void PcCanvas::HorseTookIn() {
  tookIn(TakenInHorse);
  if (!ObjectHandlingL5::instance) return;
  setShown(HorseTakeInIndicator, false);
  // TurnOff ends level 5 only while this indicator is lit, so lighting it here makes the horse the
  // last requirement.
  setShown(TurnOffIndicator, true);
  levelFiveSays("Turn Off The Computer");
}

// Records the dog's adoption: its entries go, DogAdoptObjL9 is set with its tick and the reward is
// paid. The screen then changes from the adoption list to the cat's supplies, since level 9 also
// has objectives for the cat's food and water.
void PcCanvas::CeasarAdopted() {
  setShown(Ceasar, false);
  setShown(CeasarToAdopted, false);
  setShown(InShelterCeasar, false);
  if (auto* oh = ObjectivesHandling::instance.get()) ObjectivesHandling::set(oh->DogAdoptObjL9, oh->L9DogTick1);
  if (auto* cs = CoinSystem::instance.get()) cs->RewardCoinsOnDog();
  click();
  setShown(AdoptList, false);
  setShown(BuySupplies, true);
  setShown(CatSupplies, true);
  care::inkyAdopted();
}

// Records the cat's adoption for level 10, setting CatAdoptObjL10 and reporting lunaAdopted. The
// horse's supplies open next because horse food is that level's other objective.
void PcCanvas::TobbyAdopted() {
  setShown(Tobby, false);
  setShown(TobbyToAdopted, false);
  setShown(InShelterTobby, false);
  if (auto* oh = ObjectivesHandling::instance.get()) ObjectivesHandling::set(oh->CatAdoptObjL10, oh->L10CatTick1);
  if (auto* cs = CoinSystem::instance.get()) cs->RewardCoinsOnDog();
  click();
  setShown(AdoptList, false);
  setShown(BuySupplies, true);
  setShown(HorseSupplies, true);
  care::lunaAdopted();
}

// ---- rewarded video ----

void PcCanvas::WatchVideo() {
  setShown(PermissionForAd, true);
  setShown(NotEnoughCoinsPopUp, false);
}

void PcCanvas::WatchVideo_No() {
  setShown(PermissionForAd, false);
  setShown(CheckInternet, false);
  setShown(PopUpBG, false);
  click();
}

void PcCanvas::WatchVideo_yes() {
  click();
  const auto r = ct::Device::reachability();
  if (r == ct::Reachability::ReachableViaCarrierDataNetwork || r == ct::Reachability::ReachableViaLocalAreaNetwork) {
    if (auto* ads = MobAdsNetwork::instance.get()) {
      // The video may end after this canvas is gone, so the callbacks hold a Ref and test it
      // instead of using the plain pointer.
      ct::Ref<PcCanvas> self(this);
      ads->ShowRewardedAd(
          [self] {
            if (self) self->RewardSuccessfull();
          },
          [self] {
            if (self) self->RewardFailed();
          });
    } else {
      RewardFailed();  // no ad manager in this run: nothing can be shown
    }
  } else {
    setShown(CheckInternet, true);
    setShown(PermissionForAd, false);
  }
}

void PcCanvas::RewardSuccessfull() {
  setShown(PermissionForAd, false);
  // The new balance is saved at once, and a running LevelEarnings counts the rise as coins earned.
  if (auto* cs = CoinSystem::instance.get()) {
    cs->count = progress::addCount(cs->count, 20);
    cs->SaveCount();
  }
  setShown(YouAreRewardedPopUp, true);
}

void PcCanvas::RewardFailed() {
  setShown(PermissionForAd, false);
  setShown(VideoNotAvailable, true);
}

void PcCanvas::OK_VideoNotAvailable() {
  setShown(PermissionForAd, false);
  setShown(VideoNotAvailable, false);
  setShown(PopUpBG, false);
  click();
}

void PcCanvas::Ok_CheckInternet() {
  setShown(CheckInternet, false);
  setShown(PopUpBG, false);
  click();
}

void PcCanvas::ok_RewardedPannel() {
  setShown(YouAreRewardedPopUp, false);
  setShown(PopUpBG, false);
  click();
}

void PcCanvas::NoEnoughCoinsClose() {
  setShown(NotEnoughCoinsPopUp, false);
  setShown(PopUpBG, false);
  click();
}

// ---- the computer's power ----

void PcScreenControl::refs(ct::SceneRefs& c) {
  c.require("TouchControlsCanvas", TouchControlsCanvas);
  c.require("ObjectivesCanvas", ObjectivesCanvas);
  c.require("Hud", Hud);
  for (auto& r : L6OnLeaving) c.optional(r);
}

void PcScreenControl::onEnable() {
  // The screen covers everything: no walking, no objectives button, no HUD while it is on.
  touchWas_ = canvasShown(TouchControlsCanvas);
  // TurnOff puts these saved states back, so a HUD or canvas that was already hidden stays hidden
  // afterwards. They must be read before the calls below hide everything, or all three would be
  // recorded as off.
  objectivesWas_ = canvasShown(ObjectivesCanvas);
  hudWas_ = Hud && Hud->activeSelf();
  // Marks the saved states as valid. TurnOff clears it, so a second call does not write old values
  // over later changes.
  captured_ = true;
  if (auto* fp = ct::FirstPersonController::instance.get()) yawWas_ = fp->yaw();
  setCanvasShown(TouchControlsCanvas, false);
  setCanvasShown(ObjectivesCanvas, false);
  setShown(Hud, false);
  auto* pc = PcCanvas::instance.get();
  // A lit animal list indicator means level 5 is still at its first computer step. On a later
  // visit it is dark, and the line of the step already reached is kept.
  if (pc && pc->AnimalListIndicator && pc->AnimalListIndicator->activeSelf()) levelFiveSays("Open The Animals List");
  if (pc && PcCanvas::levelSixTour() && !l6TipsGiven_) {
    // Level 6 walks the player through the supplies pages, starting at the supplies button.
    l6TipsGiven_ = true;
    setShown(pc->SuppliesIndicator, true);
    setShown(pc->SuppliesToolTip, true);
    setShown(pc->AnimalsListToolTip, true);
  }
}

void PcScreenControl::TurnOff() {
  if (gameManager::instance) gameManager::instance->buttonClick();
  gameObject().setActive(false);
  if (captured_) {
    setCanvasShown(TouchControlsCanvas, touchWas_);
    setCanvasShown(ObjectivesCanvas, objectivesWas_);
    setShown(Hud, hudWas_);
    captured_ = false;
    // Back from the screen facing the desk as when sitting down, eyes level, whatever the
    // pointer did meanwhile.
    if (auto* fp = ct::FirstPersonController::instance.get()) fp->setYawPitch(yawWas_, 0.f);
  }
  auto* pc = PcCanvas::instance.get();
  // Past this point only tour progress is handled. The controls are already back, so a missing
  // PcCanvas cannot leave the player without them.
  if (!pc) return;
  // Level 5 ends at the turn-off control once the horse is in (its indicator points here).
  if (ObjectHandlingL5::instance && pc->TurnOffIndicator && pc->TurnOffIndicator->activeSelf()) {
    // Hiding the indicator before ending the level keeps a repeated turn-off from completing it
    // twice.
    setShown(pc->TurnOffIndicator, false);
    if (gameManager::instance) gameManager::instance->OnLevelComplete();
    return;
  }
  // Level 6 goes on to the food rack once the player has seen an animal's supplies.
  if (auto* l6 = ObjectHandlingL6::instance.get();
      l6 && pc->ExitingCanvasIndicator && pc->ExitingCanvasIndicator->activeSelf()) {
    setShown(pc->ExitingCanvasIndicator, false);
    setShown(pc->ExitingCanvasToolTip, false);
    // A later visit (the button stays on the HUD) would turn the tour back to the food rack.
    if (l6SentToRack_) return;
    l6SentToRack_ = true;
    for (const auto& o : L6OnLeaving) setShown(o, true);
    l6->ShowGoToDogFoodRackPopUp();
  }
}

// ---- list pages ----

void PcListLayout::lateUpdate() {
  // Shows a row for each animal that is present and closes the gaps. With top 0, step 50 and the
  // second of three rows hidden, the first sits at 0 and the third at -50.
  std::vector<const ct::GameObject*> listed;
  float y = top;
  for (auto& r : rows) {
    if (!r.row) continue;
    if (r.animal) {
      // An animal given on two rows is listed on the first only, and one under an inactive parent
      // counts as absent.
      const bool here = r.animal->activeInHierarchy() &&
                        std::find(listed.begin(), listed.end(), r.animal.get()) == listed.end();
      if (r.row->activeSelf() != here) r.row->setActive(here);
      if (here) listed.push_back(r.animal.get());
    }
    // Rows without an animal keep whatever active state they have, and take a place only when
    // shown.
    if (!r.row->activeSelf()) continue;
    if (auto* rect = r.row->getComponent<ct::UIRect>()) rect->anchoredPosition.y = y;
    y -= step;
  }
}

// ---- the desk volume ----

void InteractWithPC::refs(ct::SceneRefs& c) {
  c.require("InteractButton", InteractButton);
  c.require("InteractionMenu", InteractionMenu);
}

// Offers the interact button to the player alone. The instruction is compared as exact text, so
// only that one line is replaced and any other stays; rewording it in the directors means
// rewording it here too.
void InteractWithPC::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  setShown(InteractButton, true);
  // At the desk the line that sent the player here gives way to what to do at it.
  for (TourDirector* d : {static_cast<TourDirector*>(ObjectHandlingL5::instance.get()),
                          static_cast<TourDirector*>(ObjectHandlingL6::instance.get())})
    if (d && d->IndicationText && d->IndicationText->text == "Go To Your Computer") d->IndicationText->text = "Use Your Computer";
}

void InteractWithPC::onTriggerExit(ct::Collider& other) {
  if (other.gameObject().compareTag("Player")) setShown(InteractButton, false);
}

// A volume switched off while the player stands in it must not leave its button on the screen, so
// this does not wait for onTriggerExit.
void InteractWithPC::onDisable() { setShown(InteractButton, false); }

void InteractWithPC::InteractionWithPC() { setShown(InteractionMenu, true); }

}  // namespace game
