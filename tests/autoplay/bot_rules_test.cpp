// The bot plays by a person's rules: with the pointer held it turns by relative motion, presses a
// prompt with its key and fails, naming it, a press no person could make.
#include "autoplay/bot.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a floor, a player controller, an interaction manager and a HUD with two buttons
// that differ in how they can be reached: Prompt carries a KeyShortcut, Plain does not.
class HeldPointerBot : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::Screen::setSize(1280, 720);
    ct::Bindings::resetAll();
    auto& floor = engine.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<ct::BoxCollider>(ct::Vec3(40, 1, 40));
    player = &engine.createObject("Player").addComponent<ct::FirstPersonController>();
    engine.createObject("Interaction").addComponent<ct::InteractionManager>();
    hud = &engine.createObject("Hud");
    hud->addComponent<ct::Canvas>();
    prompt = &button("Prompt", {0, -250});
    prompt->gameObject().addComponent<ct::KeyShortcut>();
    plain = &button("Plain", {-500, 300});
    // As the game sets it: the keys belong to the player while walking.
    ct::UISystem::get().navigationSuspended = [] { return ct::FirstPersonController::playerHasControl(); };
    // The window holds the pointer while the player walks.
    in.setPointerHeld(true);
    ct::FirstPersonController::pointerCapture = true;
    // The middle of the 1280 x 720 screen; tests compare against this place to show that the
    // pointer stayed put. The tick after it runs one frame of the finished scene before a bot
    // takes its first step.
    in.feedMousePlace({640, 360});
    engine.tick(1.0 / 60);
  }
  // The input system and the capture flag are not owned by this engine, so both are put back, or
  // the next test would start with a held pointer.
  void TearDown() override {
    in.setPointerHeld(false);
    ct::FirstPersonController::pointerCapture = false;
  }
  ct::Button& button(const char* name, ct::Vec2 at) {
    auto& o = hud->createChild(name);
    auto& r = o.addComponent<ct::UIRect>();
    r.anchoredPosition = at;
    r.sizeDelta = {240, 70};
    o.addComponent<ct::Image>();
    auto& b = o.addComponent<ct::Button>();
    // Appends the name and a semicolon, so clicks keeps the order and number of presses: one press
    // of Prompt reads "Prompt;". The name is copied because the listener runs after this call has
    // returned.
    b.onClick.addListener([this, n = std::string(name)] { clicks += n + ";"; });
    return b;
  }
  // Ticks the engine, then steps the bot, until the bot stops running or the frames are used up.
  // The default 600 frames are 10 seconds at 60 a second; a bot still busy by then returns
  // Running, which matches neither result the tests expect.
  autoplay::BotState run(autoplay::Bot& bot, int frames = 600) {
    for (int i = 0; i < frames && bot.state() == autoplay::BotState::Running; ++i) {
      engine.tick(1.0 / 60);
      bot.step(engine);
    }
    return bot.state();
  }

  // Stands before the engine so that it is destroyed after it; the button listeners write here.
  std::string clicks;
  ct::Engine engine;
  ct::InputSystem& in = ct::InputSystem::get();
  ct::FirstPersonController* player = nullptr;
  ct::GameObject* hud = nullptr;
  ct::Button* prompt = nullptr;
  ct::Button* plain = nullptr;
};

TEST_F(HeldPointerBot, PressesAPromptByItsKeyAndFailsAButtonOnlyAClickReaches) {
  autoplay::Bot bot({"held", {autoplay::click("Prompt"), autoplay::click("Plain")}, {}});
  EXPECT_EQ(run(bot), autoplay::BotState::Failed);
  EXPECT_EQ(clicks, "Prompt;");
  EXPECT_EQ(ct::Input::mousePosition(), ct::Vec2(640, 360)) << "a held pointer never moved";
  EXPECT_NE(bot.failure().find("'Plain' is on screen, but the pointer is held"), std::string::npos) << bot.failure();
  EXPECT_NE(bot.failure().find("a person cannot press it"), std::string::npos) << bot.failure();
  // The plain button is still reachable by mouse with the free-pointer key, not by keyboard.
  ASSERT_EQ(bot.oneWayPresses().size(), 1u);
  EXPECT_NE(bot.oneWayPresses()[0].find("press 'Plain' by keyboard: not possible"), std::string::npos)
      << bot.oneWayPresses()[0];
}

TEST_F(HeldPointerBot, ByMouseAPromptIsClickedAtTheCrosshair) {
  autoplay::Bot bot({"held", {autoplay::click("Prompt")}, {}});
  bot.setPreferClicks(true);
  EXPECT_EQ(run(bot), autoplay::BotState::Done) << bot.failure();
  EXPECT_EQ(clicks, "Prompt;");
  EXPECT_TRUE(bot.oneWayPresses().empty());
}

TEST_F(HeldPointerBot, TurnsToWhatItUsesByRelativeMotion) {
  auto& lamp = engine.createObject("Lamp");
  lamp.transform().setPosition({1.5f, 1.2f, 0.4f});  // off to the right, about 75 degrees
  lamp.addComponent<ct::BoxCollider>(ct::Vec3(0.3f));
  int used = 0;
  lamp.addComponent<ct::Interactable>().onInteract.addListener([&] { ++used; });
  autoplay::Bot bot({"turn", {autoplay::interact("Lamp")}, {}});
  EXPECT_EQ(run(bot), autoplay::BotState::Done) << bot.failure();
  EXPECT_EQ(used, 1) << clicks << " " << (bot.transcript().empty() ? "" : bot.transcript().back());
  // atan(1.5 / 0.4) is about 75 degrees, so more than 60 proves a real turn while letting the bot
  // stop short of the lamp's centre.
  EXPECT_GT(player->yaw(), 60.f);
  EXPECT_EQ(ct::Input::mousePosition(), ct::Vec2(640, 360));
  EXPECT_FALSE(ct::Input::getMouseButton(ct::mouse::Right)) << "no drag: the motion is the turn";
}

}  // namespace
