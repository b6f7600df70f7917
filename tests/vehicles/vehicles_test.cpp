/*
 * Drives the vehicle shop screen and the rider's dresser through a small headless engine with
 * preferences held in memory. The first fixture builds a three-scene game, opens the middle scene,
 * then calls the screen's button handlers directly and reads the result from widgets, saved keys
 * and the list of loaded scenes. The second fixture loads a one-rider level and checks which
 * textures its materials end up with. Both install their own store as the global preferences
 * before a scene loads, and a test must write its saved values before loading, because the screens
 * read them as they start.
 */
#include "ads/mob_ads_network.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "shell/screens/selection.h"
#include "shell/sounds_manager.h"
#include "vehicles/vehicle_selection.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

using game::SetLoading;
using game::UpgradePlayerStat;
using game::VehicleSelection;
namespace keys = game::keys;

namespace {

// The textures are all the same solid white and differ by name, so the tests compare the texture
// handles and not how they look.
ct::TexturePtr tex(const std::string& n) { return ct::Texture::make(n, ct::TextureKind::Solid, {1, 1, 1, 1}); }

// A vehicle screen of four models priced 0, 500, 900 and 2000, between "Before" and "After".
class VehicleTest : public ::testing::Test {
 protected:
  // The order of addScene matters: "Vehicles" gets index 1, which open() loads, with "Before" and
  // "After" as the neighbours that going back and selecting lead to.
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
    engine.onSceneLoaded([this](ct::Scene& s) { loads.push_back(s.name()); });
    engine.addScene("Before", [](ct::Scene&) {});
    engine.addScene("Vehicles", [this](ct::Scene& s) { build(s); });
    engine.addScene("After", [](ct::Scene&) {});
  }
  // The store is a member of the fixture, so the global pointer to it has to be dropped before the
  // fixture is destroyed.
  void TearDown() override { ct::usePrefs(nullptr); }

  // Clearing the list after the load drops the entry for "Vehicles" itself, so that later entries
  // come from what the screen does. The single frame afterwards lets the components run before
  // anything is checked.
  void open() {
    engine.loadSceneNow(1);
    loads.clear();
    engine.tick(kFrame);
  }
  ct::GameObject& obj(ct::Scene& s, const char* name, bool on = true) {
    auto& o = s.create(name);
    o.setActive(on);
    return o;
  }
  // Runs on each load of the scene and reads the fixture's switches (startIndex, withSounds,
  // openOnEquipped, loading), so a test has to set them before open().
  void build(ct::Scene& s) {
    if (withSounds) {
      auto& so = s.create("SoundsManager");
      auto& m = so.addComponent<game::SoundsManager>();
      m.createDefaultSources(so);
      m.Settings = &so.createChild("Settings");
    }
    auto& v = s.create("VehicleSelection").addComponent<VehicleSelection>();
    const int prices[4] = {0, 500, 900, 2000};
    for (int i = 0; i < 4; ++i) {
      game::SelectedModelCharacteristics m;
      // Gives speeds of 20, 40, 60 and 80, so the saved speed alone tells which model was
      // selected: 40 is model 1 and 60 is model 2.
      m.Speed = 20.f * static_cast<float>(i + 1);
      m.Brakes = 50;
      m.RoadGrip = 100;
      m.Price = prices[i];
      m.SkinTexture = tex("skin" + std::to_string(i));
      m.HelmatTexture = tex("helmet" + std::to_string(i));
      m.BikeTexture = tex("bike" + std::to_string(i));
      v.ModelSpecs.push_back(m);
    }
    v.Items = 4;
    v.arrayIndex = startIndex;
    for (int i = 0; i < 3; ++i) {
      auto& bar = obj(s, "Bar").addComponent<ct::Image>();
      // The bars start empty, so any fill a test sees was put there by the screen.
      bar.fillAmount = 0;
      v.specsSlider.emplace_back(&bar);
    }
    v.SkinMaterial = ct::Material::create("skin");
    v.HelmatMaterial = ct::Material::create("helmet");
    v.BikeMaterial = ct::Material::create("bike");
    auto& rider = obj(s, "Rider");
    rider.addComponent<ct::Animator>();
    v.PlayerCharacter = &rider;
    v.totalCashText = &obj(s, "Cash").addComponent<ct::Text>();
    v.PriceText = &obj(s, "Price").addComponent<ct::Text>();
    v.buyButton = &obj(s, "Buy").addComponent<ct::Button>();
    // Starts hidden, the opposite of the buy button, so a visible select button proves that the
    // screen switched it on for an owned model.
    v.selectButton = &obj(s, "Select", false).addComponent<ct::Button>();
    v.nextButton = &obj(s, "Next").addComponent<ct::Button>();
    v.previousButton = &obj(s, "Previous").addComponent<ct::Button>();
    v.Play = &obj(s, "Play");
    v.ConfirmBuy = &obj(s, "ConfirmBuy", false);
    v.NECMessage = &obj(s, "NECMessage", false);
    v.hud = &obj(s, "Hud");
    v.PermissionForAd = &obj(s, "PermissionForAd", false);
    v.CheckInternet = &obj(s, "CheckInternet", false);
    v.youAreRewarded = &obj(s, "youAreRewarded", false);
    v.RewardedCoins = 250;
    v.UseLoading = loading;
    v.OpenOnEquipped = openOnEquipped;
    v.EquippedMark = &obj(s, "InUse", false);
    v.ModelNames = {"Scooter", "Quad", "Dirt Bike", "Cruiser"};
    v.ConfirmBuyText = &obj(s, "ConfirmBuyText").addComponent<ct::Text>();
    if (loading == SetLoading::yes) {
      auto& l = s.create("Loading").addComponent<game::Loading>();
      l.LoadingObj = &obj(s, "LoadingScreen", false);
      l.LoadingTitile = &obj(s, "LoadingTitle").addComponent<ct::Image>();
    }
    // Each load builds a new screen, so the reference is renewed here; one kept from before a
    // second open() would mean the old scene's object.
    vs = &v;
  }
  // Reads the object's own active flag and ignores its parents; an empty reference counts as off.
  static bool on(const ct::Ref<ct::GameObject>& o) { return o && o->activeSelf(); }
  static bool on(const ct::Ref<ct::Button>& b) { return b && b->gameObject().activeSelf(); }
  std::string text(const ct::Ref<ct::TextLabel>& t) { return t->text; }
  size_t played(std::string_view clip) { return engine.system<ct::AudioSystem>().playCount(clip); }

  static constexpr double kFrame = 1.0 / 60;
  ct::MemoryPrefs save;
  ct::Engine engine;
  std::vector<std::string> loads;
  ct::Ref<VehicleSelection> vs;
  int startIndex = 0;
  bool withSounds = true;
  bool openOnEquipped = false;
  SetLoading loading = SetLoading::no;
};

TEST_F(VehicleTest, AFreshInstallOwnsModelZeroAndCannotAffordTheRest) {
  // Time is stopped first to show that opening the screen sets the scale back to 1.
  engine.setTimeScale(0);
  open();
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_EQ(save.getInt(keys::buyItemKey(0)), 1);
  EXPECT_EQ(text(vs->totalCashText), "$ 0");  // cash reads the same on every line
  EXPECT_FALSE(on(vs->Play));
  EXPECT_TRUE(on(vs->selectButton));
  EXPECT_FALSE(on(vs->buyButton));

  vs->Next();
  EXPECT_EQ(text(vs->PriceText), "$ 500");
  EXPECT_TRUE(on(vs->buyButton));
  EXPECT_FALSE(on(vs->selectButton));
  // With 0 in cash against a price of 500, Buy must lead to the refusal message and not to the
  // confirmation, and the HUD stays hidden until OK.
  vs->Buy();
  EXPECT_TRUE(on(vs->NECMessage));
  EXPECT_FALSE(on(vs->ConfirmBuy));
  EXPECT_FALSE(on(vs->hud));
  vs->OKButton();
  EXPECT_FALSE(on(vs->NECMessage));
  EXPECT_TRUE(on(vs->hud));
}

TEST_F(VehicleTest, BuyingFiveHundredWithEightHundredLeavesThreeHundred) {
  save.setInt(keys::Cash, 800);
  open();
  EXPECT_EQ(text(vs->totalCashText), "$ 800");
  vs->Next();
  vs->Buy();
  EXPECT_TRUE(on(vs->ConfirmBuy));
  EXPECT_FALSE(on(vs->hud));
  // The money moves only on Yes: 800 - 500 = 300, and both the ownership key and the vehicle mark
  // are written for model 1.
  vs->Yes();
  EXPECT_EQ(save.getInt(keys::Cash), 300);
  EXPECT_EQ(text(vs->totalCashText), "$ 300");
  EXPECT_EQ(save.getInt(keys::buyItemKey(1)), 1);
  EXPECT_EQ(save.getInt(keys::vehicleMarkKey(1)), 1);
  EXPECT_FALSE(on(vs->buyButton));
  EXPECT_TRUE(on(vs->selectButton));
  EXPECT_FALSE(on(vs->ConfirmBuy));
  EXPECT_TRUE(on(vs->hud));

  // Paging away and back keeps it owned.
  vs->Next();
  // Model 2 has not been bought, so the buy button returns here; going back to model 1 must bring
  // the select button again.
  EXPECT_TRUE(on(vs->buyButton));
  vs->Previous();
  EXPECT_TRUE(on(vs->selectButton));

  vs->Select();
  EXPECT_EQ(save.getInt(keys::EquipedItem), 1);
  EXPECT_FLOAT_EQ(save.getFloat(keys::Speed), 40.f);
}

TEST_F(VehicleTest, ConfirmNoKeepsTheCash) {
  save.setInt(keys::Cash, 800);
  open();
  vs->Next();
  vs->Buy();
  vs->No();
  EXPECT_EQ(save.getInt(keys::Cash), 800);
  EXPECT_FALSE(on(vs->ConfirmBuy));
  EXPECT_TRUE(on(vs->hud));
  EXPECT_EQ(save.getInt(keys::buyItemKey(1)), 0);
}

TEST_F(VehicleTest, SelectingAModelNotOwnedWritesTheSpeedOnlyAndMovesOn) {
  save.setInt(keys::EquipedItem, 0);
  open();
  vs->Next();
  vs->Next();
  // Model 2 was never bought, so the equipped item stays 0, yet its speed of 60 is saved and the
  // next scene still loads.
  vs->Select();
  EXPECT_EQ(save.getInt(keys::EquipedItem), 0);
  EXPECT_FLOAT_EQ(save.getFloat(keys::Speed), 60.f);
  engine.tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"After"});
}

TEST_F(VehicleTest, PagingStopsAtBothEnds) {
  open();
  EXPECT_FALSE(vs->previousButton->interactable);
  EXPECT_TRUE(vs->nextButton->interactable);
  // Six presses on four models: three move from 0 to 3 and the other three must leave the index at
  // the end.
  for (int i = 0; i < 6; ++i) vs->Next();
  EXPECT_EQ(vs->arrayIndex, 3);
  EXPECT_FALSE(vs->nextButton->interactable);
  EXPECT_TRUE(vs->previousButton->interactable);
  EXPECT_EQ(vs->PlayerCharacter->getComponent<ct::Animator>()->getInteger("State"), 1);
  for (int i = 0; i < 6; ++i) vs->Previous();
  EXPECT_EQ(vs->arrayIndex, 0);
  EXPECT_FALSE(vs->previousButton->interactable);
  // Presses at an end still click, and Previous uses the same clip, so 6 + 6 presses give 12
  // plays.
  EXPECT_EQ(played("Next"), 12u);
}

TEST_F(VehicleTest, AStartIndexPastTheListShowsTheLastModel) {
  startIndex = 9;
  open();
  EXPECT_EQ(vs->arrayIndex, 3);
  EXPECT_FALSE(vs->nextButton->interactable);
  engine.tickFrames(5, kFrame);  // the bars and textures read the model without running off the list
  EXPECT_EQ(vs->BikeMaterial->mainTexture, vs->ModelSpecs[3].BikeTexture);
  EXPECT_TRUE(ct::log::containsSubstring("model 9 does not exist"));
}

TEST_F(VehicleTest, BarsGlideToTheRatingsAndTheMaterialsWearTheModel) {
  open();
  vs->Next();
  // Ten seconds of frames give the bars time to settle. Model 1 has speed 40, brakes 50 and grip
  // 100, and each rating is shown as a share of 100.
  engine.tickFrames(600, kFrame);
  EXPECT_NEAR(vs->specsSlider[0]->fillAmount, 0.4f, 0.01f);
  EXPECT_NEAR(vs->specsSlider[1]->fillAmount, 0.5f, 0.01f);
  EXPECT_NEAR(vs->specsSlider[2]->fillAmount, 1.0f, 0.01f);
  EXPECT_EQ(vs->SkinMaterial->mainTexture, vs->ModelSpecs[1].SkinTexture);
  EXPECT_EQ(vs->HelmatMaterial->mainTexture, vs->ModelSpecs[1].HelmatTexture);
  EXPECT_EQ(vs->BikeMaterial->mainTexture, vs->ModelSpecs[1].BikeTexture);
}

TEST_F(VehicleTest, WithTheLoadingScreenSelectingTakesSevenSeconds) {
  loading = SetLoading::yes;
  open();
  const double t0 = engine.time();
  vs->Select();
  engine.tickUntil([&] { return !loads.empty(); }, 10, kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"After"});
  // The tolerance of 0.05 s is three frames at 60 per second.
  EXPECT_NEAR(engine.time() - t0, 7.0, 0.05);
}

TEST_F(VehicleTest, BackKeyGoesBack) {
  open();
  ct::InputSystem::get().feedKey(ct::Key::Escape, true);
  engine.tick(kFrame);
  EXPECT_EQ(loads.front(), "Before");
}

TEST_F(VehicleTest, RewardedOfferOfflineAndPaid) {
  save.setInt(keys::Cash, 100);
  open();
  vs->WatchVideo();
  EXPECT_TRUE(on(vs->PermissionForAd));
  ct::Device::setReachability(ct::Reachability::NotReachable);
  vs->WatchVideo_yes();
  EXPECT_TRUE(on(vs->CheckInternet));
  EXPECT_FALSE(on(vs->PermissionForAd));
  vs->Ok_CheckInternet();
  EXPECT_FALSE(on(vs->CheckInternet));

  vs->WatchVideo();
  // Called directly in place of an ad's callback: 100 + 250 RewardedCoins = 350.
  vs->RewardSuccessfull();
  EXPECT_FALSE(on(vs->PermissionForAd));
  EXPECT_TRUE(on(vs->youAreRewarded));
  EXPECT_EQ(save.getInt(keys::Cash), 350);
  EXPECT_EQ(text(vs->totalCashText), "$ 350");
  // A failed reward reuses the no-connection panel, and WatchVideo_No must close that one too.
  vs->RewardFailed();
  EXPECT_TRUE(on(vs->CheckInternet));
  vs->WatchVideo_No();
  EXPECT_FALSE(on(vs->CheckInternet));
}

TEST_F(VehicleTest, DamagedCashShowsZeroAndARewardNearTheLimitStopsThere) {
  save.setInt(keys::Cash, -1000);
  open();
  EXPECT_EQ(text(vs->totalCashText), "$ 0");
  // The negative balance is repaired in the save as well as on the label.
  EXPECT_EQ(save.getInt(keys::Cash), 0);
  // Written behind the open screen's back, so the reward has to start from the stored value.
  // Adding 250 to a balance 10 below the limit would overflow an int, hence the expected stop at
  // the maximum.
  save.setInt(keys::Cash, std::numeric_limits<int>::max() - 10);
  vs->RewardSuccessfull();
  EXPECT_EQ(save.getInt(keys::Cash), std::numeric_limits<int>::max());
  EXPECT_EQ(text(vs->totalCashText), "$ " + std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(VehicleTest, RunsWithoutTheSoundAndAdManagers) {
  withSounds = false;
  open();
  vs->Next();
  vs->Buy();
  vs->OKButton();
  vs->WatchVideo();
  vs->WatchVideo_yes();  // online, no ad manager: nothing happens
  EXPECT_TRUE(on(vs->PermissionForAd));
  vs->Back_Scene();
  engine.tick(kFrame);
  EXPECT_EQ(loads.front(), "Before");
}

// ---- equipped skin ----

class DresserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
    engine.addScene("Level", [this](ct::Scene& s) {
      auto& u = s.create("Rider").addComponent<UpgradePlayerStat>();
      u.SkinMaterial = ct::Material::create("skin");
      u.HelmatMaterial = ct::Material::create("helmet");
      u.BikeMaterial = ct::Material::create("bike");
      for (int i = 0; i < 3; ++i)
        u.playerSkins.push_back({tex("s" + std::to_string(i)), tex("h" + std::to_string(i)), tex("b" + std::to_string(i))});
      up = &u;
    });
  }
  void TearDown() override { ct::usePrefs(nullptr); }
  ct::MemoryPrefs save;
  ct::Engine engine;
  ct::Ref<UpgradePlayerStat> up;
};

TEST_F(DresserTest, DressesTheRiderInTheEquippedSkinAndFallsBackWhenOutOfRange) {
  struct Case {
    int stored, used;
  };
  // With three skins, 9 falls back to the last one (2) and -4 to the first (0), while 0 and 1 are
  // used as stored.
  for (Case c : {Case{1, 1}, Case{0, 0}, Case{9, 2}, Case{-4, 0}}) {
    save.setInt(keys::EquipedItem, c.stored);
    ct::log::clearCapture();
    engine.loadSceneNow(0);
    engine.tick(1.0 / 60);
    EXPECT_EQ(up->UpgradeValue, c.used) << c.stored;
    const auto& skin = up->playerSkins[static_cast<size_t>(c.used)];
    EXPECT_EQ(up->SkinMaterial->mainTexture, skin.SkinTexture) << c.stored;
    EXPECT_EQ(up->HelmatMaterial->mainTexture, skin.HelmatTexture) << c.stored;
    EXPECT_EQ(up->BikeMaterial->mainTexture, skin.BikeTexture) << c.stored;
    // The log line is expected exactly when the stored number had to be corrected.
    EXPECT_EQ(ct::log::containsSubstring("does not exist"), c.stored != c.used) << c.stored;
    EXPECT_EQ(save.getInt(keys::EquipedItem), c.used) << "written back: " << c.stored;
  }
}

}  // namespace

namespace {

TEST_F(VehicleTest, TheScreenOpensOnTheRideInUseMarksItAndNamesWhatItSells) {
  struct Case {
    int equipped;
    bool ownsIt;
    int opensOn;
  };
  // The screen opens on the equipped ride if it exists and is owned. Otherwise it opens on model
  // 0: 2 is not owned in the second case, and 7 and -1 lie outside the four models.
  for (const Case c : {Case{2, true, 2}, Case{2, false, 0}, Case{7, true, 0}, Case{-1, true, 0}}) {
    SCOPED_TRACE(c.equipped);
    save.setInt(keys::EquipedItem, c.equipped);
    save.setInt(keys::buyItemKey(2), c.ownsIt ? 1 : 0);
    openOnEquipped = true;
    open();
    EXPECT_EQ(vs->arrayIndex, c.opensOn);
    // The free model 0 shows an empty price, while model 2 shows its price even when owned.
    EXPECT_EQ(text(vs->PriceText), c.opensOn == 2 ? "$ 900" : "");
    engine.tick(kFrame);
    EXPECT_EQ(on(vs->EquippedMark), c.opensOn == c.equipped) << "only the ride in use is marked";
  }
  // Model 2 is still owned from the last pass of the loop and openOnEquipped is still set, so this
  // opens on model 2 and Previous leads to the Quad.
  save.setInt(keys::EquipedItem, 2);
  open();
  vs->Previous();
  engine.tick(kFrame);
  EXPECT_FALSE(on(vs->EquippedMark));
  vs->Buy();
  // No cash was stored in this test, so the question must be filled in even when the ride cannot
  // be afforded.
  EXPECT_EQ(text(vs->ConfirmBuyText), "Buy the Quad for $ 500?");
  vs->No();
  vs->Next();
  engine.tick(kFrame);
  EXPECT_TRUE(on(vs->EquippedMark));
}

}  // namespace
