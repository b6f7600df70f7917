/*
 * Drives the on-screen controls by feeding touch and mouse events into the input system, running a
 * frame and then reading what the controls report. The input system and the screen size are
 * reached through static calls, while the engine and the controls are built anew for each test.
 * Layout is checked separately, by comparing rectangles after a change of screen size or scale.
 */
#include "platform/core/log.h"
#include "platform/touch/touch.h"

#include <gtest/gtest.h>

using namespace ct;

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setConsoleEnabled(false);
    Screen::setSize(1280, 720);
  }
  // The screen size is static state, so it is put back for whichever test runs next.
  void TearDown() override { Screen::setSize(1280, 720); }
  void frame() { engine.tick(1.0 / 60); }

  Engine engine;
  InputSystem& in = InputSystem::get();
  // Must stay below engine, because its initializer creates an object there. It also runs before
  // SetUp(), so the controls exist before the size is set.
  TouchControls& tc = buildTouchControls(engine.createObject("TouchControlsCanvas"));
};

TEST_F(TouchTest, JoystickValueFollowsTheDrag) {
  frame();
  TouchJoystick& js = *tc.joystick;
  Rect area = rectOf(js.gameObject());
  Vec2 c = area.center();
  float radius = js.range * std::min(area.w, area.h);
  EXPECT_LT(area.x, Screen::width() * 0.5f);  // bottom-left
  EXPECT_GT(area.y, Screen::height() * 0.5f);

  in.feedTouch(7, TouchPhase::Began, c);
  frame();
  EXPECT_TRUE(js.held());
  EXPECT_EQ(js.value(), Vec2(0, 0));

  struct Case { Vec2 offset; Vec2 expect; };
  // Screen y grows downwards and is flipped in the value. The diagonal offset is 1.414 radii long,
  // so it is cut back to length 1 and each axis reads 0.7071, with y negative because the drag
  // goes down.
  const Case cases[] = {
      {{radius, 0}, {1, 0}},
      {{0, -radius * 0.5f}, {0, 0.5f}},       // up the screen reads +y
      {{-radius * 3, 0}, {-1, 0}},            // clamped to the rim
      {{radius, radius}, {0.7071f, -0.7071f}},
      {{radius * 0.02f, 0}, {0, 0}},          // inside the dead zone
  };
  for (const auto& k : cases) {
    in.feedTouch(7, TouchPhase::Moved, c + k.offset);
    frame();
    EXPECT_NEAR(js.value().x, k.expect.x, 1e-3) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(js.value().y, k.expect.y, 1e-3) << k.offset.x << "," << k.offset.y;
  }
  in.feedTouch(7, TouchPhase::Moved, c + Vec2(radius * 0.5f, 0));
  frame();
  EXPECT_NEAR(rectOf(js.knob->gameObject()).center().x, c.x + radius * 0.5f, 0.01f);  // the knob follows

  // Hidden controls read zero; a release re-centres.
  tc.show(false);
  EXPECT_EQ(js.value(), Vec2(0, 0));
  tc.show(true);
  // Released at the rim rather than the centre, so the zero value and the knob's return must come
  // from the release itself.
  in.feedTouch(7, TouchPhase::Ended, c + Vec2(radius, 0));
  frame();
  EXPECT_FALSE(js.held());
  EXPECT_EQ(js.value(), Vec2(0, 0));
  EXPECT_NEAR(rectOf(js.knob->gameObject()).center().x, c.x, 0.01f);
}

TEST_F(TouchTest, ButtonsReportPressAndReleaseFrames) {
  frame();
  TouchButton& jump = *tc.jumpButton;
  Vec2 at = rectOf(jump.gameObject()).center();
  EXPECT_GT(at.x, Screen::width() * 0.5f);  // bottom-right
  // The mouse drives them too (a desktop player clicking the on-screen buttons).
  in.feedMouseMove(at);
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_TRUE(jump.held());
  EXPECT_TRUE(jump.downThisFrame());
  EXPECT_FALSE(tc.runButton->held());
  frame();
  EXPECT_TRUE(jump.held());
  EXPECT_FALSE(jump.downThisFrame());
  in.feedMouseMove({5, 5});  // sliding off keeps it held until release
  frame();
  EXPECT_TRUE(jump.held());
  // The pointer is still at (5, 5), so the button has to notice the release without being under
  // it.
  in.feedMouseButton(mouse::Left, false);
  frame();
  EXPECT_FALSE(jump.held());
  EXPECT_TRUE(jump.upThisFrame());
  frame();
  EXPECT_FALSE(jump.upThisFrame());
}

TEST_F(TouchTest, TwoFingersWorkJoystickAndButtonTogether) {
  frame();
  Vec2 js = rectOf(tc.joystick->gameObject()).center();
  Vec2 run = rectOf(tc.runButton->gameObject()).center();
  in.feedTouch(1, TouchPhase::Began, js);
  in.feedTouch(2, TouchPhase::Began, run);
  frame();
  in.feedTouch(1, TouchPhase::Moved, js + Vec2(0, -200));
  in.feedTouch(2, TouchPhase::Began, run);  // a second down of the same finger is a move
  frame();
  EXPECT_TRUE(tc.runButton->held());
  EXPECT_NEAR(tc.joystick->value().y, 1.f, 1e-4);
}

TEST_F(TouchTest, LayoutStaysOnScreenAndScales) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080)}) {
    // No frame runs between this and the checks, so the rectangles must reflect the new size at
    // once.
    Screen::setSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Rect full{0, 0, screen.x, screen.y};
    for (Component* c : {static_cast<Component*>(tc.joystick.get()), static_cast<Component*>(tc.runButton.get()),
                         static_cast<Component*>(tc.jumpButton.get()), static_cast<Component*>(tc.interactButton.get())})
      EXPECT_TRUE(full.encloses(rectOf(c->gameObject()))) << c->name();
  }
  Screen::setSize(1280, 720);
  Rect before = rectOf(tc.interactButton->gameObject());
  tc.setScale(1.5f);
  // The button grows to the left and upwards: one 100 wide would become 150, with its left edge
  // moved by 50 and its right edge unchanged.
  Rect after = rectOf(tc.interactButton->gameObject());
  EXPECT_FLOAT_EQ(after.w, before.w * 1.5f);
  EXPECT_FLOAT_EQ(after.xMax(), before.xMax());  // stays in its corner
  EXPECT_FLOAT_EQ(after.yMax(), before.yMax());
}
