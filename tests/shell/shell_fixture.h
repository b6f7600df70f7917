/*
 * Gives shell tests a running engine with a gameplay scene they can steer and inspect. A test
 * calls loadGameplay, which stores the options, registers the scene builders and loads scene 0;
 * the load runs build, which wires the manager's fields and fills the gm, sm and timerAnim
 * handles. From there the test ticks the engine, often through timeUntil, and reads results with
 * active, dialog and played. Preferences go to an in-memory store that is installed before each
 * test and removed after it.
 */
#pragma once
// A gameplay scene built in code: two modes with the game's level roots each, the HUD, the six dialogs, the stars,
// the loading screen and the rewarded-offer panels, with the sound and ad managers optional.
#include "ads/mob_ads_network.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "base/careers.h"
#include "base/keys.h"
#include "shell/sounds_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct SceneOptions {
  bool soundManager = false;
  bool adManager = false;
  // The default -1 equals no level index, so no level is timed.
  int timedLevel = -1;      // level index with a time limit
  // Written to every level's data; timedLevel alone decides which level is flagged as timed.
  float levelTime = 75.f;
  double interstitialGap = game::MobAdsNetwork::kInterstitialGap;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
  }
  // GoogleTest calls this before the fixture's members are destroyed, so the pointer to save is
  // dropped while save still exists.
  void TearDown() override { ct::usePrefs(nullptr); }

  // Registers "06_GamePlay" (index 0) and "02_MainMenu" (index 1) and loads the gameplay scene.
  void loadGameplay(SceneOptions o = {}) {
    // Stored before the load because build reads opts, not the argument.
    opts = o;
    engine.addScene("06_GamePlay", [this](ct::Scene& s) { build(s); });
    engine.addScene("02_MainMenu", [](ct::Scene& s) { s.create("Menu"); });
    engine.loadSceneNow(0);
  }

  // Ticks until cond holds; returns the scaled time it took (or -1).
  double timeUntil(const std::function<bool()>& cond, double maxSeconds, double dt = 0.01) {
    // Measured on the engine's clock from the moment of the call. Check for -1 before comparing:
    // an upper-bound test such as "less than 5" would also pass on a timeout.
    const double t0 = engine.time();
    if (!engine.tickUntil(cond, maxSeconds, dt)) return -1;
    return engine.time() - t0;
  }

  bool active(const ct::Ref<ct::GameObject>& o) const { return o && o->activeSelf(); }
  // Needs loadGameplay first, since gm is set in build. The slot isn't range-checked; build fills
  // 0 to 5.
  bool dialog(int slot) const { return active(gm->Dialogs[static_cast<size_t>(slot)]); }
  size_t played(std::string_view clip) { return engine.system<ct::AudioSystem>().playCount(clip); }

  // Members are destroyed in reverse order of declaration, so this must stay above engine.
  ct::MemoryPrefs save;  // outlives the engine
  ct::Engine engine;
  SceneOptions opts;
  ct::Ref<game::gameManager> gm;
  // Set only when opts.soundManager is true.
  ct::Ref<game::SoundsManager> sm;
  ct::Ref<ct::Animator> timerAnim;

 private:
  ct::GameObject& obj(ct::Scene& s, const char* name, bool on = true) {
    auto& o = s.create(name);
    o.setActive(on);
    return o;
  }

  void build(ct::Scene& s) {
    if (opts.soundManager) {
      auto& so = s.create("SoundsManager");
      auto& m = so.addComponent<game::SoundsManager>();
      m.createDefaultSources(so);
      sm = &m;
    }
    if (opts.adManager) {
      // Never started: only its operations are reached, through the instance handle.
      auto& ao = s.create("Ads");
      ao.setActive(false);
      game::MobAdsNetwork::instance = &ao.addComponent<game::MobAdsNetwork>();
      game::MobAdsNetwork::instance->interstitialGap = opts.interstitialGap;
    }

    auto& canvasObj = s.create("Canvas");
    auto& canvas = canvasObj.addComponent<ct::Canvas>();
    auto& controller = canvasObj.createChild("Controls").addComponent<ct::Canvas>();

    auto& g = s.create("GameManager").addComponent<game::gameManager>();
    gm = &g;
    for (int m = 0; m < 2; ++m) {
      // Modes, environments and levels start off, so one found on was switched on after it was
      // built.
      auto& mode = obj(s, ("Mode" + std::to_string(m)).c_str(), false);
      auto& env = obj(s, ("Env" + std::to_string(m)).c_str(), false);
      auto& marks = obj(s, ("Starts" + std::to_string(m)).c_str(), false);
      for (int i = 0; i < game::kLevelRoots; ++i) {
        mode.createChild("Level" + std::to_string(i)).setActive(false);
        // The position encodes its origin, x for the level and z for the mode: Start3 of mode 1
        // stands at (3, 0, 1).
        marks.createChild("Start" + std::to_string(i)).transform().setPosition(ct::Vec3(float(i), 0, float(m)));
      }
      g.ModeContainer.push_back(&mode);
      g.EnvContainer.push_back(&env);
      g.ModePositionContainer.push_back(&marks);
    }
    for (int i = 0; i < game::kLevelRoots; ++i) {
      game::LevelsData d;
      // With timedLevel = 2, only the entry for i = 2 gets true.
      d.IfLevelConsistTime = i == opts.timedLevel;
      d.LevelsTime = opts.levelTime;
      g.AllLevelsData.push_back(d);
      g.StoryTxt.push_back("Story " + std::to_string(i));
    }
    // hud and Hud are separate fields holding separate objects; only the case differs.
    g.hud = &obj(s, "hud");
    g.Hud = &obj(s, "Hud");
    g.TouchControls = &obj(s, "TouchControls");
    g.ControlHuds = {&canvas};
    g.ControllerCanvas = &controller;
    g.TimeUi = &obj(s, "TimeUi");
    auto& clock = obj(s, "Clock");
    g.gamePlayTime = &clock.addComponent<ct::Text>();
    timerAnim = &clock.addComponent<ct::Animator>();
    g.InstructionText = &obj(s, "Instruction").addComponent<ct::StyledText>();
    g.UserBalance = &obj(s, "UserBalance", false);
    g.ObjectivesButton = &obj(s, "ObjectivesButton");
    g.UserBalanceText = &obj(s, "UserBalanceText").addComponent<ct::Text>();
    g.ManagerModeEnvironment = &obj(s, "ManagerModeEnvironment");
    g.CustomerModeEnvironment = &obj(s, "CustomerModeEnvironment", false);
    g.Story = &obj(s, "Story", false);
    g.textComp = &obj(s, "StoryText").addComponent<ct::Text>();
    g.Player = &obj(s, "Player");
    // Dialogs start active, unlike the panels below, so dialog(slot) is true until something
    // switches that slot off.
    for (int d = 0; d < 6; ++d) g.Dialogs.push_back(&obj(s, ("Dialog" + std::to_string(d)).c_str()));
    g.Dialogs[4]->createChild("OK").transform().setLocalScale(ct::Vec3(0.3f));
    // The same object as slot 4, so switching this panel also changes dialog(4).
    g.ControlsInstructionPanel = g.Dialogs[4];
    for (int i = 0; i < 3; ++i) {
      // Stars in a row share one name; tell them apart by their index in the list.
      auto& a = obj(s, "LevelStar");
      a.transform().setLocalScale(ct::Vec3(0.2f));
      g.LevelCompleteStars.push_back(&a);
      auto& b = obj(s, "GameStar");
      b.transform().setLocalScale(ct::Vec3(0.2f));
      g.GameCompleteStars.push_back(&b);
    }
    g.Loading = &obj(s, "Loading", false);
    g.LoadingTitile = &obj(s, "LoadingTitle").addComponent<ct::Image>();
    g.LoadingTitile->sprite = "panel";
    // Differs from the sprite set above, so a test can see when the title image changes to it.
    g.LoadingAd = "star";
    g.BGSounds = {&obj(s, "Ambience").addComponent<ct::AudioSource>()};
    g.BasketWarningText = &obj(s, "BasketWarning", false).addComponent<ct::Text>();
    g.PickItemsWarningText = &obj(s, "PickWarning", false).addComponent<ct::Text>();
    g.TrashBinWarningText = &obj(s, "TrashWarning", false).addComponent<ct::Text>();
    g.PermissionForAd = &obj(s, "PermissionForAd", false);
    g.CheckInternet = &obj(s, "CheckInternet", false);
    g.AdNotAvailable = &obj(s, "AdNotAvailable", false);
    g.youAreRewarded = &obj(s, "youAreRewarded", false);
  }
};
