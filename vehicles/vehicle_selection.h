#pragma once
// The vehicle screen: paging through the models, their rating bars and prices, buying with cash,
// a rewarded cash offer, selecting an owned model; and the skin dresser used wherever the rider
// and vehicle are shown later.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

struct SelectedModelCharacteristics {
  float Speed = 0, Brakes = 0, RoadGrip = 0;  // 0..100
  int Price = 0;
  ct::TexturePtr SkinTexture, HelmatTexture, BikeTexture;
};

struct PlayerSkins {
  ct::TexturePtr SkinTexture, HelmatTexture, BikeTexture;
};

enum class SetLoading { yes = 0, no = 1 };

class VehicleSelection : public ct::Component {
 public:
  std::vector<SelectedModelCharacteristics> ModelSpecs;
  int Items = 0;
  int arrayIndex = 0;
  std::vector<ct::Ref<ct::Image>> specsSlider;  // speed, brakes, road grip
  ct::MaterialPtr SkinMaterial, HelmatMaterial, BikeMaterial;
  ct::Ref<ct::GameObject> PlayerCharacter;  // carries the rider's animator
  ct::Ref<ct::TextLabel> totalCashText, PriceText;
  ct::Ref<ct::Button> buyButton, selectButton, nextButton, previousButton;
  ct::Ref<ct::GameObject> Play;
  ct::Ref<ct::GameObject> ConfirmBuy, NECMessage, hud;
  ct::Ref<ct::GameObject> PermissionForAd, CheckInternet, youAreRewarded;
  int RewardedCoins = 0;
  SetLoading UseLoading = SetLoading::no;
  // The screen opens on the ride in use ("EquipedItem") rather than the scene's index.
  bool OpenOnEquipped = false;
  // Shown while the ride on show is the one in use.
  ct::Ref<ct::GameObject> EquippedMark;
  // The purchase question names the ride and its price ("Buy the <name> for $ <price>?").
  std::vector<std::string> ModelNames;
  ct::Ref<ct::TextLabel> ConfirmBuyText;

  void Next();
  void Previous();
  void Buy();
  void Yes();
  void No();
  void OKButton();
  void Select();
  void Back_Scene();
  void Next_Scene();
  void WatchVideo();
  void WatchVideo_yes();
  void WatchVideo_No();
  void Ok_CheckInternet();
  void RewardSuccessfull();
  void RewardFailed();
  void PlayerAnim(int state);

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

  // The ride in use, or -1 when the stored index is not an owned ride of the list.
  int equippedIndex() const;

 private:
  int modelCount() const;
  void keepIndexInRange();
  void showOwnership();
  void updatePaging();
  const SelectedModelCharacteristics& model() const { return ModelSpecs[static_cast<size_t>(arrayIndex)]; }
};

class UpgradePlayerStat : public ct::Component {
 public:
  ct::MaterialPtr SkinMaterial, HelmatMaterial, BikeMaterial;
  std::vector<PlayerSkins> playerSkins;
  int UpgradeValue = 0;

  void start() override;
  void refs(ct::SceneRefs& c) override;
};

}  // namespace game
