#include "base/game_settings.h"
#include "ads/mob_ads_network.h"
#include "animals/keeper.h"
#include "content/screens/screens.h"
#include "presentation/cameras.h"
#include "content/kit/ui_kit.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "base/careers.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_check.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "shell/coin_system.h"
#include "shell/link_notice.h"
#include "shell/screens/menu.h"
#include "shell/screens/selection.h"
#include "shell/sounds_manager.h"
#include "vehicles/vehicle_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keys = game::keys;

namespace {

// The real build list, driven through the pointer like a player would.
class ContentScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::Random::seed(5);
    ct::usePrefs(&save);
    save.setInt(keys::Demo, 1);  // a returning player; the demo has its own test below
    game::GameSettings::setCurrent({});
    game::RateUs::RateUsCount = 0;
    // The data-use notice has been seen; the test of the notice clears this.
    game::Experience::IsOnce = false;
    save.setInt(keys::Consent, 1);
    game::registerScenes(engine, [this](ct::Scene& s) {
      ++gameplayLoads;
      s.create("GamePlayRoot");
    });
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  void run(double seconds) { engine.tickFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
  bool at(std::string_view scene, double within = 20) {
    if (!engine.tickUntil([&] { return engine.activeSceneName() == scene && !engine.loadPending(); }, within, kFrame))
      return false;
    engine.tick(kFrame);  // the new scene's start steps
    return true;
  }
  void open(int index) {
    engine.loadSceneNow(index);
    engine.tick(kFrame);
  }
  ct::GameObject* find(std::string_view name) { return engine.findByName(name); }
  bool shown(std::string_view name) { return find(name) != nullptr; }

  // A press and release of the mouse on the centre of the named button; false when a press there
  // would not reach it (hidden, covered, not interactable).
  bool press(std::string_view name) {
    auto* o = find(name);
    if (!o) return false;
    auto* sel = o->getComponent<ct::Selectable>();
    auto* rect = o->getComponent<ct::UIRect>();
    if (!sel || !rect || !ct::UISystem::get().isClickable(*sel)) return false;
    auto& in = ct::InputSystem::get();
    in.feedMouseMove(ct::UISystem::screenCenter(*rect));
    in.feedMouseButton(ct::mouse::Left, true);
    engine.tick(kFrame);
    in.feedMouseButton(ct::mouse::Left, false);
    engine.tick(kFrame);
    return true;
  }

  std::vector<std::string> missingRefs() {
    auto out = ct::checkScene(engine.activeScene());
    auto more = ct::checkScene(engine.persistentScene());
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }

  static constexpr double kFrame = 1.0 / 60;
  ct::MemoryPrefs save;
  ct::Engine engine;
  int gameplayLoads = 0;
};

TEST_F(ContentScreensTest, TheBuildListHasTheEightScenesInOrder) {
  ASSERT_EQ(engine.sceneCount(), 8);
  EXPECT_EQ(engine.sceneIndex("07_ItemShop"), 7);
  EXPECT_EQ(engine.sceneIndex("00_Splash"), 0);
  EXPECT_EQ(engine.sceneIndex("01_AdStart"), 1);
  EXPECT_EQ(engine.sceneIndex("02_MainMenu"), 2);
  EXPECT_EQ(engine.sceneIndex("06_GamePlay"), 6);
}

TEST_F(ContentScreensTest, EveryScreenHasAllItsReferences) {
  for (int i : {0, 1, 2, 3, 4, 5, 7}) {
    open(i);
    EXPECT_EQ(missingRefs(), std::vector<std::string>{}) << engine.activeSceneName();
  }
}

TEST_F(ContentScreensTest, EveryScreenOpensStraightAwayWithItsOwnManagers) {
  // Started at any screen (the --scene option), the long-lived managers still come into being.
  for (int i = 2; i < 6; ++i) {
    while (!engine.persistentScene().roots().empty())
      engine.destroyImmediate(*engine.persistentScene().roots().front());
    open(i);
    EXPECT_TRUE(game::SoundsManager::instance) << i;
    EXPECT_EQ(missingRefs(), std::vector<std::string>{}) << engine.activeSceneName();
  }
}

// A first-time player sees the demo over the menu, once: its pages, a hello, then the menu.
TEST_F(ContentScreensTest, AFirstTimePlayerSeesTheDemoOnceBeforeTheMenu) {
  auto tap = [&](ct::Key k) {
    ct::InputSystem::get().feedKey(k, true);
    engine.tick(kFrame);
    ct::InputSystem::get().feedKey(k, false);
    engine.tick(kFrame);
  };
  save.setInt(keys::Demo, 0);
  open(2);
  run(0.1);
  EXPECT_FALSE(shown("PlayButton"));
  EXPECT_TRUE(shown("DemoSlides"));
  run(1.0);
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(shown("DemoPage" + std::to_string(page))) << page;
    // A page turns with one press of Enter as with a click, as a popup's main button does.
    if (page == 2) {
      tap(ct::Key::Enter);
      run(0.1);
    } else {
      ASSERT_TRUE(press("DemoNextButton"));
    }
  }
  EXPECT_FALSE(shown("DemoSlides"));  // Next on the last page ends the slides
  EXPECT_EQ(save.getInt(keys::Demo), 1);
  run(2.0);
  ASSERT_TRUE(shown("DemoTapBtn"));
  tap(ct::Key::Enter);
  run(1.1);
  ASSERT_TRUE(press("DemoConmpletePop_Yes"));
  run(0.2);
  EXPECT_TRUE(at("02_MainMenu"));
  run(0.2);
  EXPECT_TRUE(shown("PlayButton"));
  EXPECT_FALSE(shown("DemoGame"));
}

TEST_F(ContentScreensTest, APlayerGoesFromTheSplashToAStoreLevel) {
  open(0);
  EXPECT_TRUE(at("01_AdStart", 5));
  EXPECT_TRUE(at("02_MainMenu", 10));
  EXPECT_TRUE(game::MobAdsNetwork::instance);
  run(0.1);
  ASSERT_TRUE(press("PlayButton"));
  ASSERT_TRUE(at("03_ModeSelection"));
  ASSERT_TRUE(press("StoreModeButton"));
  ASSERT_TRUE(at("04_VehicleSelection"));
  EXPECT_EQ(save.getInt(keys::SceneNumber), 1);
  EXPECT_EQ(save.getInt(keys::buyItemKey(0)), 1);
  EXPECT_FALSE(shown("BuyButton"));
  ASSERT_TRUE(press("SelectButton"));
  EXPECT_TRUE(shown("LoadingScreen"));
  ASSERT_TRUE(at("05_LevelSelection", 8));
  EXPECT_TRUE(shown("StoreLevels"));
  EXPECT_FALSE(shown("ShelterLevels"));
  EXPECT_FALSE(press("StoreLevel2"));  // locked
  EXPECT_TRUE(shown("StoreLevel2Lock"));
  EXPECT_FALSE(shown("StoreLevel1Lock"));
  ASSERT_TRUE(press("StoreLevel1"));
  ASSERT_TRUE(at("06_GamePlay", 4));
  EXPECT_EQ(save.getInt(keys::Level_Number), 1);
  EXPECT_EQ(gameplayLoads, 1);
}

TEST_F(ContentScreensTest, BackButtonsWalkBackToTheMenu) {
  open(5);
  ASSERT_TRUE(press("BackButton"));
  ASSERT_TRUE(at("04_VehicleSelection"));
  ASSERT_TRUE(press("BackButton"));
  ASSERT_TRUE(at("03_ModeSelection"));
  ASSERT_TRUE(press("BackButton"));
  ASSERT_TRUE(at("02_MainMenu"));
}

TEST_F(ContentScreensTest, MainMenuPanelsBlockTheMenuAndCloseAgain) {
  open(2);
  run(0.1);
  ASSERT_TRUE(press("ExitButton"));
  EXPECT_TRUE(shown("ExitPanel"));
  EXPECT_FALSE(press("PlayButton"));  // the page is hidden behind the panel
  ASSERT_TRUE(press("ExitPanel_No"));
  EXPECT_FALSE(shown("ExitPanel"));

  ASSERT_TRUE(press("PrivacyButton"));
  ASSERT_TRUE(press("PrivacyPanel_Decline"));
  EXPECT_EQ(save.getInt(keys::Privacy), 0);
  ASSERT_TRUE(press("PrivacyButton"));
  ASSERT_TRUE(press("PrivacyPanel_Read"));
  EXPECT_EQ(save.getInt(keys::Privacy), 1);
  EXPECT_EQ(ct::Device::record().opened.back(), game::GameSettings::current().privacyPolicy);

  // Settings: the sound manager's panel, over the menu, with its toggles bound.
  ASSERT_TRUE(press("SettingsButton"));
  EXPECT_TRUE(shown("SettingsPanel"));
  EXPECT_EQ(save.getInt(keys::Music), 1);
  ASSERT_TRUE(press("MusicToggle"));
  EXPECT_EQ(save.getInt(keys::Music), 0);
  ASSERT_TRUE(press("SoundToggle"));
  EXPECT_EQ(save.getInt(keys::Sound), 0);
  ASSERT_TRUE(press("SoundsSlider"));
  EXPECT_NE(save.getFloat(keys::G_Sound), 0.f);
  ASSERT_TRUE(press("SettingsPanel_OK"));
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_TRUE(shown("MenuPage"));
}

TEST_F(ContentScreensTest, TheDataUseNoticeComesUpOnTheFirstMenuVisitOnly) {
  save.setInt(keys::Consent, 0);
  open(2);
  run(0.1);
  ASSERT_TRUE(shown("DataUseNotice"));
  EXPECT_FALSE(press("PlayButton"));  // the notice covers the menu
  EXPECT_EQ(save.getInt(keys::Consent), 1);
  ASSERT_TRUE(press("DataUseNotice_Learn"));
  EXPECT_EQ(ct::Device::record().opened.back(), game::GameSettings::current().dataUsePolicy);
  EXPECT_TRUE(shown("DataUseNotice"));
  ASSERT_TRUE(press("DataUseNotice_Disagree"));
  EXPECT_FALSE(shown("DataUseNotice"));
  EXPECT_TRUE(press("PlayButton"));

  // A lost consent in the same run does not bring it back until the next run.
  save.setInt(keys::Consent, 0);
  open(2);
  run(0.1);
  EXPECT_FALSE(shown("DataUseNotice"));
  game::Experience::IsOnce = false;
  open(2);
  run(0.1);
  EXPECT_TRUE(shown("DataUseNotice"));
}

TEST_F(ContentScreensTest, EachRideHasItsOwnBodyOnTheVehicleAndLevelScreens) {
  open(4);
  run(0.1);
  auto bodiesShown = [&](const char* ride) {
    std::string out;
    for (int i = 0; i < 5; ++i)
      if (shown(std::string(ride) + "VehicleBody" + std::to_string(i))) out += std::to_string(i);
    return out;
  };
  EXPECT_EQ(bodiesShown("DisplayRide"), "0");
  for (const char* want : {"1", "2", "3", "4"}) {
    ASSERT_TRUE(press("NextButton"));
    run(0.1);
    EXPECT_EQ(bodiesShown("DisplayRide"), want);
  }
  save.setInt(keys::EquipedItem, 3);
  open(5);
  run(0.1);
  EXPECT_EQ(bodiesShown("EquippedRide"), "3");
}

TEST_F(ContentScreensTest, TheSoundPageHasABarkToTryTheVolumeOn) {
  open(2);
  run(0.1);
  ASSERT_TRUE(press("SettingsButton"));
  ASSERT_TRUE(press("TrySoundButton"));
  auto* source = find("TrySoundButton")->getComponent<ct::AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->mixerGroup, "BG_Sound");  // the sound volume's group, not the music's
  ASSERT_TRUE(press("SettingsPanel_OK"));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(ContentScreensTest, TheKeeperWavesFromItsButton) {
  open(2);
  run(0.1);
  auto* keeper = find("Keeper");
  ASSERT_TRUE(keeper);
  ASSERT_TRUE(press("WaveButton"));
  EXPECT_EQ(keeper->getComponent<ct::Animator>()->currentState(), "Waving");
  EXPECT_FALSE(shown("DanceButton"));
  run(5.1);
  EXPECT_TRUE(shown("DanceButton"));
}

TEST_F(ContentScreensTest, TheThirdVisitToTheMenuAsksForARating) {
  for (int visit = 1; visit <= 3; ++visit) {
    open(2);
    EXPECT_EQ(shown("RateUsPopup"), visit == 3) << visit;
  }
  ASSERT_TRUE(press("RateUsPopup_No"));
  EXPECT_FALSE(shown("RateUsPopup"));
}

TEST_F(ContentScreensTest, BuyingARideOnTheVehicleScreen) {
  save.setInt(keys::Cash, 800);
  open(4);
  EXPECT_FALSE(press("PreviousButton"));  // model 0: nothing before it
  ASSERT_TRUE(press("NextButton"));
  ASSERT_TRUE(press("BuyButton"));
  ASSERT_TRUE(press("ConfirmBuy_Yes"));
  auto* cash = find("TotalCashText");
  ASSERT_TRUE(cash);
  EXPECT_EQ(cash->getComponent<ct::Text>()->text, "$ 300");
  EXPECT_TRUE(shown("SelectButton"));
  ASSERT_TRUE(press("NextButton"));
  ASSERT_TRUE(press("BuyButton"));  // 1200 with 300 left
  EXPECT_TRUE(shown("NECMessage"));
  ASSERT_TRUE(press("NECMessage_OK"));
  EXPECT_FALSE(shown("NECMessage"));
  for (int i = 0; i < 5; ++i) press("NextButton");
  EXPECT_FALSE(press("NextButton"));  // the last model
}

TEST_F(ContentScreensTest, TheShelterPageHasTenLevelsAndTheStoreItsTwelveAndTheRefillDay) {
  for (int m = 0; m < 2; ++m) {
    save.setInt(keys::SceneNumber, m);
    open(5);
    const std::string prefix = m == 0 ? "ShelterLevel" : "StoreLevel";
    const int n = m == 0 ? game::kShelterLevelCount : game::kStoreLevelCount;
    for (int i = 1; i <= n; ++i) {
      const bool exists = m == 0 || i <= 12 || i == 16;  // the store's 13 to 15 are not made yet
      EXPECT_EQ(shown(prefix + std::to_string(i)), exists) << prefix << i;
    }
    EXPECT_FALSE(shown(prefix + std::to_string(n + 1)));
  }
}

TEST_F(ContentScreensTest, TheLayoutKeepsButtonsOnScreenAtPhoneAndDesktopShapes) {
  const char* names[] = {"MenuTitle", "PlayButton", "ExitButton", "SettingsButton", "MoreGamesButton", "WaveButton",
                         "ShakeButton"};
  for (auto size : {ct::Vec2{1280, 720}, ct::Vec2{2400, 1080}, ct::Vec2{1024, 768}}) {
    ct::Screen::setSize(static_cast<int>(size.x), static_cast<int>(size.y));
    open(2);
    const ct::Rect screen{0, 0, size.x, size.y};
    for (const char* n : names) {
      auto* o = find(n);
      ASSERT_TRUE(o) << n;
      EXPECT_TRUE(screen.encloses(o->getComponent<ct::UIRect>()->screenRect())) << n << " at " << size.x;
    }
  }
  ct::Screen::setSize(1280, 720);
}

}  // namespace

namespace {

TEST_F(ContentScreensTest, TheRideStripPagesToTheNameChosenAndFollowsThePagingButtons) {
  open(4);
  auto* price = find("PriceText")->getComponent<ct::Text>();
  EXPECT_FALSE(press("Ride3"));  // two names away: faded out
  ASSERT_TRUE(press("Ride2"));
  run(1.5);
  EXPECT_EQ(price->text, "$ 500");

  // Drag the bar to three quarters and let go: the fourth ride is chosen.
  auto* barObj = find("RideCarouselBar");
  ASSERT_TRUE(barObj);
  auto* bar = barObj->getComponent<ct::Scrollbar>();
  const ct::Rect r = barObj->getComponent<ct::UIRect>()->screenRect();
  const float t = 0.72f * (1 - bar->size) + bar->size * 0.5f;
  auto& in = ct::InputSystem::get();
  in.feedMouseMove({r.x + t * r.w, r.y + r.h * 0.5f});
  in.feedMouseButton(ct::mouse::Left, true);
  engine.tick(kFrame);
  in.feedMouseButton(ct::mouse::Left, false);
  run(2);
  EXPECT_NEAR(bar->value(), 0.75f, 0.01f);
  EXPECT_EQ(price->text, "$ 2500");
  EXPECT_GT(find("Ride4")->transform().localScale().x, 1.2f);

  ASSERT_TRUE(press("PreviousButton"));
  run(2);
  EXPECT_EQ(price->text, "$ 1200");
  EXPECT_NEAR(bar->value(), 0.5f, 0.01f);
  EXPECT_GT(find("Ride3")->transform().localScale().x, 1.2f);
  EXPECT_LT(find("Ride4")->transform().localScale().x, 0.85f);
}

TEST_F(ContentScreensTest, TheRideViewsCycleTheTurningHintGoesAwayAndADragTurnsTheRide) {
  open(4);
  EXPECT_TRUE(shown("TurnRideHint"));
  auto* rig = find("ViewRig");
  ASSERT_TRUE(rig);
  const auto& cams = rig->getComponent<game::CameraIndexChange>()->cameras;
  ASSERT_EQ(cams.size(), 3u);
  auto on = [&](size_t i) { return cams[i]->gameObject().activeSelf(); };
  EXPECT_TRUE(on(0) && !on(1) && !on(2));
  for (size_t expect : {1u, 2u, 0u}) {
    ASSERT_TRUE(press("ViewButton"));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(on(i), i == expect) << cams[i]->gameObject().name();
  }
  run(6);
  EXPECT_FALSE(shown("TurnRideHint"));

  // Back at the front view, a drag on the ride stops its slow spin and turns it by hand.
  auto* ride = find("DisplayRide");
  ASSERT_TRUE(ride);
  auto* spin = ride->getComponent<game::AutoMoveAndRotate>();
  ASSERT_TRUE(spin && spin->enabled());
  const ct::Vec3 p = ct::Camera::main()->worldToScreenPoint(ride->transform().position() + ct::Vec3(0, 1, 0),
                                                            ct::Screen::size());
  auto& in = ct::InputSystem::get();
  in.feedMouseMove({p.x, p.y});
  in.feedMouseButton(ct::mouse::Left, true);
  engine.tick(kFrame);
  EXPECT_FALSE(spin->enabled());
  const ct::Quat before = ride->transform().rotation();
  for (int i = 1; i <= 4; ++i) {
    in.feedMouseMove({p.x - 15.f * static_cast<float>(i), p.y});
    engine.tick(kFrame);
  }
  in.feedMouseButton(ct::mouse::Left, false);
  engine.tick(kFrame);
  EXPECT_LT(std::fabs(glm::dot(before, ride->transform().rotation())), 0.9999f);
  run(4.5);
  EXPECT_TRUE(spin->enabled());
}

// A locked store level names the level whose completion really opens it: the refill day follows
// level 12.
TEST_F(ContentScreensTest, AStoreLevelsLockSaysWhichLevelOpensIt) {
  save.setInt(keys::SceneNumber, 1);
  open(game::scenes::index::LevelSelection);
  ASSERT_TRUE(shown("StoreLevels"));
  const struct {
    const char* lock;
    const char* text;
  } hints[] = {{"StoreLevel2Lock", "Level 2 is locked. Finish level 1 to open it."},
               {"StoreLevel12Lock", "Level 12 is locked. Finish level 11 to open it."},
               {"StoreLevel16Lock", "Level 16 is locked. Finish level 12 to open it."}};
  for (const auto& h : hints) {
    ASSERT_TRUE(press(h.lock)) << h.lock;
    EXPECT_EQ(find("LinkNoticeText")->getComponent<ct::TextLabel>()->text, h.text);
  }
  // Opened as finishing level 12 opens it, the refill day is pressable and starts level 16.
  save.setInt(keys::levelsKey(1, 15), 1);
  open(game::scenes::index::LevelSelection);
  EXPECT_FALSE(shown("StoreLevel16Lock"));
  ASSERT_TRUE(press("StoreLevel16"));
  EXPECT_EQ(save.getInt(keys::Level_Number), 16);
}

// What a player is told when a press cannot do what it says: a locked level, a link with no
// browser to open it. The notice clears itself in real time, paused or not.
TEST_F(ContentScreensTest, ALockedLevelAndAnUnopenableLinkSaySoOnScreen) {
  open(game::scenes::index::LevelSelection);
  ASSERT_TRUE(shown("ShelterLevel3Lock"));
  ASSERT_TRUE(press("ShelterLevel3Lock"));
  EXPECT_EQ(engine.activeSceneName(), game::scenes::LevelSelection);  // nothing loads
  ASSERT_TRUE(shown("LinkNotice"));
  EXPECT_EQ(find("LinkNoticeText")->getComponent<ct::TextLabel>()->text,
            "Level 3 is locked. Finish level 2 to open it.");
  ct::Time::setTimeScale(0);
  run(7);
  EXPECT_FALSE(shown("LinkNotice"));
  ct::Time::setTimeScale(1);

  open(game::scenes::index::MainMenu);
  ct::Device::setLinkOpener([](const std::string&) { return false; });  // no browser on this machine
  ASSERT_TRUE(press("PrivacyButton"));
  ASSERT_TRUE(press("PrivacyPanel_Read"));
  ASSERT_TRUE(shown("LinkNotice"));
  EXPECT_TRUE(find("LinkNoticeText")->getComponent<ct::TextLabel>()->text.starts_with(
      "No web browser could be opened. The page is http"));
}

}  // namespace

namespace {

// Esc from the keyboard: opens the quit question on the menu and closes it again, closes the
// settings panel, and walks back a screen; Enter presses a screen's main button.
TEST_F(ContentScreensTest, EscAndEnterWorkTheMenusLikeTheirButtons) {
  auto& in = ct::InputSystem::get();
  auto tap = [&](ct::Key k) {
    in.feedKey(k, true);
    engine.tick(kFrame);
    in.feedKey(k, false);
    engine.tick(kFrame);
  };
  open(game::scenes::index::MainMenu);
  run(0.1);
  tap(ct::Key::Escape);
  EXPECT_TRUE(shown("ExitPanel"));
  tap(ct::Key::Escape);
  EXPECT_FALSE(shown("ExitPanel"));
  EXPECT_TRUE(shown("MenuPage"));
  EXPECT_EQ(ct::Device::record().quits, 0);

  ASSERT_TRUE(press("SettingsButton"));
  ASSERT_TRUE(shown("SettingsPanel"));
  tap(ct::Key::Escape);
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_FALSE(shown("ExitPanel"));  // the key closed the panel and nothing else

  tap(ct::Key::Enter);  // Play
  ASSERT_TRUE(at(game::scenes::ModeSelection));
  tap(ct::Key::Escape);  // back
  EXPECT_TRUE(at(game::scenes::MainMenu));
}

}  // namespace

namespace {

// Tab starts on Play and the shop under it and goes along the bottom row before the keeper's
// gestures, although the gestures stand higher on the screen.
TEST_F(ContentScreensTest, TabOnTheMainMenuReachesPlayFirst) {
  auto& in = ct::InputSystem::get();
  open(game::scenes::index::MainMenu);
  run(0.1);
  std::vector<std::string> order;
  for (int i = 0; i < 12; ++i) {
    in.feedKey(ct::Key::Tab, true);
    engine.tick(kFrame);
    in.feedKey(ct::Key::Tab, false);
    engine.tick(kFrame);
    auto* f = ct::UISystem::get().focused();
    order.push_back(f ? f->gameObject().name() : "");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"PlayButton", "ShopButton", "SettingsButton", "PrivacyButton", "RateUsButton",
                                             "MoreGamesButton", "ExitButton", "WaveButton", "PointButton",
                                             "DanceButton", "ShakeButton", "PlayButton"}));
}

// The vehicle screen opens on the ride in use, badges it, and its purchase question names the ride.
TEST_F(ContentScreensTest, TheVehicleScreenOpensOnTheRideInUseAndNamesTheRideItSells) {
  save.setInt(keys::buyItemKey(2), 1);
  save.setInt(keys::EquipedItem, 2);
  save.setInt(keys::Cash, 5000);
  open(game::scenes::index::VehicleSelection);
  run(0.1);
  auto* vs = engine.findComponent<game::VehicleSelection>();
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(vs->arrayIndex, 2);
  EXPECT_TRUE(shown("InUseBadge"));
  EXPECT_EQ(find("PriceText")->getComponent<ct::TextLabel>()->text, "$ 1200");
  ASSERT_TRUE(press("NextButton"));
  run(0.1);
  EXPECT_FALSE(shown("InUseBadge"));
  ASSERT_TRUE(press("BuyButton"));
  EXPECT_EQ(vs->ConfirmBuyText->text, "Buy the Harbour Cruiser for $ 2500?");
}

}  // namespace

namespace {

// A notice (a link that could not be opened, a locked level) stays clear of the quit question's
// buttons at every window size.
TEST_F(ContentScreensTest, TheNoticeLeavesTheQuitQuestionsButtonsFree) {
  open(game::scenes::index::MainMenu);
  run(0.1);
  ASSERT_TRUE(press("ExitButton"));
  ASSERT_TRUE(game::LinkNotice::instance);
  game::LinkNotice::instance->ShowText("No web browser could be opened.");
  run(0.1);
  for (auto [w, h] : {std::pair{1280, 720}, {2400, 1080}, {640, 480}, {1024, 768}}) {
    ct::Screen::setSize(w, h);
    const ct::Rect notice = ct::rectOf(*find("LinkNotice"));
    for (const char* b : {"ExitPanel_Yes", "ExitPanel_No"}) {
      const ct::Rect r = ct::rectOf(*find(b));
      const bool apart = r.xMax() <= notice.x || notice.xMax() <= r.x || r.yMax() <= notice.y || notice.yMax() <= r.y;
      EXPECT_TRUE(apart) << b << " at " << w << "x" << h;
    }
  }
  ct::Screen::setSize(1280, 720);
}

}  // namespace

namespace {

ct::Rect rectOf(ct::Engine& e, std::string_view name) {
  auto* o = e.findByName(name);
  return o ? o->getComponent<ct::UIRect>()->screenRect() : ct::Rect{};
}

}  // namespace

// At a phone's wide window as at a desktop's, the career title keeps clear of the cards and the
// cards of the Continue button; on the level screen the keeper and his ride stand beside the grid.
TEST_F(ContentScreensTest, CareerCardsAndTheLevelGridKeepClearOnWideWindows) {
  for (auto [w, h] : {std::pair{1280, 720}, {2400, 1080}, {1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ct::Screen::setSize(w, h);
    open(game::scenes::index::ModeSelection);
    run(0.2);
    const ct::Rect title = rectOf(engine, "ModeTitle"), play = rectOf(engine, "PlayButton");
    for (const char* card : {"ShelterModeButton", "StoreModeButton"}) {
      const ct::Rect c = rectOf(engine, card);
      EXPECT_GE(c.y - title.yMax(), 12.f) << card << " against the title";
      EXPECT_GE(play.y - c.yMax(), 12.f) << card << " against Continue";
    }
    open(game::scenes::index::LevelSelection);
    run(0.2);
    auto* grid = engine.findByName("ShelterLevelButtons");
    ASSERT_TRUE(grid);
    auto* beside = grid->getComponent<game::BesidePanel>();
    ASSERT_TRUE(beside);
    ct::Rect figure;
    ASSERT_TRUE(beside->figureRect(figure));
    float gridRight = 0;
    for (auto& b : grid->children())
      if (b->activeSelf()) gridRight = std::max(gridRight, b->getComponent<ct::UIRect>()->screenRect().xMax());
    EXPECT_GE(figure.x, gridRight) << "the ride stands clear of the grid";
    // On a squarer window there is no room beside the grid: the ride may stand partly off the edge.
    if (w * 9 >= h * 16) {
      EXPECT_LE(figure.xMax(), static_cast<float>(w) + 1.f) << "and on screen";
    }
  }
  ct::Screen::setSize(1280, 720);
}

// The level screen ticks the levels already finished: those whose next level is open (the
// store's 12th opens its 16th); open but unfinished ones and the last level carry no tick.
TEST_F(ContentScreensTest, TheLevelScreenTicksFinishedLevels) {
  const int store = game::careerNumber(game::Career::Store);
  for (int i : {1, 2, 3, 11, 15}) game::progress::setUnlocked(store, i);
  game::progress::setUnlocked(game::careerNumber(game::Career::Shelter), 1);
  auto ticked = [&](const std::string& name) {
    auto* button = find(name.substr(0, name.size() - 4));  // found while shown: the chosen career's page
    auto* o = button ? button->findChild(name) : nullptr;
    EXPECT_TRUE(o) << name;
    return o && o->activeSelf();
  };
  save.setInt(keys::SceneNumber, store);
  open(game::scenes::index::LevelSelection);
  run(0.1);
  EXPECT_TRUE(ticked("StoreLevel1Done"));
  EXPECT_TRUE(ticked("StoreLevel3Done"));
  EXPECT_FALSE(ticked("StoreLevel4Done"));  // open, not finished
  EXPECT_TRUE(ticked("StoreLevel12Done"));  // its next is the 16th
  EXPECT_FALSE(ticked("StoreLevel16Done"));
  save.setInt(keys::SceneNumber, game::careerNumber(game::Career::Shelter));
  open(game::scenes::index::LevelSelection);
  run(0.1);
  EXPECT_TRUE(ticked("ShelterLevel1Done"));
  EXPECT_FALSE(ticked("ShelterLevel2Done"));
}

