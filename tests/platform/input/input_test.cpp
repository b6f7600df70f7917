/*
 * Feeds raw key, mouse, touch and controller events into the input system, ticks the engine, and
 * checks what game code then reads through the static queries. Feeding alone changes no query
 * here; the tick between feed and check is what applies queued events, and a release that follows
 * its press in the same frame waits for the next one. Later tests build on that path with pointer
 * holding, swallowed clicks and key bindings. The pointer lock tests need no engine: they pass a
 * situation straight to the lock and read its answer.
 */
#include "platform/core/log.h"
#include "platform/input/input.h"

#include <gtest/gtest.h>

using namespace ct;

// Members are built in declaration order, so the engine exists before InputSystem::get() is
// called; keep them in that order.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setConsoleEnabled(false); }
  void frame() { engine.tick(1.0 / 60); }
  Engine engine;
  InputSystem& in = InputSystem::get();
};

// The down and up flags last one tick, while getKey stays true from the press until the tick that
// applies the release.
TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
  in.feedKey(Key::E, true);
  frame();
  EXPECT_TRUE(Input::getKeyDown(Key::E));
  EXPECT_TRUE(Input::getKey(Key::E));
  EXPECT_TRUE(Input::anyKeyDown());
  frame();
  EXPECT_FALSE(Input::getKeyDown(Key::E));
  EXPECT_TRUE(Input::getKey(Key::E));
  in.feedKey(Key::E, true);  // a repeat while held is no new press
  frame();
  EXPECT_FALSE(Input::getKeyDown(Key::E));
  in.feedKey(Key::E, false);
  frame();
  EXPECT_TRUE(Input::getKeyUp(Key::E));
  EXPECT_FALSE(Input::getKey(Key::E));
  frame();
  EXPECT_FALSE(Input::getKeyUp(Key::E));
}

// Three events on one key need three frames: the first shows the press, the second the release,
// the third the new press. Applying them all at once would lose the tap, since the key would
// simply read as held.
TEST_F(InputTest, PressAndReleaseBetweenFramesReadsDownThenUp) {
  in.feedKey(Key::Escape, true);
  in.feedKey(Key::Escape, false);
  in.feedKey(Key::Escape, true);
  frame();
  EXPECT_TRUE(Input::getKeyDown(Key::Escape));
  EXPECT_TRUE(Input::getKey(Key::Escape));
  EXPECT_FALSE(Input::backKeyUp());
  frame();
  EXPECT_TRUE(Input::backKeyUp());
  EXPECT_FALSE(Input::getKey(Key::Escape));
  frame();  // the second press comes one frame later still
  EXPECT_TRUE(Input::getKeyDown(Key::Escape));
  EXPECT_EQ(in.pending(), 0u);

  // The mouse follows the same rule, and a click's position holds for its press frame.
  in.feedMouseMove({40, 50});
  // The release waits a frame, and the move to (90, 90) queued behind it waits too. That keeps the
  // order of events, so the press frame still reads (40, 50), where the click happened.
  in.feedMouseButton(mouse::Left, true);
  in.feedMouseButton(mouse::Left, false);
  in.feedMouseMove({90, 90});
  frame();
  EXPECT_TRUE(Input::getMouseButtonDown(mouse::Left));
  EXPECT_EQ(Input::mousePosition(), Vec2(40, 50));
  frame();
  EXPECT_TRUE(Input::getMouseButtonUp(mouse::Left));
  EXPECT_EQ(Input::mousePosition(), Vec2(90, 90));
}

// Opposite keys cancel, two keys for one direction do not add up to 2, and a diagonal is not
// normalized: W with A gives -1 and 1.
TEST_F(InputTest, MovementAxesFromKeys) {
  struct Case { std::vector<Key> held; float h, v; };
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::D}, 1, 0},
      {{Key::Left}, -1, 0},
      {{Key::W, Key::A}, -1, 1},
      {{Key::S, Key::Down}, 0, -1},
      {{Key::A, Key::D}, 0, 0},
  };
  for (const auto& c : cases) {
    for (Key k : c.held) in.feedKey(k, true);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), c.h);
    EXPECT_EQ(Input::getAxis("Vertical"), c.v);
    // Lets go of this case's keys, so that they do not count towards the next one.
    in.releaseAll();
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.f);
  }
}

// The first move and its frame only set a starting point. From (100, 100) to (110, 80) is then 10
// pixels right and 20 up; screen y grows downwards, so the vertical axis flips the sign.
TEST_F(InputTest, MouseAxesAreThisFramesMovementWithYUp) {
  in.feedMouseMove({100, 100});
  frame();
  in.feedMouseMove({105, 100});
  in.feedMouseMove({110, 80});  // two moves in a frame add up
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 10 * kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 20 * kMouseAxisPerPixel);  // moved up the screen
  frame();
  EXPECT_EQ(Input::getAxis("Mouse X"), 0.f);
  EXPECT_EQ(Input::getAxis("Unknown"), 0.f);
}

// A touch delta spans the whole frame: from (10, 10) through (20, 10) to (25, 5) gives (15, -5),
// with y not flipped as it is for the mouse axis. An ended touch is still listed for one frame, so
// a reader can see the end before the count drops to 0. The argument of getTouch is an index, not
// the finger id.
TEST_F(InputTest, TouchPhasesAndDeltas) {
  in.feedTouch(3, TouchPhase::Began, {10, 10});
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::getTouch(0).fingerId, 3);
  in.feedTouch(3, TouchPhase::Moved, {20, 10});
  in.feedTouch(3, TouchPhase::Moved, {25, 5});
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(15, -5));
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(0, 0));
  in.feedTouch(3, TouchPhase::Ended, {25, 5});
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);

  // A tap inside one frame: began now, ended next frame.
  in.feedTouch(1, TouchPhase::Began, {5, 5});
  in.feedTouch(1, TouchPhase::Ended, {5, 5});
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseAsTouchMakesFingerZero) {
  in.feedMouseMove({30, 40});
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);  // emulation off
  // Released before emulation is switched on, so the press below is a fresh one and its touch
  // starts with Began.
  in.feedMouseButton(mouse::Left, false);
  frame();

  in.mouseAsTouch = true;
  in.feedMouseButton(mouse::Left, true);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::getTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vec2(30, 40));
  EXPECT_TRUE(t.fromMouse);
  in.feedMouseMove({50, 40});
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(20, 0));
  in.feedMouseButton(mouse::Left, false);
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
}

// Releases made this way appear on the next tick as ordinary key and button ups, but the touch
// reads Canceled instead of Ended, so a game can tell it from a lifted finger.
TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  in.feedKey(Key::Shift, true);
  in.feedMouseButton(mouse::Right, true);
  in.feedTouch(2, TouchPhase::Began, {1, 1});
  frame();
  in.releaseAll();
  frame();
  EXPECT_TRUE(Input::getKeyUp(Key::Shift));
  EXPECT_TRUE(Input::getMouseButtonUp(mouse::Right));
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
}

// Going there and back catches two keys sharing a name, as one name cannot map back to both. An
// unknown name gives Key::None.
TEST(InputNames, KeyNamesRoundTrip) {
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("NoSuchKey"), Key::None);
}

// ---- the held pointer ----

#include "platform/input/pointer_lock.h"

TEST(PointerLockTest, HeldExactlyWhileThePlayerHasControlOfAFocusedWindow) {
  using S = PointerLock::Situation;
  struct Case {
    const char* what;
    S s;
    bool held;
  };
  // Each later row differs from the walking row in one field, so a failure points at the condition
  // that was ignored. Rows with four values leave the fifth field at its default.
  const Case cases[] = {
      {"walking", {true, true, false, false}, true},
      {"window in the background", {false, true, false, false}, false},
      {"pause, popup or cutscene", {true, false, false, false}, false},
      {"UI at the middle of the screen", {true, true, true, false}, false},
      {"the free-pointer key held", {true, true, false, false, true}, false},
  };
  for (const Case& c : cases) {
    // A new lock for each case, so the result comes from a single update and not from the previous
    // row.
    PointerLock lock;
    lock.update(c.s);
    EXPECT_EQ(lock.held(), c.held) << c.what;
  }
}

// The return value of update tells whether the state changed, not whether the pointer is held: it
// is false both while waiting for the button and while the lock simply stays held.
TEST(PointerLockTest, TakingWaitsForTheButtonsButLettingGoNeverWaits) {
  PointerLock lock;
  PointerLock::Situation s{true, true, false, true};  // a click that closed a popup is still down
  EXPECT_FALSE(lock.update(s));
  EXPECT_FALSE(lock.held());
  s.buttonHeld = false;
  EXPECT_TRUE(lock.update(s));  // reports the change once
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(lock.update(s));
  s.buttonHeld = true;  // holding a button while walking keeps it
  EXPECT_FALSE(lock.update(s));
  EXPECT_TRUE(lock.held());
  s.playerHasControl = false;  // a popup opens under the held button
  EXPECT_TRUE(lock.update(s));
  EXPECT_FALSE(lock.held());
}

// Placing the pointer changes its position with no delta, while deltas add up, here to (15, -4),
// and leave the position alone. Mixing the two would turn the view whenever the pointer is put
// somewhere.
TEST_F(InputTest, AHeldPointerMovesOnlyByDeltasAndCanBePlacedWithoutMotion) {
  in.feedMouseMove({100, 100});
  frame();
  in.feedMousePlace({640, 360});
  frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(640, 360));
  EXPECT_EQ(in.mouseDelta(), Vec2(0.f));
  in.feedMouseDelta({12, -4});
  in.feedMouseDelta({3, 0});
  frame();
  EXPECT_EQ(in.mouseDelta(), Vec2(15, -4));
  EXPECT_EQ(Input::mousePosition(), Vec2(640, 360));
  // Held, a move to a place is no motion a person can make: it is dropped, and a click lands at
  // the resting point.
  in.setPointerHeld(true);
  in.feedMouseMove({900, 80});
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(640, 360));
  EXPECT_EQ(in.mouseDelta(), Vec2(0.f));
  EXPECT_TRUE(Input::getMouseButtonDown(mouse::Left));
  in.setPointerHeld(false);
  in.feedMouseMove({900, 80});
  frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(900, 80));
}

// Swallowing works at once, within the same frame, and lasts through the release, so neither the
// hold nor the button up reaches later readers.
TEST_F(InputTest, ASwallowedClickReadsAsNoClickUntilItsReleaseHasPassed) {
  in.feedMouseButton(mouse::Left, true);
  frame();
  ASSERT_TRUE(Input::getMouseButtonDown(mouse::Left));
  in.swallowMouseButton(mouse::Left);
  EXPECT_FALSE(Input::getMouseButtonDown(mouse::Left));
  EXPECT_FALSE(Input::getMouseButton(mouse::Left));
  frame();
  EXPECT_FALSE(Input::getMouseButton(mouse::Left));
  in.feedMouseButton(mouse::Left, false);
  frame();
  EXPECT_FALSE(Input::getMouseButtonUp(mouse::Left));
  in.feedMouseButton(mouse::Left, true);
  frame();
  EXPECT_TRUE(Input::getMouseButtonDown(mouse::Left)) << "the next click is a click again";
}

TEST_F(InputTest, RebindingSwapsKeysSoNoKeyDoesTwoThings) {
  // Bindings are reached through static calls, not through the fixture, so the test starts from
  // the defaults and restores them at the end. The checks are EXPECTs, which carry on after a
  // failure and still reach that last reset.
  Bindings::resetAll();
  EXPECT_TRUE(Bindings::rebind(Action::Jump, Key::E));  // E was Interact's
  EXPECT_EQ(Bindings::key(Action::Jump), Key::E);
  EXPECT_EQ(Bindings::key(Action::Interact), Key::Space);
  // A refused key leaves the binding as it was, so Run stays on Shift.
  for (Key k : {Key::Escape, Key::F11, Key::F12, Key::PadA, Key::None})
    EXPECT_FALSE(Bindings::rebind(Action::Run, k)) << keyName(k);
  EXPECT_EQ(Bindings::key(Action::Run), Key::Shift);
  // The bound key and the controller button both work; the old key no longer does.
  in.feedKey(Key::E, true);
  frame();
  EXPECT_TRUE(Bindings::down(Action::Jump));
  in.feedKey(Key::E, false);
  in.feedKey(Key::PadA, true);
  frame();
  EXPECT_TRUE(Bindings::down(Action::Jump));
  // Space was Jump's key until the swap; now it triggers Interact.
  in.feedKey(Key::Space, true);
  frame();
  EXPECT_FALSE(Bindings::held(Action::Run));
  EXPECT_TRUE(Bindings::down(Action::Interact));
  Bindings::resetAll();
}

// Beyond the dead zone the value passes unscaled, so 0.5 stays 0.5, while 0.1 and 0.15 both read
// 0. A full diagonal keeps 1 on both axes.
TEST_F(InputTest, ControllerSticksAddToTheMovementAxesPastTheDeadZone) {
  struct Case {
    float lx, ly;
    float horizontal, vertical;
  };
  // SDL's stick y is down-positive: pushing forward reads negative and walks forward.
  for (Case c : {Case{0.f, -1.f, 0.f, 1.f}, Case{0.5f, 0.f, 0.5f, 0.f}, Case{0.1f, 0.15f, 0.f, 0.f},
                 Case{-1.f, 1.f, -1.f, -1.f}}) {
    // Both axes are fed in every case, replacing the stick position of the case before.
    in.feedPadAxis(PadAxis::LeftX, c.lx);
    in.feedPadAxis(PadAxis::LeftY, c.ly);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), c.horizontal) << c.lx << "," << c.ly;
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), c.vertical) << c.lx << "," << c.ly;
  }
  EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
  // A key and the stick together stay within -1..1.
  in.feedPadAxis(PadAxis::LeftY, -1.f);
  in.feedKey(Key::W, true);  // the last thing used decides what the HUD names
  frame();
  // Stick and key each give 1 forwards; the sum of 2 is limited to 1.
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.f);
  EXPECT_EQ(Input::lastDevice(), InputDevice::KeyboardMouse);
}
