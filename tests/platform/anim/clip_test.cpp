/*
 * Checks that clip keys reach the transforms of a small figure and that states, blends and speed
 * parameters pace them correctly. Each test adds an animator to the figure only after its rest
 * pose is set, binds clips to states, ticks in quarter seconds and compares the arm and leg with
 * rest pose plus offset. The expected positions and angles depend on the rest values chosen in the
 * fixture, so the two must change together.
 */
#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ct::Vec3;

// Quarter-second frames add up exactly, so a key time is hit on the dot.
constexpr double kQuarter = 0.25;

// The absolute value is needed because q and -q are the same rotation, and the cap at 1 because
// rounding can push the dot product slightly above it, where acos returns NaN.
float angleBetween(const ct::Quat& a, const ct::Quat& b) {
  return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // A figure whose arm rests tilted, so offsets must be applied on top of the rest pose.
    figure = &engine.createObject("Figure");
    auto& body = figure->createChild("Body");
    // The arm is a grandchild of the figure and the leg a direct child, so tracks must be matched
    // by name at either depth.
    arm = &body.createChild("Arm");
    arm->transform().setLocalPosition({0.3f, 1.2f, 0.f});
    arm->transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, 10.f));
    leg = &figure->createChild("Leg");
    leg->transform().setLocalPosition({0.1f, 0.4f, 0.f});
  }

  ct::Animator& animate(std::shared_ptr<ct::AnimatorController> c) {
    return figure->addComponent<ct::Animator>(std::move(c));
  }
  // Strips the rest pose: the local rotation is rest times offset, so multiplying by the inverse
  // of rest on the left leaves the clip's part. The 10 degrees must match the tilt given in SetUp.
  ct::Quat armOffset() const {
    return glm::inverse(ct::eulerDeg(0.f, 0.f, 10.f)) * arm->transform().localRotation();
  }

  ct::Engine engine;
  // These point at objects owned by the engine and are set again for each test.
  ct::GameObject* figure = nullptr;
  ct::GameObject* arm = nullptr;
  ct::GameObject* leg = nullptr;
};

std::shared_ptr<ct::AnimClip> raiseArm(float length, bool loop) {
  auto c = std::make_shared<ct::AnimClip>("Raise", length, loop);
  c->rot("Arm", 0.f, {0, 0, 0}).rot("Arm", 0.5f, {0, 0, 90}).rot("Arm", 1.f, {0, 0, 0});
  // The position track ends at 0.5 while the rotation goes on to 1, which lets a test tell a held
  // last key from one that moves back.
  c->pos("Arm", 0.f, {0, 0, 0}).pos("Arm", 0.5f, {0, 0.2f, 0});
  return c;
}

TEST_F(ClipTest, KeysAreReachedExactlyAtTheirTimeLoopsWrapAndOnceHoldsTheEnd) {
  auto looping = raiseArm(1.f, true);
  auto once = raiseArm(1.f, false);
  auto c = std::make_shared<ct::AnimatorController>();
  c->addBool("Once");
  c->addState("Loop").addState("Once", 1.f, false);
  // The closing 0 is the blend time, so each clip shows in full from its first frame.
  c->setClip("Loop", looping, {}, 0.f).setClip("Once", once, {}, 0.f);
  auto& a = animate(c);

  engine.tickFrames(2, kQuarter);  // t = 0.5: the middle key
  EXPECT_NEAR(angleBetween(armOffset(), ct::eulerDeg(0, 0, 90)), 0.f, 0.01f);
  // 1.2 at rest plus the key's 0.2; x has no offset and stays at 0.3.
  EXPECT_NEAR(arm->transform().localPosition().y, 1.4f, 1e-5f);
  EXPECT_NEAR(arm->transform().localPosition().x, 0.3f, 1e-5f);

  engine.tickFrames(3, kQuarter);  // t = 1.25 wraps to 0.25: half way up
  EXPECT_NEAR(angleBetween(armOffset(), ct::eulerDeg(0, 0, 45)), 0.f, 0.01f);

  a.play("Once");
  engine.tickFrames(12, kQuarter);  // long past its end
  // The last rotation key is 0, so the arm is back in its rest tilt.
  EXPECT_NEAR(angleBetween(armOffset(), ct::identityQuat()), 0.f, 0.01f);
  EXPECT_NEAR(arm->transform().localPosition().y, 1.4f, 1e-5f);  // last position key held
}

TEST_F(ClipTest, ABlendStartsFromThePoseShownAndEndsExactlyOnTheNewClip) {
  auto up = std::make_shared<ct::AnimClip>("Up", 1.f, true);
  up->rot("Arm", 0.f, {0, 0, 90});
  // Only this clip moves the leg, so switching to Kick must also bring it back to rest.
  up->pos("Leg", 0.f, {0, 0.3f, 0});
  auto kick = std::make_shared<ct::AnimClip>("Kick", 1.f, true);
  kick->rot("Arm", 0.f, {0, 0, -30});
  auto c = std::make_shared<ct::AnimatorController>();
  c->addBool("Kick");
  c->addState("Up").addState("Kick");
  c->addTransition("Up", "Kick").whenTrue("Kick");
  c->setClip("Up", up, {}, 0.f).setClip("Kick", kick, {}, 0.5f);
  auto& a = animate(c);
  engine.tick(kQuarter);
  ASSERT_NEAR(angleBetween(armOffset(), ct::eulerDeg(0, 0, 90)), 0.f, 0.01f);

  a.setBool("Kick", true);
  // The switch and the first 0.25 s of the 0.5 s blend fall in the same tick, hence a weight of
  // 0.5.
  engine.tick(kQuarter);  // half way through the blend
  EXPECT_EQ(a.currentState(), "Kick");
  EXPECT_NEAR(a.clipWeight(), 0.5f, 1e-5f);
  // Midway between 90 and -30 degrees is 30; for the leg below, midway between 0.7 and the resting
  // 0.4 is 0.55.
  EXPECT_NEAR(angleBetween(armOffset(), ct::eulerDeg(0, 0, 30)), 0.f, 0.05f);
  EXPECT_NEAR(leg->transform().localPosition().y, 0.55f, 1e-5f);  // on its way back to rest

  engine.tick(kQuarter);
  EXPECT_FLOAT_EQ(a.clipWeight(), 1.f);
  EXPECT_NEAR(angleBetween(armOffset(), ct::eulerDeg(0, 0, -30)), 0.f, 0.01f);
  EXPECT_NEAR(leg->transform().localPosition().y, 0.4f, 1e-5f);  // the new clip leaves it at rest
}

TEST_F(ClipTest, APausedGameHoldsThePoseAndASpeedParameterPacesTheClip) {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addFloat("Speed", 1.f);
  c->addState("Walk");
  c->setClip("Walk", raiseArm(2.f, true), "Speed", 0.f);
  auto& a = animate(c);
  engine.tick(kQuarter);
  const ct::Quat held = arm->transform().localRotation();
  const float heldTime = a.clipTime();

  engine.setTimeScale(0);
  engine.tickFrames(20, kQuarter);
  EXPECT_FLOAT_EQ(a.clipTime(), heldTime);
  // Compared exactly, not by angle, so that even a tiny drift during the pause would fail.
  EXPECT_TRUE(arm->transform().localRotation() == held);

  engine.setTimeScale(1);
  a.setFloat("Speed", 2.f);  // twice the walking speed, twice the step rate
  // 0.25 s at speed 2 advances the clip by 0.5.
  engine.tick(kQuarter);
  EXPECT_FLOAT_EQ(a.clipTime(), heldTime + 0.5f);
  a.setFloat("Speed", 0.f);  // standing still: the cycle stops where it is
  engine.tick(kQuarter);
  EXPECT_FLOAT_EQ(a.clipTime(), heldTime + 0.5f);
}

}  // namespace
