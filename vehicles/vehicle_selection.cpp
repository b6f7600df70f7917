#include "vehicles/vehicle_selection.h"

#include "ads/mob_ads_network.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"
#include "base/progress.h"
#include "shell/screens/selection.h"
#include "shell/sounds_manager.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

enum class Click { Button, NextPrevious, Select };

void click(Click c) {
  auto* sm = SoundsManager::instance.get();
  if (!sm) return;
  const ct::Ref<ct::AudioSource>& s =
      c == Click::NextPrevious ? sm->N_P_ButtonSound : (c == Click::Select ? sm->PlayButtonSound : sm->ButtonSound);
  if (s) s->play();
}

void show(const ct::Ref<ct::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
void show(const ct::Ref<ct::Button>& b, bool on) {
  if (b) b->gameObject().setActive(on);
}
void setText(const ct::Ref<ct::TextLabel>& t, std::string s) {
  if (t) t->text = std::move(s);
}
bool owned(int index) { return ct::prefs().getInt(keys::buyItemKey(index)) == 1; }

void dress(const ct::MaterialPtr& m, const ct::TexturePtr& t) {
  if (m) m->mainTexture = t;
}

}  // namespace

int VehicleSelection::modelCount() const {
  return std::max(0, std::min(Items, static_cast<int>(ModelSpecs.size())));
}

// The scene value of the index could point past the model list; show the nearest model instead.
void VehicleSelection::keepIndexInRange() {
  const int n = modelCount();
  if (n == 0 || (arrayIndex >= 0 && arrayIndex < n)) return;
  const int fixed = std::clamp(arrayIndex, 0, n - 1);
  ct::log::warn("VehicleSelection: model {} does not exist; showing model {}", arrayIndex, fixed);
  arrayIndex = fixed;
}

void VehicleSelection::start() {
  keepIndexInRange();
  setText(totalCashText, std::to_string(progress::cash()));
  ct::Time::setTimeScale(1);
  ct::prefs().setInt(keys::buyItemKey(0), 1);
  show(Play, false);
  if (owned(arrayIndex)) {
    show(buyButton, false);
    show(selectButton, true);
  }
  updatePaging();
}

void VehicleSelection::update() {
  if (ct::Input::getKey(ct::Key::Escape)) Back_Scene();
  if (modelCount() == 0) return;
  const auto& m = model();
  const float targets[3] = {m.Speed / 100.f, m.Brakes / 100.f, m.RoadGrip / 100.f};
  const float t = std::clamp(static_cast<float>(ct::Time::deltaTime()), 0.f, 1.f);
  for (size_t i = 0; i < specsSlider.size() && i < 3; ++i)
    if (auto* bar = specsSlider[i].get()) bar->fillAmount += (targets[i] - bar->fillAmount) * t;
  dress(SkinMaterial, m.SkinTexture);
  dress(BikeMaterial, m.BikeTexture);
  dress(HelmatMaterial, m.HelmatTexture);
}

void VehicleSelection::showOwnership() {
  const bool has = owned(arrayIndex);
  show(buyButton, !has);
  show(selectButton, has);
}

void VehicleSelection::updatePaging() {
  if (nextButton) nextButton->interactable = arrayIndex + 1 < modelCount();
  if (previousButton) previousButton->interactable = arrayIndex != 0;
}

void VehicleSelection::PlayerAnim(int state) {
  if (!PlayerCharacter) return;
  if (auto* a = PlayerCharacter->getComponent<ct::Animator>()) a->setInteger("State", state);
}

void VehicleSelection::Next() {
  PlayerAnim(1);
  if (arrayIndex + 1 < modelCount()) {
    ++arrayIndex;
    setText(PriceText, std::to_string(model().Price));
    showOwnership();
  }
  updatePaging();
  click(Click::NextPrevious);
}

void VehicleSelection::Previous() {
  PlayerAnim(1);
  if (arrayIndex > 0 && modelCount() > 0) {
    --arrayIndex;
    setText(PriceText, std::to_string(model().Price));
    showOwnership();
  }
  updatePaging();
  click(Click::NextPrevious);
}

void VehicleSelection::Buy() {
  if (modelCount() > 0 && progress::cash() >= model().Price) show(ConfirmBuy, true);
  else show(NECMessage, true);
  show(hud, false);
  click(Click::Button);
}

void VehicleSelection::Yes() {
  if (modelCount() > 0) {
    const int price = model().Price;
    auto& p = ct::prefs();
    setText(PriceText, std::to_string(price));
    const int cash = progress::cash() - price;
    progress::setCash(cash);
    setText(totalCashText, "$ " + std::to_string(cash));
    p.setInt(keys::buyItemKey(arrayIndex), 1);
    p.setInt(keys::vehicleMarkKey(arrayIndex), 1);
    show(buyButton, false);
    show(selectButton, true);
  }
  show(ConfirmBuy, false);
  show(hud, true);
  click(Click::Button);
}

void VehicleSelection::No() {
  show(hud, true);
  show(ConfirmBuy, false);
  click(Click::Button);
}

void VehicleSelection::OKButton() {
  show(NECMessage, false);
  show(hud, true);
  click(Click::Button);
}

void VehicleSelection::Select() {
  if (modelCount() > 0) {
    auto& p = ct::prefs();
    if (owned(arrayIndex)) p.setInt(keys::EquipedItem, arrayIndex);
    p.setFloat(keys::Speed, model().Speed);
  }
  click(Click::Select);
  Next_Scene();
}

void VehicleSelection::Back_Scene() {
  auto& e = ct::Engine::current();
  e.loadScene(e.activeSceneIndex() - 1);
  click(Click::Button);
}

void VehicleSelection::Next_Scene() {
  auto& e = ct::Engine::current();
  const int next = e.activeSceneIndex() + 1;
  if (UseLoading == SetLoading::yes && Loading::instance) Loading::instance->LoadingScreen(next, 5.f);
  else e.loadScene(next);  // no loading screen in this scene: go straight on
  click(Click::Button);
}

void VehicleSelection::WatchVideo() {
  show(PermissionForAd, true);
  click(Click::Button);
}

void VehicleSelection::WatchVideo_yes() {
  if (ct::Device::isOnline()) {
    if (MobAdsNetwork::instance) {
      ct::Ref<VehicleSelection> self(this);
      MobAdsNetwork::instance->ShowRewardedAd(
          [self] {
            if (self) self->RewardSuccessfull();
          },
          [self] {
            if (self) self->RewardFailed();
          });
    }
  } else {
    show(CheckInternet, true);
    show(PermissionForAd, false);
  }
  click(Click::Button);
}

void VehicleSelection::WatchVideo_No() {
  show(PermissionForAd, false);
  show(CheckInternet, false);
  click(Click::Button);
}

void VehicleSelection::RewardSuccessfull() {
  show(PermissionForAd, false);
  const int cash = progress::cash() + RewardedCoins;
  progress::setCash(cash);
  setText(totalCashText, "$ " + std::to_string(cash));
  show(youAreRewarded, true);
}

void VehicleSelection::RewardFailed() { show(CheckInternet, true); }

void VehicleSelection::Ok_CheckInternet() {
  show(CheckInternet, false);
  click(Click::Button);
}

void VehicleSelection::refs(ct::SceneRefs& c) {
  c.record("ModelSpecs", !ModelSpecs.empty() && Items > 0);
  c.requireAll("specsSlider", specsSlider);
  c.record("SkinMaterial", static_cast<bool>(SkinMaterial));
  c.record("HelmatMaterial", static_cast<bool>(HelmatMaterial));
  c.record("BikeMaterial", static_cast<bool>(BikeMaterial));
  c.require("PlayerCharacter", PlayerCharacter);
  c.require("totalCashText", totalCashText);
  c.require("PriceText", PriceText);
  c.require("buyButton", buyButton);
  c.require("selectButton", selectButton);
  c.require("nextButton", nextButton);
  c.require("previousButton", previousButton);
  c.require("Play", Play);
  c.require("ConfirmBuy", ConfirmBuy);
  c.require("NECMessage", NECMessage);
  c.require("hud", hud);
  c.require("PermissionForAd", PermissionForAd);
  c.require("CheckInternet", CheckInternet);
  c.require("youAreRewarded", youAreRewarded);
}

// ---- UpgradePlayerStat ----

void UpgradePlayerStat::start() {
  UpgradeValue = ct::prefs().getInt(keys::EquipedItem);
  if (playerSkins.empty()) return;
  const int n = static_cast<int>(playerSkins.size());
  if (UpgradeValue < 0 || UpgradeValue >= n) {
    const int fixed = std::clamp(UpgradeValue, 0, n - 1);
    ct::log::warn("UpgradePlayerStat: equipped vehicle {} does not exist; using {}", UpgradeValue, fixed);
    UpgradeValue = fixed;
  }
  const auto& s = playerSkins[static_cast<size_t>(UpgradeValue)];
  dress(SkinMaterial, s.SkinTexture);
  dress(BikeMaterial, s.BikeTexture);
  dress(HelmatMaterial, s.HelmatTexture);
}

void UpgradePlayerStat::refs(ct::SceneRefs& c) {
  c.record("SkinMaterial", static_cast<bool>(SkinMaterial));
  c.record("HelmatMaterial", static_cast<bool>(HelmatMaterial));
  c.record("BikeMaterial", static_cast<bool>(BikeMaterial));
  c.record("playerSkins", !playerSkins.empty());
}

}  // namespace game
