// Small components that act once when their scene starts.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "shell/call_at_start.h"
#include "shell/player_facing.h"

#include <gtest/gtest.h>

namespace {

// Just an engine with a quiet console; nothing here touches stored preferences.
class StartStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
  ct::Engine engine;
};

TEST_F(StartStepsTest, CallAtStartCallsOnceWhenTheSceneStarts) {
  int calls = 0;
  int scene = engine.addScene("S", [&](ct::Scene& s) {
    s.create("Rate").addComponent<game::CallAtStart>().fn = [&] { ++calls; };
    // Runs inside the builder, before the component could have started.
    EXPECT_EQ(calls, 0) << "not while the scene is built";
  });
  engine.loadSceneNow(scene);
  auto* o = engine.activeScene().roots().front().get();
  EXPECT_EQ(calls, 0);
  engine.tick(1.0 / 60);
  EXPECT_EQ(calls, 1);
  // Hiding and showing the object must not count as a second start.
  o->setActive(false);
  o->setActive(true);
  engine.tickFrames(3, 1.0 / 60);
  EXPECT_EQ(calls, 1) << "shown again, it does not call again";
}

TEST_F(StartStepsTest, PlayerFacingSyncHandsTheTurnedFacingToTheController) {
  ct::FirstPersonController::pointerCapture = false;
  auto& player = engine.createObject("Player");
  auto& fpc = player.addComponent<ct::FirstPersonController>();
  // This tick has to come before the turn. The controller keeps its own yaw after the first read,
  // so a rotation set later would be lost unless the sync component passes it on.
  engine.tick(1.0 / 60);  // the controller has read its facing: +z
  // A quarter turn about +y carries +z to +x, hence yaw 90 and a forward x of 1.
  player.transform().setRotation(glm::angleAxis(glm::radians(90.f), ct::Vec3(0, 1, 0)));
  player.addComponent<game::PlayerFacingSync>();
  engine.tickFrames(2, 1.0 / 60);
  EXPECT_NEAR(fpc.yaw(), 90.f, 0.01f);
  EXPECT_NEAR(player.transform().forward().x, 1.f, 1e-3f) << "the controller keeps the new facing";
}

}  // namespace
