// The next-day button of level 10 on a small hand-built scene.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shelter/objectives.h"
#include "store/cutscenes.h"

#include <gtest/gtest.h>

namespace {

// The next-day button: pressable only with all four of Akiro's objectives; one press, one level.
TEST(GameEndTest, NextDayWaitsForAllFourFlagsAndHidesOnPress) {
  ct::log::setConsoleEnabled(false);
  // The store is declared before the engine, so it is destroyed after it and outlives everything
  // that may still use it.
  ct::MemoryPrefs save;
  ct::usePrefs(&save);
  ct::Engine engine;
  game::ObjectivesHandling* oh = nullptr;
  game::GameEnd* ge = nullptr;
  // The callback fills the two raw pointers when the scene is loaded; they are null until
  // loadSceneNow has run.
  engine.addScene("S", [&](ct::Scene& s) {
    oh = &s.create("Objectives").addComponent<game::ObjectivesHandling>();
    auto& b = s.create("NextDay");
    auto& btn = b.addComponent<ct::Button>();
    btn.interactable = false;
    ge = &b.addComponent<game::GameEnd>();
    ge->NxtDay = &btn;
    ge->ThisBtn = &b;
  });
  engine.loadSceneNow(0);
  engine.tick(0.02);
  // Flags are set one after another and stay set, so the button is tested with one, two and then
  // three objectives done.
  for (bool game::ObjectivesHandling::*f : {&game::ObjectivesHandling::L10Obj1, &game::ObjectivesHandling::L10Obj2,
                                             &game::ObjectivesHandling::L10Obj3}) {
    oh->*f = true;
    engine.tick(0.02);
    EXPECT_FALSE(ge->NxtDay->interactable);
    EXPECT_FALSE(ge->GameEnded);
  }
  oh->L10Obj4 = true;
  engine.tick(0.02);
  EXPECT_TRUE(ge->NxtDay->interactable);
  EXPECT_TRUE(ge->GameEnded);
  ge->OnNextLevel();
  EXPECT_FALSE(ge->ThisBtn->activeSelf());
  // The global pointer is reset before `save` goes out of scope, or it would be left dangling for
  // later tests.
  ct::usePrefs(nullptr);
}

}  // namespace
