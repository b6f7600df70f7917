// The manager's till on the paying day, in the gameplay scene as built: sitting down shows the
// leave button and hides the movement controls; the button stands the player up again.
#include "content/gameplay/scene.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "base/keys.h"

#include <gtest/gtest.h>

namespace {

using game::gameplay::findButton;
using game::gameplay::findObject;

// Runs the scene on a hand-ticked engine with preferences held in memory. The stored level is
// loaded, using the sign brings up the till, and the seat is then docked and left again. After
// each move the game manager's buttons are compared with the seat's state.
TEST(TillSeat, OnThePayingDayTheTillShowsItsLeaveButtonAndHidesTheMovementControls) {
  ct::log::setConsoleEnabled(false);
  ct::MemoryPrefs save;
  ct::usePrefs(&save);
  ct::Random::seed(11);
  ct::Screen::setSize(1280, 720);
  {
    // The inner block destroys the engine while the preferences it was given are still attached.
    ct::Engine engine;
    engine.addScene("06_GamePlay", game::buildGameplayScene);
    // Stored before the load, so the scene finds its level when it starts.
    save.setInt(game::keys::FirstPlay, 1);
    save.setInt(game::keys::SceneNumber, 1);
    save.setInt(game::keys::Level_Number, 5);
    engine.loadSceneNow(0);
    auto* gm = game::gameManager::instance.get();
    ASSERT_TRUE(gm);
    engine.tickFrames(3, 1.0 / 60);
    auto* sign = findObject("OpenCloseSign");
    ASSERT_TRUE(sign);
    auto* im = ct::InteractionManager::instance.get();
    ASSERT_TRUE(im);
    sign->getComponent<ct::Interactable>()->interact(*im);
    engine.tickFrames(3, 1.0 / 60);
    auto* till = findObject("TillSeat");
    ASSERT_TRUE(till && till->activeInHierarchy()) << "the till is offered once the market is open";
    auto* seat = till->getComponent<ct::DockSeat>();
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(gm->MovementButtons.empty());
    ASSERT_TRUE(gm->LeaveCheckoutButton);
    EXPECT_FALSE(gm->LeaveCheckoutButton->activeInHierarchy());

    seat->interact(*im);  // sit down
    // 60 frames of 1/60 s give the move one simulated second to finish.
    engine.tickFrames(60, 1.0 / 60);
    ASSERT_TRUE(seat->isDocked());
    EXPECT_TRUE(gm->LeaveCheckoutButton->activeInHierarchy());
    // Reads each button's own flag, so a hidden parent alone would not pass.
    for (auto& b : gm->MovementButtons) EXPECT_FALSE(b->activeSelf()) << b->name() << " stays up while seated";
    auto* leave = findButton("LeaveCheckoutButton");
    ASSERT_TRUE(leave);
    EXPECT_TRUE(ct::UISystem::get().isClickable(*leave));

    leave->click();
    engine.tickFrames(60, 1.0 / 60);
    EXPECT_FALSE(seat->isDocked());
    EXPECT_FALSE(gm->LeaveCheckoutButton->activeInHierarchy());
    for (auto& b : gm->MovementButtons) EXPECT_TRUE(b->activeSelf()) << b->name();
  }
  // Detaches the local store before it goes out of scope.
  ct::usePrefs(nullptr);
}

}  // namespace
