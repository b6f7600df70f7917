/*
 * Checks the screens around the game: the splash bars, the choice between demo and game, the music
 * carrier, the main menu and the rating prompt. Most tests hand a scene builder to screens, set
 * their keys and call open, which loads the scene and runs one frame. Builders run again on each
 * load and store fresh references in the test's variables, so those stay valid after a reload.
 * Scene changes are read from loads, and saved choices from the shared store.
 */
#include "screens_fixture.h"

using game::DontDestroy;
using game::MainMenuController;
using game::RateUs;
using game::Splash;
using game::StartOfTheGame;

// ---- splash ----

TEST_F(ScreensTest, SplashFillsItsBarsAndLoadsTheNextSceneOnce) {
  std::vector<ct::Ref<ct::Image>> bars;
  screens([&](ct::Scene& s) {
    auto& sp = s.create("Splash").addComponent<Splash>();
    for (int i = 0; i < 3; ++i) {
      auto& img = s.create("Bar").addComponent<ct::Image>();
      img.fillAmount = 0.7f;  // start() empties them
      sp.LoadingBar.emplace_back(&img);
      bars.emplace_back(&img);
    }
  });
  // Freezes time before the load so that the next check proves the splash restores the scale;
  // without that its bars would never fill.
  engine.setTimeScale(0);
  open();
  EXPECT_EQ(engine.timeScale(), 1);
  // The fill rate is 0.3 per second, so one frame of 1/60 s gives 0.005. A bar that kept its
  // preset 0.7 would fail here.
  for (auto& b : bars) EXPECT_NEAR(b->fillAmount, 0.3f * kFrame, 1e-4);

  // At 0.3 per second a bar is full after about 3.33 s, and then the next scene loads. The extra
  // 30 frames show that a full bar does not ask for the load again.
  engine.tickUntil([&] { return !loads.empty(); }, 10, kFrame);
  ASSERT_EQ(loads, std::vector<std::string>{"After"});
  EXPECT_NEAR(engine.time(), 1.0 / 0.3, 0.05);
  engine.tickFrames(30, kFrame);
  EXPECT_EQ(loads.size(), 1u);
}

// ---- demo or game ----

TEST_F(ScreensTest, StartOfTheGameFollowsTheDemoMark) {
  // Assigned by the builder on each load, so it refers to the component of the current scene in
  // each pass of the loop.
  ct::Ref<StartOfTheGame> sg;
  screens([&](ct::Scene& s) {
    auto& g = s.create("Start").addComponent<StartOfTheGame>();
    g.ActualGame = &obj(s, "Actual", false);
    g.DemoGame = &obj(s, "Demo", false);
    sg = &g;
  });
  struct Case {
    int demo;
    bool actual, demoRoot;
  };
  // Mark 0 shows the demo and 1 the game. Any other value, such as 5, shows neither, and since
  // both roots are built inactive a shown root was switched on by the component.
  for (Case c : {Case{0, false, true}, Case{1, true, false}, Case{5, false, false}}) {
    save.setInt(keys::Demo, c.demo);
    open();  // the scene reloads, as after the demo wrote its mark
    EXPECT_EQ(on(sg->ActualGame), c.actual) << c.demo;
    EXPECT_EQ(on(sg->DemoGame), c.demoRoot) << c.demo;
  }
}

// ---- music carrier ----

class CarrierTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Keeps its own scene list so that the menu is index 0 and gameplay index 1. The builder adds
    // a new carrier on each menu load and records it in made, which lets a test compare the first
    // with later ones.
    auto build = [this](ct::Scene& s) {
      auto& o = s.create("MusicCarrier");
      auto& src = o.addComponent<ct::AudioSource>();
      // With automatic playback off, a playing source shows that the carrier itself started the
      // music.
      src.playOnAwake = false;
      auto& c = o.addComponent<DontDestroy>();
      c.MainMenuClip = menuClip;
      c.GamePlayClip = gameClip;
      c.PlayBtnSound = &o.createChild("PlayBtnSound").addComponent<ct::AudioSource>();
      made.emplace_back(&c);
    };
    engine.addScene("02_MainMenu", build);
    engine.addScene("06_GamePlay", [](ct::Scene&) {});
    engine.loadSceneNow(0);
    engine.tick(kFrame);
  }
  // Goes through the static instance because the surviving carrier may come from an earlier scene
  // than the one loaded now.
  ct::AudioSource& source() { return *DontDestroy::instance->audioSource; }

  ct::ClipPtr menuClip = std::make_shared<ct::AudioClip>(ct::AudioClip{"Menu", std::vector<float>(22050), 22050});
  ct::ClipPtr gameClip = std::make_shared<ct::AudioClip>(ct::AudioClip{"Game", std::vector<float>(22050), 22050});
  std::vector<ct::Ref<DontDestroy>> made;
};

TEST_F(CarrierTest, SurvivesLoadsAndASecondCarrierRemovesItself) {
  ASSERT_TRUE(DontDestroy::instance);
  EXPECT_EQ(source().clip, menuClip);
  engine.loadScene(1);
  engine.tick(kFrame);
  engine.loadScene(0);  // the menu again, with a carrier of its own
  // The first frame performs the requested load and the second leaves room for the new carrier to
  // remove itself. The static instance must still be the first carrier, or the music would lose
  // its owner.
  engine.tickFrames(2, kFrame);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[0]);
  EXPECT_FALSE(made[1]);
  EXPECT_EQ(DontDestroy::instance.get(), made[0].get());
}

TEST_F(CarrierTest, SwitchesTheClipPerSceneAndFollowsTheMusicSetting) {
  // With music off the clip is still switched and keeps playing, and the setting shows in the
  // volume alone. Checking both values in turn also covers the change from 1 to 0 on a carrier
  // that is already alive.
  for (int music : {1, 0}) {
    save.setInt(keys::Music, music);
    engine.loadScene(1);
    engine.tick(kFrame);
    EXPECT_EQ(source().clip, gameClip);
    EXPECT_TRUE(source().isPlaying());
    engine.loadScene(0);
    engine.tick(kFrame);
    EXPECT_EQ(source().clip, menuClip) << music;
    EXPECT_TRUE(source().isPlaying()) << music;
    EXPECT_EQ(source().volume, music == 1 ? 1.f : 0.f);
  }
}

// ---- main menu ----

class MenuTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    screens([this](ct::Scene& s) {
      // Evaluated when the scene loads and not in SetUp, so a test can still clear withSounds
      // before it calls open.
      if (withSounds) sounds(s);
      auto& m = s.create("MainMenuController").addComponent<MainMenuController>();
      m.ExitPanel = &obj(s, "ExitPanel", false);
      m.PrivacyPanel = &obj(s, "PrivacyPanel", false);
      m.SettingsPanel = &obj(s, "SettingsPanel", false);
      // The second entry starts inactive, so the page counts as shown once the controller has
      // switched it on itself.
      m.MainMenu = {&obj(s, "Page"), &obj(s, "Keeper", false)};
      menu = &m;
    }, "02_MainMenu");
  }
  bool menuShown() const { return on(menu->MainMenu[0]) && on(menu->MainMenu[1]); }
  // Not the opposite of menuShown: with one entry on and the other off both are false, so a
  // half-switched page fails either check.
  bool menuHidden() const { return !on(menu->MainMenu[0]) && !on(menu->MainMenu[1]); }

  bool withSounds = true;
  ct::Ref<MainMenuController> menu;
};

TEST_F(MenuTest, StartWritesTheMenuMarksAndShowsThePage) {
  open();
  EXPECT_EQ(save.getInt(keys::ShowAdonStart), 1);
  EXPECT_EQ(save.getInt(keys::FirstTime), 1);
  EXPECT_EQ(save.getInt(keys::Music), 1);
  EXPECT_EQ(save.getInt(keys::Sound), 1);
  EXPECT_EQ(save.getInt(keys::Vibration), 1);
  EXPECT_TRUE(ct::Device::neverSleep());
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(menu->isback);
  EXPECT_FALSE(menu->Isprivacy);
}

TEST_F(MenuTest, FirstRunLeavesChosenAudioSettingsAlone) {
  withSounds = false;  // the menu alone decides the first-run values
  // With the mark already set this is not a first run: the chosen 0 for music must survive, and
  // the sound key, never written, must still read 0.
  save.setInt(keys::FirstTime, 1);
  save.setInt(keys::Music, 0);
  open();
  EXPECT_EQ(save.getInt(keys::Music), 0);
  EXPECT_EQ(save.getInt(keys::Sound), 0);
}

TEST_F(MenuTest, BackKeyOpensTheExitPanelOnceAndTheExitButtonThenOnlyClicks) {
  open();
  // Opening the panel with the back key sets isback. While it is set the exit button just clicks;
  // ExitNo clears it, and then the button opens the panel and hides the page.
  holdBack(5);
  EXPECT_TRUE(on(menu->ExitPanel));
  EXPECT_TRUE(menu->isback);
  EXPECT_TRUE(menuShown());  // the back key leaves the page up

  const size_t before = clicks();
  menu->OnExit();
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_TRUE(menuShown());

  menu->ExitNo();
  EXPECT_FALSE(on(menu->ExitPanel));
  EXPECT_FALSE(menu->isback);
  menu->OnExit();
  EXPECT_TRUE(on(menu->ExitPanel));
  EXPECT_TRUE(menuHidden());
  menu->ExitYes();
  EXPECT_TRUE(engine.quitRequested());
}

// Runs the four ways out of the privacy panel through a member pointer. Each must close the panel,
// clear Isprivacy and bring the page back; accept and open also store 1, and open follows one
// link.
TEST_F(MenuTest, PrivacyFlowsReturnToTheMenu) {
  struct Case {
    const char* name;
    void (MainMenuController::*op)();
    int privacy;
    bool opensLink;
  };
  const Case cases[] = {{"decline", &MainMenuController::PolicyDecline, 0, false},
                        {"back", &MainMenuController::PrivacyToMainBack, 0, false},
                        {"accept", &MainMenuController::PolicyAccept, 1, false},
                        {"open", &MainMenuController::OpenPrivacyUrl, 1, true}};
  for (const Case& c : cases) {
    save.setInt(keys::Privacy, 0);
    open();
    // The device record keeps growing over the cases, so links are counted from here and not from
    // zero.
    const size_t links = ct::Device::record().opened.size();
    menu->mainToPrivacyNext();
    EXPECT_TRUE(on(menu->PrivacyPanel));
    EXPECT_TRUE(menuHidden());
    // While the policy is up neither the back key nor the exit button opens the exit panel.
    holdBack();
    menu->OnExit();
    EXPECT_FALSE(on(menu->ExitPanel)) << c.name;

    ((*menu).*c.op)();
    EXPECT_FALSE(on(menu->PrivacyPanel)) << c.name;
    EXPECT_FALSE(menu->Isprivacy) << c.name;
    EXPECT_TRUE(menuShown()) << c.name;
    EXPECT_EQ(save.getInt(keys::Privacy), c.privacy) << c.name;
    EXPECT_EQ(ct::Device::record().opened.size(), links + (c.opensLink ? 1 : 0)) << c.name;

    // The back key works again once the policy is closed, which a leftover Isprivacy would
    // prevent.
    holdBack();
    EXPECT_TRUE(on(menu->ExitPanel)) << c.name;
  }
}

TEST_F(MenuTest, PlayHidesThePageAndMovesOn) {
  open();
  const size_t plays = played("PlayButton");
  menu->PlayBtn();
  EXPECT_TRUE(menuHidden());
  EXPECT_EQ(played("PlayButton"), plays + 1);
  // The scene change is carried out by the next frame, so loads is checked after a tick.
  engine.tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"After"});
}

TEST_F(MenuTest, SettingsOpenOnTheSoundManagerAndCloseBackToTheMenu) {
  open();
  menu->MainToSettings();
  EXPECT_TRUE(on(game::SoundsManager::instance->Settings));
  // MainToSettings opens the sound manager's panel, not the menu's own placeholder. Pointing
  // SettingsPanel at that panel lets Settongs_ok close the one that is really open.
  menu->SettingsPanel = game::SoundsManager::instance->Settings;
  menu->Settongs_ok();
  EXPECT_FALSE(on(menu->SettingsPanel));
  EXPECT_TRUE(menuShown());
}

TEST_F(MenuTest, LinksGoToTheStoreAndTheDeveloperPage) {
  open();
  menu->RateUs();
  menu->MoreGames();
  const auto& opened = ct::Device::record().opened;
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find(ct::Device::packageId()), std::string::npos);
  EXPECT_NE(opened[0], opened[1]);
}

TEST_F(MenuTest, RunsWithoutTheSoundManager) {
  withSounds = false;
  open();
  // Walks through the buttons that click or open settings, and Play must still reach the next
  // scene without a manager.
  menu->OnExit();
  menu->ExitNo();
  menu->MainToSettings();
  menu->PlayBtn();
  engine.tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"After"});
}

// ---- rate us ----

TEST_F(ScreensTest, RateUsPromptsOnTheThirdCallUntilTheLinkIsFollowed) {
  ct::Ref<RateUs> rate;
  screens([&](ct::Scene& s) {
    auto& r = s.create("RateUs").addComponent<RateUs>();
    r.RateUsPopup = &obj(s, "RateUsPopup", false);
    rate = &r;
  });
  open();
  // The prompt needs three calls: the first two stay silent, the third shows it, and after NotNow
  // the fourth shows it again.
  rate->CheckForRateUs();
  rate->CheckForRateUs();
  EXPECT_FALSE(on(rate->RateUsPopup));
  EXPECT_EQ(RateUs::instance.get(), rate.get());
  rate->CheckForRateUs();
  EXPECT_TRUE(on(rate->RateUsPopup));
  rate->NotNow();
  EXPECT_FALSE(on(rate->RateUsPopup));
  rate->CheckForRateUs();
  EXPECT_TRUE(on(rate->RateUsPopup));

  rate->GoToStoreLink();
  EXPECT_FALSE(on(rate->RateUsPopup));
  EXPECT_EQ(save.getInt(keys::RateUsDone), 1);
  EXPECT_EQ(ct::Device::record().opened.size(), 1u);
  // Once the link has been followed, further calls neither show the prompt nor count, so the
  // counter stays at 4.
  for (int i = 0; i < 3; ++i) rate->CheckForRateUs();
  EXPECT_FALSE(on(rate->RateUsPopup));
  EXPECT_EQ(RateUs::RateUsCount, 4);
}
