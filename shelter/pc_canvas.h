#pragma once
// The shelter office computer: supplies bought with coins, take-ins and adoptions, the rewarded
// video offer; and the volume in front of the desk that offers to use it.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <cstdint>
#include <vector>

namespace ct {
class Collider;
}

namespace game {

class PcCanvas : public ct::Component {
 public:
  static inline ct::Ref<PcCanvas> instance;

  // Rack items, hidden at the start and shown one per purchase.
  std::vector<ct::Ref<ct::GameObject>> DogFood, DogWater, CatFood, CatWater, HorseFood, HorseWater;
  // Index of the last item shown; -1 before the first purchase.
  int32_t DogFoodPurchase = -1, DogWaterPurchase = -1, CatFoodPurchase = -1, CatWaterPurchase = -1,
          HorseFoodPurchase = -1, HorseWaterPurchase = -1;

  // Pages.
  ct::Ref<ct::GameObject> Logo, BuySupplies, DogSupplies, CatSupplies, HorseSupplies;
  ct::Ref<ct::GameObject> AdoptList, InShelterPanel, ToBeShelterPanel, ToBeAdoptedPanel;

  // Animal entries.
  ct::Ref<ct::GameObject> TakenInCat, TakenInDog, TakenInHorse;
  ct::Ref<ct::GameObject> TobbyToAdopted, CeasarToAdopted, DaisyToAdopted;
  ct::Ref<ct::GameObject> InShelterTobby, InShelterCeasar, InShelterDaisy, InShelterAkiro;
  ct::Ref<ct::GameObject> Tobby, Ceasar;
  ct::Ref<ct::Button> DogTakeInBtn, HorseTakeInBtn;

  // Level 5 indicators and level 6 tooltips.
  ct::Ref<ct::GameObject> AnimalListIndicator, ToBeShelterIndicator, CatTakeInIndicator, DogTakeInIndicator,
      HorseTakeInIndicator, TurnOffIndicator;
  ct::Ref<ct::GameObject> SuppliesIndicator, SuppliesToolTip, AnimalsListToolTip, AnimalsSelectionToolTip,
      ExitingCanvasToolTip, ExitingCanvasIndicator;

  // Popups.
  ct::Ref<ct::GameObject> DogFoodConfirmationPopUp, CatFoodConfirmationPopUp, HorseFoodConfirmationPopUp,
      DogWaterConfirmationPopUp, CatWaterConfirmationPopUp, HorseWaterConfirmationPopUp, WaterConfirmationPopUp;
  ct::Ref<ct::GameObject> PopUpBG, NotEnoughCoinsPopUp, PermissionForAd, CheckInternet, VideoNotAvailable,
      YouAreRewardedPopUp;

  // The screen's own coin balance (optional).
  ct::Ref<ct::TextLabel> CoinsText;

  // ---- pages ----
  void OpenSupplies();
  void OpenDogSupplies();
  void OpenCatSupplies();
  void OpenHorseSupplies();
  void OpenAdoptList();
  void OpenInShelter();
  void OpentoBeShelter();
  void OpenToBeAdopted();

  // ---- purchases ----
  void DogFoodPurchaseConfirmationPopUp();
  void CloseDogFoodConfirmationPopUp();
  void DogFoodPurchaseConfirmed();
  void CatFoodPurchaseConfirmationPopUp();
  void CloseCatFoodConfirmationPopUp();
  void CatFoodPurchaseConfirmed();
  void HorseFoodPurchaseConfirmationPopUp();
  void CloseHorseFoodConfirmationPopUp();
  void HorseFoodPurchaseConfirmed();
  void DogWaterPurchaseConfirmationPopUp();
  void CloseDogWaterConfirmationPopUp();
  void DogWaterPurchaseConfirmed();
  void CatWaterPurchaseConfirmationPopUp();
  void CloseCatWaterConfirmationPopUp();
  void CatWaterPurchaseConfirmed();
  void HorseWaterPurchaseConfirmationPopUp();
  void CloseHorseWaterConfirmationPopUp();
  void HorseWaterPurchaseConfirmed();
  void WaterPurchaseConfirmationPopUp();
  void CloseWaterConfirmationPopUp();

  // ---- take-ins and adoptions ----
  void CatTookIn();
  void DogTookIn();
  void HorseTookIn();
  void CeasarAdopted();
  void TobbyAdopted();

  // ---- rewarded video ----
  void WatchVideo();
  void WatchVideo_yes();
  void WatchVideo_No();
  void RewardSuccessfull();
  void RewardFailed();
  void OK_VideoNotAvailable();
  void Ok_CheckInternet();
  void ok_RewardedPannel();
  void NoEnoughCoinsClose();

  // Level 6's director is running and its computer tour is on (`Opened` 1).
  static bool levelSixTour();

  void onCreate() override;
  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  enum class Supply { DogFood, DogWater, CatFood, CatWater, HorseFood, HorseWater };
  void showConfirmation(const ct::Ref<ct::GameObject>& popup, bool on);
  void confirm(Supply supply, const ct::Ref<ct::GameObject>& popup, int32_t& counter,
               const std::vector<ct::Ref<ct::GameObject>>& items);
  void showPage(const ct::Ref<ct::GameObject>& show, const ct::Ref<ct::GameObject>& hideA,
                const ct::Ref<ct::GameObject>& hideB);
  void animalSuppliesTip();
  void tookIn(const ct::Ref<ct::GameObject>& entry);
  static void click();
};

// The computer's power: the screen root carries it. Switching the screen on takes the player's
// controls away (remembering which were shown); the turn-off control gives them back and ends the
// level-5 tour once all three animals are in, or sends the level-6 player on to the food rack.
class PcScreenControl : public ct::Component {
 public:
  ct::Ref<ct::GameObject> TouchControlsCanvas, ObjectivesCanvas, Hud;
  // Level 6's food rack station and its trail: they come out once the player leaves the computer.
  std::vector<ct::Ref<ct::GameObject>> L6OnLeaving;

  void TurnOff();
  void onEnable() override;
  void refs(ct::SceneRefs& c) override;

 private:
  bool touchWas_ = false, objectivesWas_ = false, hudWas_ = false, captured_ = false;
  float yawWas_ = 0;
  bool l6TipsGiven_ = false;
  bool l6SentToRack_ = false;  // level 6 leads on to the food rack once
};

// A list page of the computer: its shown rows stand one under the other from the top, so a row
// taken off leaves no gap. A row tied to an animal is on the list exactly while that animal is in
// the shelter (its body is out in the scene), one row per animal.
class PcListLayout : public ct::Component {
 public:
  struct Row {
    ct::Ref<ct::GameObject> row;
    ct::Ref<ct::GameObject> animal;  // optional
  };
  std::vector<Row> rows;
  float top = -36.f, step = 56.f;  // the first row's centre below the page's top, and the spacing

  void lateUpdate() override;
  void onEnable() override { lateUpdate(); }
};

// The volume in front of the desk: offers the interaction button, which opens the computer. The
// button is offered at the desk only: walking away takes it off the HUD again.
class InteractWithPC : public ct::Component {
 public:
  ct::Ref<ct::GameObject> InteractButton, InteractionMenu;

  void InteractionWithPC();
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
  void onDisable() override;
  void refs(ct::SceneRefs& c) override;
};

}  // namespace game
