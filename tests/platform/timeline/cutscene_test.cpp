/*
 * Steps a cutscene player through its states in fixed 0.02 s frames and checks its time, its
 * callbacks and the objects it switches on and off. Most tests take their player from make(),
 * whose stopped handler appends the player's time to endTimes, so the size of that list counts the
 * finishes. Where the moment of the end matters, a test stops one frame short and then goes one
 * frame past it, so rounding in the summed time cannot decide the result.
 */
#include "platform/timeline/cutscene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using State = ct::CutscenePlayer::State;

class CutsceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
  ct::CutscenePlayer& make(double seconds, bool onAwake = true) {
    auto& p = engine.createObject("director").addComponent<ct::CutscenePlayer>(seconds, onAwake);
    p.addStoppedHandler([this](ct::CutscenePlayer& c) { endTimes.push_back(c.time()); });
    return p;
  }
  // Declared before engine, so it is destroyed after it and outlives the players whose handlers
  // reach it through this.
  std::vector<double> endTimes;
  ct::Engine engine;
};

TEST_F(CutsceneTest, EndHandlersRunOnceWhenPlayReachesTheEnd) {
  auto& p = make(2.0, false);
  int second = 0;
  p.addStoppedHandler([&](ct::CutscenePlayer& c) {
    EXPECT_EQ(c.state(), State::Stopped);
    ++second;
  });
  engine.tickFrames(10, 0.02);
  EXPECT_EQ(p.state(), State::Stopped);
  p.play();
  EXPECT_EQ(p.state(), State::Playing);
  engine.tickFrames(99, 0.02);
  EXPECT_TRUE(endTimes.empty());
  EXPECT_NEAR(p.time(), 1.98, 1e-9);
  // The frames now add up to 101 * 0.02 = 2.02, yet the handler must see exactly 2.0, so the
  // player has to clamp its time before calling back.
  engine.tickFrames(2, 0.02);
  ASSERT_EQ(endTimes.size(), 1u);
  EXPECT_EQ(endTimes[0], 2.0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(p.time(), 2.0);
  engine.tickFrames(100, 0.02);
  EXPECT_EQ(endTimes.size(), 1u);

  p.play();  // a finished cutscene plays again from the start
  EXPECT_EQ(p.time(), 0.0);
  engine.tickFrames(101, 0.02);
  EXPECT_EQ(endTimes.size(), 2u);
}

TEST_F(CutsceneTest, TimeScaleZeroAndPauseHoldIt) {
  auto& p = make(1.0);  // plays on awake
  EXPECT_EQ(p.state(), State::Playing);
  engine.tickFrames(25, 0.02);
  engine.setTimeScale(0);
  engine.tickFrames(500, 0.02);
  EXPECT_NEAR(p.time(), 0.5, 1e-9);
  engine.setTimeScale(1);
  p.pause();
  engine.tickFrames(100, 0.02);
  EXPECT_EQ(p.state(), State::Paused);
  EXPECT_NEAR(p.time(), 0.5, 1e-9);
  p.play();  // play on a paused cutscene resumes it
  engine.tickFrames(24, 0.02);
  EXPECT_TRUE(endTimes.empty());
  engine.tickFrames(2, 0.02);
  EXPECT_EQ(endTimes.size(), 1u);
}

TEST_F(CutsceneTest, StopAbortsWithoutHandlersAndSkipToEndFinishes) {
  auto& p = make(3.0);
  engine.tickFrames(10, 0.02);
  p.stop();
  EXPECT_EQ(p.state(), State::Stopped);
  EXPECT_EQ(p.time(), 0.0);
  // 300 frames are 6 s, twice the length, so a player that kept running after stop() would finish
  // here.
  engine.tickFrames(300, 0.02);
  EXPECT_TRUE(endTimes.empty());

  p.play();
  p.skipToEnd();
  ASSERT_EQ(endTimes.size(), 1u);
  EXPECT_EQ(endTimes[0], 3.0);
}

TEST_F(CutsceneTest, ActivationWithTheObjectPlaysOnAwakeAndDeactivationStops) {
  auto& holder = engine.createObject("cutscene");
  holder.setActive(false);
  auto& p = holder.addComponent<ct::CutscenePlayer>(1.0);
  p.addStoppedHandler([this](ct::CutscenePlayer& c) { endTimes.push_back(c.time()); });
  engine.tickFrames(10, 0.02);
  EXPECT_EQ(p.state(), State::Stopped);
  holder.setActive(true);
  EXPECT_EQ(p.state(), State::Playing);
  engine.tickFrames(10, 0.02);
  holder.setActive(false);
  EXPECT_EQ(p.state(), State::Stopped);
  holder.setActive(true);
  // 49 frames are 0.98 s. Had the 0.2 s from before the deactivation been kept, the player would
  // have passed 1.0 by now, so the empty list shows that it started over.
  engine.tickFrames(49, 0.02);
  EXPECT_TRUE(endTimes.empty());
  engine.tickFrames(2, 0.02);
  EXPECT_EQ(endTimes.size(), 1u);
}

TEST_F(CutsceneTest, ActivationTrackAndCuesFollowTheTime) {
  auto& actor = engine.createObject("actor");
  actor.setActive(false);
  auto& camera = engine.createObject("cutsceneCamera");
  auto& p = make(2.0, false);
  p.addActivation(actor, 0.5, 1.5);
  p.addActivation(camera, 0.0, 2.0);
  std::vector<double> cueTimes;
  p.addCue(1.0, [&] { cueTimes.push_back(p.time()); });
  p.addCue(0.0, [&] { cueTimes.push_back(p.time()); });
  camera.setActive(false);
  p.play();
  // No frame has run since play(), so play() itself must apply the clips and cues at time 0, even
  // though the cue at 0.0 was added last.
  EXPECT_TRUE(camera.activeSelf());
  EXPECT_FALSE(actor.activeSelf());
  EXPECT_EQ(cueTimes, std::vector<double>{0.0});
  engine.tickFrames(26, 0.02);
  EXPECT_TRUE(actor.activeSelf());
  engine.tickFrames(25, 0.02);
  ASSERT_EQ(cueTimes.size(), 2u);
  EXPECT_NEAR(cueTimes[1], 1.0, 0.02);
  // 76 frames in total give 1.52, just past the end of the actor's clip at 1.5.
  engine.tickFrames(25, 0.02);
  EXPECT_FALSE(actor.activeSelf());
  EXPECT_TRUE(camera.activeSelf());
  engine.tickFrames(30, 0.02);
  EXPECT_FALSE(camera.activeSelf());  // its clip ends with the cutscene
  EXPECT_EQ(endTimes.size(), 1u);
  EXPECT_EQ(cueTimes.size(), 2u);
}

}  // namespace
