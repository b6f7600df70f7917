// The pointer arrow pulses while shown and switches itself off after its time.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shelter/pointer_arrow.h"

#include <gtest/gtest.h>

namespace {

class PointerArrowTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    arrow = &engine.createObject("IndicationPointer");
    arrow->addComponent<game::PointerArrowOff>();
    pulse = &arrow->addComponent<game::PointerArrowPulse>();
  }
  // Adding 0.5 rounds to the nearest frame, so 0.2 seconds is 12 frames.
  void run(double s) { engine.tickFrames(static_cast<int>(s / kDt + 0.5), kDt); }
  ct::Engine engine;
  ct::GameObject* arrow = nullptr;
  game::PointerArrowPulse* pulse = nullptr;
};

TEST_F(PointerArrowTest, PulsesWhileShownThenSwitchesItselfOff) {
  run(0.2);
  EXPECT_GT(arrow->transform().localScale().x, 1.05f) << "growing toward the pulse's top";
  // Brings the total to 0.1 seconds before the end; the next run goes 0.1 seconds past it.
  run(pulse->seconds - 0.3);
  EXPECT_TRUE(arrow->activeSelf());
  run(0.2);
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(PointerArrowTest, ShownAgainItStartsFromRestAndGetsItsFullTime) {
  run(1.0);
  arrow->setActive(false);  // a new instruction hides it early...
  run(0.5);
  arrow->setActive(true);  // ...and shows it again
  EXPECT_FLOAT_EQ(arrow->transform().localScale().x, 1.f);
  // A switch-off left over from the first showing would come at least one second early and hide
  // the arrow before this check.
  run(pulse->seconds - 0.2);
  EXPECT_TRUE(arrow->activeSelf()) << "the first showing's switch-off was cancelled";
  run(0.3);
  EXPECT_FALSE(arrow->activeSelf());
  // Once off, the pulse must not bring the arrow back.
  run(1.0);
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
