/*
 * Drives the first-person controller with fed key, mouse and touch events and checks where the
 * player ends up and which way the view points. Fed events wait in the input system until frames
 * are ticked, so a feed shows its effect only after frames(), seconds(), press() or holdKey(). The
 * fixture's ten settling frames leave the player on the floor at the origin, facing +z. Later
 * steps in a test start from wherever the earlier ones left the player, which is why they compare
 * against a saved position.
 */
#include "fpkit_fixture.h"

using namespace ct;

TEST_F(FpTest, StandsOnTheFloorWalksRunsAndJumps) {
  EXPECT_TRUE(player->isGrounded());
  EXPECT_NEAR(feet().y, 0.f, 0.1f);
  EXPECT_NEAR(player->eyePosition().y, player->eyeHeight + feet().y, 1e-3f);
  ASSERT_EQ(Camera::main(), &player->camera());

  holdKey(Key::W, 1.0);
  const float walked = feet().z;
  // Speeds are in units per second, so one second of walking should cover moveSpeed units; the
  // tolerance absorbs the frames around starting and stopping.
  EXPECT_NEAR(walked, player->moveSpeed, 0.3f);
  EXPECT_NEAR(feet().x, 0.f, 1e-3f);

  in.feedKey(Key::Shift, true);
  holdKey(Key::W, 1.0);
  // This release is only queued; the first frame of the next walk reads it, so that walk is not a
  // run.
  in.feedKey(Key::Shift, false);
  EXPECT_NEAR(feet().z - walked, player->runSpeed, 0.3f);

  // Yaw 90 looks along +x, so "forward" walks +x.
  player->setYawPitch(90, 0);
  const Vec3 before = feet();
  holdKey(Key::W, 0.5);
  EXPECT_GT(feet().x - before.x, 1.f);
  EXPECT_NEAR(feet().z, before.z, 1e-2f);

  in.feedKey(Key::Space, true);
  frames(1);
  in.feedKey(Key::Space, false);
  float top = 0;
  // Sixty frames give one second to rise and land again. The height is sampled every frame because
  // only the maximum shows how high the jump went.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    top = std::max(top, feet().y);
  }
  EXPECT_NEAR(top, player->jumpHeight, 0.15f);
  EXPECT_TRUE(player->isGrounded());
  EXPECT_NEAR(feet().y, 0.f, 0.1f);
}

TEST_F(FpTest, WalkingIntoAWallSlidesAlongIt) {
  // A wall across +z; walking at 45 degrees into it keeps the sideways part of the motion.
  GameObject& wall = engine.createObject("Wall");
  wall.transform().setPosition({0, 1, 2.5f});
  wall.addComponent<BoxCollider>(Vec3(40, 2, 1));
  player->setYawPitch(45, 0);
  holdKey(Key::W, 2.0);
  // The wall is 1 deep and centred at z = 2.5, so its near face is at 2.0, and the player's centre
  // stops one radius before it.
  const float face = 2.f - player->mover().radius;
  EXPECT_LE(feet().z, face + 0.1f);
  EXPECT_GT(feet().z, face - 0.3f);  // it reached the wall
  // Along the wall it keeps roughly the sideways share of the walk.
  EXPECT_GT(feet().x, 2.f * player->moveSpeed * 0.7071f - 1.5f);
  EXPECT_NEAR(feet().y, 0.f, 0.1f);
}

TEST_F(FpTest, HiddenControlsOrStoppedTimeIgnoreKeysLookAndInteract) {
  GameObject& canvasObj = engine.createObject("ControllerCanvas");
  Canvas& canvas = canvasObj.addComponent<Canvas>();
  player->controlsCanvas = &canvasObj;
  GameObject& crate = box("Crate", {0, 0.25f, 1.5f}, Vec3(0.5f), true);
  frames(5);
  lookAt(crate.transform().position());
  // Proves the crate is usable beforehand, so the null hit in the loop can only come from the
  // blocked controls.
  ASSERT_EQ(manager->currentHit(), crate.getComponent<Interactable>());

  struct Case {
    const char* what;
    bool hideCanvas;
    double timeScale;
  };
  const Case cases[] = {{"popup hides the controls", true, 1}, {"paused", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row sets both switches, so the paused row also brings back the canvas that the popup
    // row hid.
    canvas.setEnabled(!c.hideCanvas);
    engine.setTimeScale(c.timeScale);
    const Vec3 at = feet();
    const float yaw = player->yaw();
    in.feedKey(Key::W, true);
    in.feedMouseButton(mouse::Right, true);
    frames(1);
    in.feedMouseMove({300, 0});
    // seconds() counts ticks rather than scaled time, so 30 frames still run when the time scale
    // is 0.
    seconds(0.5);
    in.feedKey(Key::W, false);
    in.feedMouseButton(mouse::Right, false);
    press(Key::E);
    EXPECT_NEAR(glm::distance(feet(), at), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(player->yaw(), yaw);
    EXPECT_EQ(manager->heldObject(), nullptr);
    EXPECT_EQ(manager->currentHit(), nullptr);
    EXPECT_EQ(manager->currentHint(), "");
    // Direct turns (the bot, cutscenes) still work.
    player->setYawPitch(yaw, player->pitch());
  }
  canvas.setEnabled(true);
  engine.setTimeScale(1);
  // The manager needs a tick with the controls back before it reports the crate again.
  frames(1);
  EXPECT_EQ(manager->currentHit(), crate.getComponent<Interactable>());
  const Vec3 at = feet();
  // Turns away from the crate, which stands 1.5 ahead and would block the walk.
  player->setYawPitch(180, 0);
  holdKey(Key::W, 0.5);
  EXPECT_GT(glm::distance(feet(), at), 1.f);
}

TEST_F(FpTest, LookFollowsRightDragPointerCaptureAndRightHalfTouch) {
  // One pixel of mouse is 0.1 axis units; times sensitivity 2 that is 0.2 degrees.
  struct Case {
    const char* what;
    bool rightButton, capture;
    float expectYaw;
  };
  const Case cases[] = {
      {"mouse move alone does nothing", false, false, 0},
      {"right button held turns", true, false, 20},
      {"pointer capture turns without a button", false, true, 20},
  };
  float x = 0;
  // Settles the pointer at a known spot, so the first row's movement is exactly 100 pixels.
  in.feedMouseMove({x, 360});
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->setYawPitch(0, 0);
    FirstPersonController::pointerCapture = c.capture;
    if (c.rightButton) in.feedMouseButton(mouse::Right, true);
    frames(1);
    // Each row moves on from the last position (100, 200, 300); feeding the same x again would be
    // no movement. At 0.2 degrees per pixel, 100 pixels give 20 degrees.
    x += 100;
    in.feedMouseMove({x, 360});
    frames(1);
    if (c.rightButton) in.feedMouseButton(mouse::Right, false);
    frames(1);
    EXPECT_NEAR(player->yaw(), c.expectYaw, 1e-3f);
  }
  FirstPersonController::pointerCapture = false;

  // Mouse up looks up (negative pitch); the pitch is clamped.
  player->setYawPitch(0, 0);
  in.feedMouseButton(mouse::Right, true);
  frames(1);
  // From y 360 to 310 is 50 pixels up, which is 10 degrees.
  in.feedMouseMove({x, 310});
  frames(1);
  EXPECT_NEAR(player->pitch(), -10.f, 1e-3f);
  in.feedMouseMove({x, -5000});
  frames(1);
  in.feedMouseButton(mouse::Right, false);
  frames(1);
  EXPECT_FLOAT_EQ(player->pitch(), player->minPitch);

  // Touch: a drag that starts on the right half turns; one on the left half does not.
  player->setYawPitch(0, 0);
  // The screen is 1280 wide, so x 300 starts in the left half and x 900 in the right.
  in.feedTouch(3, TouchPhase::Began, {300, 400});
  in.feedTouch(4, TouchPhase::Began, {900, 400});
  frames(1);
  in.feedTouch(3, TouchPhase::Moved, {400, 400});
  in.feedTouch(4, TouchPhase::Moved, {950, 450});
  frames(1);
  in.feedTouch(3, TouchPhase::Ended, {400, 400});
  in.feedTouch(4, TouchPhase::Ended, {950, 450});
  frames(1);
  // Finger 4 moved 50 pixels on each axis, 10 degrees each. Had finger 3 counted, its 100 pixels
  // would have added 20 degrees of yaw.
  EXPECT_NEAR(player->yaw(), 10.f, 1e-3f);
  EXPECT_NEAR(player->pitch(), 10.f, 1e-3f);  // dragging down looks down
}

TEST_F(FpTest, TouchJoystickMovesAndHidingTheControlsStopsIt) {
  GameObject& canvasObj = engine.createObject("TouchControlsCanvas");
  TouchControls& tc = buildTouchControls(canvasObj);
  player->touchControls = &tc;
  frames(1);
  Rect area = rectOf(tc.joystick->gameObject());
  // A drag of this many pixels is full deflection; the range is a fraction of the area's shorter
  // side.
  const float radius = tc.joystick->range * std::min(area.w, area.h);
  in.feedTouch(1, TouchPhase::Began, area.center());
  frames(1);
  in.feedTouch(1, TouchPhase::Moved, area.center() + Vec2(0, -radius));  // full up: forward
  seconds(1.0);
  EXPECT_NEAR(feet().z, player->moveSpeed, 0.4f);
  // The touch controls' canvas is the default controls switch.
  tc.show(false);
  const Vec3 at = feet();
  in.feedKey(Key::W, true);
  // Finger 1 is still down on the joystick, so neither the stick nor the key may move the player.
  seconds(0.5);
  in.feedKey(Key::W, false);
  EXPECT_NEAR(glm::distance(feet(), at), 0.f, 1e-4f);
}
