/*
 * Tests the drone's choice of goals and its flight, the floating, spinning and scaling
 * decorations, the crosshair ray, the heads that turn to a target, and the sink that switches
 * objects off. Each test builds its objects in an empty engine, steps time in fixed 0.02 s frames
 * and compares positions, colours or targets. Random choices come from one seeded generator, and a
 * test either repeats them until the whole range is covered or accepts both outcomes.
 */
#include "animals/drone.h"
#include "animals/sentry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

class SentryDroneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::Random::seed(11);
  }
  // Rounds to the nearest frame, since a quotient such as 0.9 / 0.02 may fall just under 45.
  void run(double seconds) { engine.tickFrames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
  ct::GameObject& obj(const std::string& name, ct::Vec3 at = {}) {
    auto& o = engine.createObject(name);
    o.transform().setPosition(at);
    return o;
  }
  ct::Engine engine;
};

TEST_F(SentryDroneTest, DroneGoalsStayInsideTheirRanges) {
  // No frame is run here; decide() is called directly, so each pass is exactly one decision.
  auto& drone = obj("Drone").addComponent<game::DroneAI>();
  std::set<int> states, xs, ys;
  for (int i = 0; i < 400; ++i) {
    drone.decide();
    const ct::Vec3 g = drone.targetPosition;
    ASSERT_GE(g.x, 202.f);
    ASSERT_LE(g.x, 204.f);
    ASSERT_GE(g.z, 202.f);
    ASSERT_LE(g.z, 204.f);
    ASSERT_GE(g.y, 31.f);
    ASSERT_LE(g.y, 103.f);
    ASSERT_GE(drone.timeToThink(), 1.f);
    ASSERT_LE(drone.timeToThink(), 10.f);
    states.insert(drone.state);
    xs.insert(static_cast<int>(g.x));
    // Whole division by 10 sorts the heights into bands: 31 to 103 gives bands 3 to 10, eight in
    // all, of which at least seven must turn up.
    ys.insert(static_cast<int>(g.y) / 10);
  }
  EXPECT_EQ(states, (std::set<int>{0, 1}));
  EXPECT_EQ(xs, (std::set<int>{202, 203, 204}));  // the added whole metres 2 to 4
  EXPECT_GE(ys.size(), 7u);                       // heights spread over 31 to 103
}

TEST_F(SentryDroneTest, DroneFliesToItsGoalOrHoversAndRethinksOnABump) {
  auto& o = obj("Drone", {0, 5, 0});
  auto& mover = o.addComponent<ct::CharacterMover>();
  mover.radius = 0.3f;
  mover.height = 0.6f;
  auto& drone = o.addComponent<game::DroneAI>();
  // Equal limits leave only the added 2 to 4 m to chance, so the goal's x lies between 12 and 14.
  drone.minPositionX = drone.maxPostionX = 10;
  drone.minPositionY = drone.maxPostionY = 4;
  drone.minPositionZ = drone.maxPositionZ = 0;
  drone.AiDelayMin = drone.AiDelayMax = 100;  // one decision, then no more
  engine.tick(kStep);
  const int state = drone.state;
  const ct::Vec3 start = o.transform().position();
  run(1);
  const ct::Vec3 moved = o.transform().position() - start;
  // The first decision may be to fly (0) or to hover (1), so either is checked by its own rules.
  if (state == 0) {
    EXPECT_NEAR(glm::length(drone.heading()), 1.f, 0.05f);
    EXPECT_GT(moved.x, 2.f);  // about Speed x 1 s, towards x 12..14
    EXPECT_NEAR(glm::length(moved), 3.f, 0.4f);
  } else {
    EXPECT_EQ(drone.heading(), ct::Vec3(0.f));
    EXPECT_LT(glm::length(moved), 1e-4f);
  }
  // A wall in the way: the bump forces a new decision, so the long wait gives way to a short one.
  auto& wall = obj("Wall", o.transform().position() + ct::Vec3(0.9f, 0, 0));
  // The wall is 1 m thick and centred 0.9 m ahead, so its face is 0.4 m from the drone's centre
  // and 0.1 m from its 0.3 m radius. At about 3 m/s it is hit almost at once.
  wall.addComponent<ct::BoxCollider>(ct::Vec3(1.f, 4.f, 4.f));
  drone.minPositionX = drone.maxPostionX = 50;
  drone.decide();  // waits 100 s
  // decide() may have picked hovering, and a hovering drone would never reach the wall.
  drone.state = 0;
  // Set after the decision, so only a new one can use it. Without a bump about 99 s would remain;
  // with one, about 6 of the 7 are left after the second.
  drone.AiDelayMin = drone.AiDelayMax = 7;
  run(1);
  EXPECT_LT(drone.timeToThink(), 7.f);
  EXPECT_GT(drone.timeToThink(), 5.f);
}

TEST_F(SentryDroneTest, AFloatingDecorationRisesOnceThenSinksAndRisesTwice) {
  auto& o = obj("Balloon");
  auto& a = o.addComponent<game::AnimationScript>();
  a.isAnimated = a.isFloating = true;
  a.floatSpeed = 0.01f;
  a.floatRate = 1.f;
  std::vector<int> signs;
  float lastY = 0;
  // Each leg lasts one second, the floatRate, and is noted as up or down against the height at the
  // end of the previous leg. The first rise is a single leg; after that the direction holds for
  // two legs at a time.
  for (int leg = 0; leg < 5; ++leg) {
    run(1.0);
    const float y = o.transform().position().y;
    signs.push_back(y > lastY ? 1 : -1);
    lastY = y;
  }
  EXPECT_EQ(signs, (std::vector<int>{1, -1, -1, 1, 1}));

  auto& spin = obj("Coin").addComponent<game::AnimationScript>();
  spin.isAnimated = spin.isRotating = spin.isScaling = true;
  spin.rotationAngle = {0, 1, 0};
  spin.rotationSpeed = 90;
  spin.startScale = ct::Vec3(1.f);
  spin.endScale = ct::Vec3(2.f);
  spin.scaleSpeed = 5;
  spin.scaleRate = 1;
  // 0.9 s at 90 degrees a second is 81 degrees. The scale is near its end value of 2 by then, and
  // a second later, after the turn at 1 s, it is back near 1.
  run(0.9);
  const ct::Vec3 f = spin.transform().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 81.f, 1.5f);
  EXPECT_NEAR(spin.transform().localScale().x, 2.f, 0.05f);
  run(1.0);
  EXPECT_NEAR(spin.transform().localScale().x, 1.f, 0.05f);

  auto& still = obj("Still");
  auto& off = still.addComponent<game::AnimationScript>();
  off.isRotating = off.isFloating = true;  // switched off as a whole
  off.floatSpeed = 1;
  off.floatRate = 1;
  run(1);
  EXPECT_EQ(still.transform().position(), ct::Vec3(0.f));
}

TEST_F(SentryDroneTest, CrosshairTurnsRedOverATargetAndKeepsItsColourOverNothing) {
  auto& eye = obj("Eye");
  auto& img = obj("Crosshair").addComponent<ct::Image>();
  img.color = {0, 1, 0, 1};
  auto& ray = eye.addComponent<game::RayCast>();
  ray.Range = 20;
  ray.CrossHair = &img;
  struct Case {
    const char* what;
    const char* tag;
    int layer;
    ct::Color want;
  };
  const ct::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
  // The order matters because the colour carries over: the last case expects the red left by the
  // case before it.
  const Case cases[] = {
      {"tagged drone", "Drone", 0, red},
      {"wall", "Untagged", 0, white},
      {"target layer", "Untagged", 13, red},
      {"nothing", nullptr, 0, red},  // out of range: the last colour stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a range of 20, a target at 10 is hit and one at 30 is not.
    auto& t = obj(c.what, {0, 0, c.tag ? 10.f : 30.f});
    if (c.tag) t.setTag(c.tag);
    t.setLayer(c.layer);
    t.addComponent<ct::BoxCollider>(ct::Vec3(2.f));
    engine.tick(kStep);
    EXPECT_EQ(img.color, c.want);
    // The target goes before the next is made, or it would still be in the ray's way.
    engine.destroy(t);
    engine.tick(kStep);
  }
}

TEST_F(SentryDroneTest, HeadsFindTheNearestTaggedTargetAndTurnToIt) {
  // The farther face is created first, so taking the first one found would give the wrong answer.
  auto& far = obj("FarFace", {0, 0, 30});
  far.setTag("Face");
  auto& nearFace = obj("NearFace", {0, 0, 10});
  nearFace.setTag("Face");
  auto& ball = obj("Ball", {50, 0, 0});
  ball.setTag("Ball");

  auto& head = obj("Head");
  auto& look = head.addComponent<game::AILook>();
  look.TargetTag = {"Face", "Ball"};  // a later tag's nearest replaces the earlier one
  auto& scout = obj("Scout");
  auto& near = scout.addComponent<game::AILookUpdated>();
  near.Distance = 20;
  auto& blind = obj("Blind", {0, 0, -50});
  auto& none = blind.addComponent<game::AILookUpdated>();
  none.Distance = 5;
  // The ball wins for the first head although it is 50 away and a face only 10. The scout, limited
  // to 20, takes the near face; the blind one has nothing within 5.
  run(3);
  EXPECT_EQ(look.target.get(), &ball);
  EXPECT_GT(glm::dot(head.transform().forward(), ct::Vec3(1, 0, 0)), 0.99f);
  EXPECT_EQ(near.target.get(), &nearFace);
  EXPECT_GT(glm::dot(scout.transform().forward(), ct::Vec3(0, 0, 1)), 0.99f);
  EXPECT_EQ(none.target.get(), nullptr);

  engine.destroy(ball);  // a removed target is searched for again
  // With no ball left, the search falls back to the nearest face.
  run(0.1);
  EXPECT_EQ(look.target.get(), &nearFace);
}

TEST_F(SentryDroneTest, TheSinkSwitchesOffWhatTouchesItOnItsLayer) {
  auto& sink = obj("Sink");
  sink.addComponent<ct::BoxCollider>(ct::Vec3(2.f));
  sink.addComponent<game::AIDetection>();
  // Both bodies fall onto the sink, whose top is at y = 1, and differ in layer: 20 is switched
  // off, 0 is left alone.
  auto drop = [&](const char* name, int layer) -> ct::GameObject& {
    auto& o = obj(name, {0, 3, 0});
    o.setLayer(layer);
    o.addComponent<ct::SphereCollider>(0.3f);
    o.addComponent<ct::Rigidbody>();
    return o;
  };
  auto& caught = drop("Caught", 20);
  auto& kept = drop("Kept", 0);
  // Keeps the two sphere centres apart; at one point there would be no direction to separate them
  // in.
  kept.transform().setPosition({0.f, 3.f, 0.1f});
  run(2);
  EXPECT_FALSE(caught.activeSelf());
  EXPECT_TRUE(kept.activeSelf());
}

}  // namespace
