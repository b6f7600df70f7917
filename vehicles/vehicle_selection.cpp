/*
 * Runs the vehicle shop screen and, in a second component, dresses the rider and vehicle with the
 * textures of the equipped entry. arrayIndex is the shared state of the shop: paging moves it,
 * update() turns it into bars, textures and the in-use mark every frame, and the purchase and
 * select handlers act on it. Ownership, the equipped index and the chosen speed live in
 * preferences, which is how UpgradePlayerStat learns what was selected. A purchase takes two
 * steps, Buy() to check the price and ask, then Yes() to pay or No() to back out. start() has to
 * run first, because it brings arrayIndex into range and marks model 0 as owned.
 */
#include "vehicles/vehicle_selection.h"

#include "base/money.h"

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

void setText(const ct::Ref<ct::TextLabel>& t, std::string s) {
  if (t) t->text = std::move(s);
}
// Only a stored value of exactly 1 counts as owned.
bool owned(int index) { return ct::prefs().getInt(keys::buyItemKey(index)) == 1; }

void dress(const ct::MaterialPtr& m, const ct::TexturePtr& t) {
  if (m) m->mainTexture = t;
}

}  // namespace

// Neither the scene's count nor the list is relied on alone: Items 5 with 3 specs gives 3, and a
// negative Items gives 0. Code that calls model() depends on this bound, since model() indexes
// without a check.
int VehicleSelection::modelCount() const {
  return std::max(0, std::min(Items, static_cast<int>(ModelSpecs.size())));
}

// The scene value of the index could point past the model list; show the nearest model instead.
void VehicleSelection::keepIndexInRange() {
  const int n = modelCount();
  // An empty list must leave here, because std::clamp needs its upper bound to be no lower than
  // its lower one and n - 1 would be -1. arrayIndex then keeps its scene value, so callers still
  // have to test modelCount() before using model().
  if (n == 0 || (arrayIndex >= 0 && arrayIndex < n)) return;
  const int fixed = std::clamp(arrayIndex, 0, n - 1);
  ct::log::warn("VehicleSelection: model {} does not exist; showing model {}", arrayIndex, fixed);
  arrayIndex = fixed;
}

int VehicleSelection::equippedIndex() const {
  const int e = ct::prefs().getInt(keys::EquipedItem);
  // The range test comes before owned(), so no ownership key is built for an index outside the
  // list.
  return e >= 0 && e < modelCount() && owned(e) ? e : -1;
}

void VehicleSelection::start() {
  keepIndexInRange();
  setText(totalCashText, money::cash(progress::cash()));
  ct::Time::setTimeScale(1);
  // Model 0 is granted on every start, before equippedIndex() and owned() are consulted below, so
  // a stored equipped index of 0 passes the ownership test.
  ct::prefs().setInt(keys::buyItemKey(0), 1);
  setShown(Play, false);
  if (OpenOnEquipped)
    if (const int e = equippedIndex(); e >= 0) {
      arrayIndex = e;
      setText(PriceText, money::cash(model().Price));
    }
  // Only the owned case is set here; for a model not yet owned the buttons keep the state the
  // scene gave them until paging calls showOwnership().
  if (owned(arrayIndex)) {
    setShown(buyButton, false);
    setShown(selectButton, true);
  }
  updatePaging();
}

void VehicleSelection::update() {
  // Handled before the empty-list return, so Escape still leaves the screen when there are no
  // models.
  if (ct::Input::getKey(ct::Key::Escape)) Back_Scene();
  if (modelCount() == 0) return;
  const auto& m = model();
  const float targets[3] = {m.Speed / 100.f, m.Brakes / 100.f, m.RoadGrip / 100.f};
  // Used as the share of the remaining gap to close this frame. Capping it at 1 keeps a long frame
  // from pushing a bar past its target.
  const float t = std::clamp(static_cast<float>(ct::Time::deltaTime()), 0.f, 1.f);
  // With a fill of 0.2, a Speed of 80 and a frame of 0.5 s, the bar moves by (0.8 - 0.2) * 0.5 to
  // 0.5. Steps shrink as the bar nears its target, and paging needs no animation code of its own
  // because the targets are read afresh each frame.
  for (size_t i = 0; i < specsSlider.size() && i < 3; ++i)
    if (auto* bar = specsSlider[i].get()) bar->fillAmount += (targets[i] - bar->fillAmount) * t;
  dress(SkinMaterial, m.SkinTexture);
  dress(BikeMaterial, m.BikeTexture);
  dress(HelmatMaterial, m.HelmatTexture);
  const bool inUse = arrayIndex == equippedIndex();
  // The active state is compared first so that setActive() is called only on a change.
  if (EquippedMark && EquippedMark->activeSelf() != inUse) EquippedMark->setActive(inUse);
}

void VehicleSelection::showOwnership() {
  const bool has = owned(arrayIndex);
  setShown(buyButton, !has);
  setShown(selectButton, has);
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
  // The last model is a stop, not a wrap: with 3 models, index 2 stays at 2. The animation and the
  // click still play.
  if (arrayIndex + 1 < modelCount()) {
    ++arrayIndex;
    setText(PriceText, money::cash(model().Price));
    showOwnership();
  }
  updatePaging();
  playButtonClick(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Previous() {
  PlayerAnim(1);
  // The count is tested as well because an empty list can leave a positive arrayIndex, and model()
  // would then read outside the list.
  if (arrayIndex > 0 && modelCount() > 0) {
    --arrayIndex;
    setText(PriceText, money::cash(model().Price));
    showOwnership();
  }
  updatePaging();
  playButtonClick(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Buy() {
  if (modelCount() > 0 && ConfirmBuyText) {
    const auto i = static_cast<size_t>(arrayIndex);
    // ModelNames may be shorter than the model list; an index beyond it gives "Buy this ride for
    // ...".
    const std::string name = i < ModelNames.size() ? "the " + ModelNames[i] : "this ride";
    ConfirmBuyText->text = "Buy " + name + " for " + money::cash(model().Price) + "?";
  }
  // Cash equal to the price is enough. Either panel replaces the hud, which Yes(), No() or
  // OKButton() brings back.
  if (modelCount() > 0 && progress::cash() >= model().Price) setShown(ConfirmBuy, true);
  else setShown(NECMessage, true);
  setShown(hud, false);
  playButtonClick();
}

// Does not compare cash with the price again; it relies on Buy() opening the question only when
// the cash covers it.
void VehicleSelection::Yes() {
  if (modelCount() > 0) {
    const int price = model().Price;
    auto& p = ct::prefs();
    setText(PriceText, money::cash(price));
    const int cash = progress::addCount(progress::cash(), -price);
    {
      // The inner braces end the batch before the labels and buttons change, so both writes belong
      // inside them.
      ct::PrefsBatch purchase;  // the price paid and the vehicle owned are saved together
      progress::setCash(cash);
      p.setInt(keys::buyItemKey(arrayIndex), 1);
      p.setInt(keys::vehicleMarkKey(arrayIndex), 1);
    }
    setText(totalCashText, money::cash(cash));
    setShown(buyButton, false);
    setShown(selectButton, true);
  }
  setShown(ConfirmBuy, false);
  setShown(hud, true);
  playButtonClick();
}

void VehicleSelection::No() {
  setShown(hud, true);
  setShown(ConfirmBuy, false);
  playButtonClick();
}

void VehicleSelection::OKButton() {
  setShown(NECMessage, false);
  setShown(hud, true);
  playButtonClick();
}

void VehicleSelection::Select() {
  if (modelCount() > 0) {
    auto& p = ct::prefs();
    // EquipedItem changes only for an owned model, which keeps it valid for equippedIndex() and
    // for UpgradePlayerStat.
    if (owned(arrayIndex)) p.setInt(keys::EquipedItem, arrayIndex);
    p.setFloat(keys::Speed, model().Speed);
  }
  playButtonClick(SoundsLocation::PlayBtnSoun);
  Next_Scene();
}

void VehicleSelection::Back_Scene() {
  auto& e = ct::Engine::current();
  // Navigation relies on the build order of scenes: from scene 3 this loads scene 2, and
  // Next_Scene() goes to 4.
  e.loadScene(e.activeSceneIndex() - 1);
  playButtonClick();
}

void VehicleSelection::Next_Scene() {
  auto& e = ct::Engine::current();
  const int next = e.activeSceneIndex() + 1;
  if (UseLoading == SetLoading::yes && Loading::instance) Loading::instance->LoadingScreen(next, 5.f);
  else e.loadScene(next);  // no loading screen in this scene: go straight on
  playButtonClick();
}

void VehicleSelection::WatchVideo() {
  setShown(PermissionForAd, true);
  playButtonClick();
}

void VehicleSelection::WatchVideo_yes() {
  if (ct::Device::isOnline()) {
    if (MobAdsNetwork::instance) {
      // Both callbacks test this captured reference before calling back, so an empty one makes
      // them do nothing.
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
    // Offline, the notice takes the place of the permission panel. Online, that panel stays up
    // until RewardSuccessfull() or WatchVideo_No() closes it.
    setShown(CheckInternet, true);
    setShown(PermissionForAd, false);
  }
  playButtonClick();
}

void VehicleSelection::WatchVideo_No() {
  setShown(PermissionForAd, false);
  setShown(CheckInternet, false);
  playButtonClick();
}

void VehicleSelection::RewardSuccessfull() {
  setShown(PermissionForAd, false);
  // The stored cash is read at the moment of the reward, so the coins are added to the current
  // balance rather than to the one shown when the ad was requested.
  const int cash = progress::addCount(progress::cash(), RewardedCoins);
  progress::setCash(cash);
  setText(totalCashText, money::cash(cash));
  setShown(youAreRewarded, true);
}

void VehicleSelection::RewardFailed() { setShown(CheckInternet, true); }

void VehicleSelection::Ok_CheckInternet() {
  setShown(CheckInternet, false);
  playButtonClick();
}

// EquippedMark, ConfirmBuyText and ModelNames are not listed because the code works without them:
// the first two are tested before use, and a missing name has a fallback text.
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
  // Leaves before the clamp, which needs at least one entry, and so the stored index is not
  // touched when there are no skins.
  if (playerSkins.empty()) return;
  const int n = static_cast<int>(playerSkins.size());
  // The limit is the length of playerSkins, while the index was saved against the shop's
  // ModelSpecs, so both lists must keep the same order. With 3 skins, a stored 7 becomes 2 and a
  // stored -1 becomes 0.
  if (UpgradeValue < 0 || UpgradeValue >= n) {
    const int fixed = std::clamp(UpgradeValue, 0, n - 1);
    ct::log::warn("UpgradePlayerStat: equipped vehicle {} does not exist; using {}", UpgradeValue, fixed);
    UpgradeValue = fixed;
    ct::prefs().setInt(keys::EquipedItem, fixed);  // corrected once, as every stored index is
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
