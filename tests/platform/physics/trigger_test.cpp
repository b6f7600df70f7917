// Trigger pairs: enter, stay and exit pair up exactly, whatever ends the overlap.
#include "tests/platform/physics/fixture.h"

#include <functional>

using namespace ct;

namespace {

// One way of ending an overlap, with the exits it must cause. The side that is deactivated or
// removed hears nothing itself, while the other side still gets its exit; switching off just a
// collider leaves both sides listening.
struct TriggerCase {
  const char* name;
  // Ends the overlap of "Ball" (inside) with "Zone" (a trigger volume).
  std::function<void(Engine&, GameObject& zone, GameObject& ball)> act;
  bool exitAtOnce;      // exit heard before the next step
  bool zoneHearsExit;   // the volume's own components hear it
  bool ballHearsExit;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the parameter in
// messages; otherwise it would print the struct's raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairing : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairing, ExitFollowsEnterExactlyOnce) {
  const TriggerCase& tc = GetParam();
  auto& zone = box("Zone", Vec3(0), Vec3(2), true);
  zone.addComponent<EventLog>(events, "Zone");
  auto& ball = probe("Ball", Vec3(0));
  // One step is enough to open the pair, since the ball starts at the zone's centre. The asserts
  // stop the test here if it did not, as no exit could follow.
  step();
  ASSERT_EQ(count("Zone.enter:Ball"), 1u);
  ASSERT_EQ(count("Ball.enter:Zone"), 1u);

  // Dropping the enter lines makes the later counts cover just what the action caused.
  events.clear();
  tc.act(engine, zone, ball);
  if (tc.exitAtOnce) {
    // No step has run since the action, so these exits must have been sent from inside it. For
    // BallDeactivated the sum is 1 + 0 = 1.
    EXPECT_EQ(count("Zone.exit:Ball") + count("Ball.exit:Zone"), size_t(tc.zoneHearsExit) + size_t(tc.ballHearsExit));
  }
  // The first step delivers exits that wait for one, and the further steps would reveal a repeated
  // exit or a new enter.
  step(3);
  EXPECT_EQ(count("Zone.exit:Ball"), tc.zoneHearsExit ? 1u : 0u);
  EXPECT_EQ(count("Ball.exit:Zone"), tc.ballHearsExit ? 1u : 0u);
  EXPECT_EQ(count("Zone.enter:Ball") + count("Ball.enter:Zone"), 0u) << "no second enter without leaving";
  // The pair must be dropped from the world's own list too, even when one side was not told.
  EXPECT_EQ(engine.system<PhysicsWorld>().triggerPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairing,
    ::testing::Values(
        TriggerCase{"MovesOut", [](Engine&, GameObject&, GameObject& b) { b.transform().setPosition(Vec3(5, 0, 0)); },
                    false, true, true},
        TriggerCase{"BallColliderSwitchedOff",
                    [](Engine&, GameObject&, GameObject& b) { b.getComponent<SphereCollider>()->setEnabled(false); },
                    true, true, true},
        TriggerCase{"ZoneColliderSwitchedOff",
                    [](Engine&, GameObject& z, GameObject&) { z.getComponent<BoxCollider>()->setEnabled(false); },
                    true, true, true},
        TriggerCase{"BallDeactivated", [](Engine&, GameObject&, GameObject& b) { b.setActive(false); }, true, true,
                    false},
        TriggerCase{"ZoneDeactivated", [](Engine&, GameObject& z, GameObject&) { z.setActive(false); }, true, false,
                    true},
        TriggerCase{"BallRemoved", [](Engine& e, GameObject&, GameObject& b) { e.destroy(b); }, false, true, false},
        TriggerCase{"BallDetectCollisionsOff",
                    [](Engine&, GameObject&, GameObject& b) { b.getComponent<Rigidbody>()->detectCollisions = false; },
                    false, true, true},
        TriggerCase{"ZoneReparentedAway",
                    [](Engine& e, GameObject& z, GameObject&) {
                      auto& far = e.createObject("Far");
                      far.transform().setPosition(Vec3(0, 50, 0));
                      // The overlap ends because the zone follows its new parent up to y 50.
                      z.setParent(&far, false);
                    },
                    false, true, true},
        TriggerCase{"ZoneBecomesSolid",
                    [](Engine&, GameObject& z, GameObject&) { z.getComponent<BoxCollider>()->isTrigger = false; },
                    false, true, true}),
    [](const ::testing::TestParamInfo<TriggerCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsTest, StayEveryStepWhileInsideAndNothingWhileTimeIsHeld) {
  auto& zone = box("Zone", Vec3(0), Vec3(2), true);
  zone.addComponent<EventLog>(events, "Zone");
  probe("Ball", Vec3(0));
  step(5);
  EXPECT_EQ(count("Zone.enter:Ball"), 1u);
  // The first of the five steps sends the enter instead of a stay, which leaves four.
  EXPECT_EQ(count("Zone.stay:Ball"), 4u);
  EXPECT_EQ(events.front(), "Zone.enter:Ball");

  events.clear();
  engine.setTimeScale(0);
  engine.tickFrames(30, 1.0 / 60);
  EXPECT_TRUE(events.empty());
  engine.setTimeScale(1);
  step();
  // A stay rather than an enter shows that the pair outlived the held time.
  EXPECT_EQ(count("Zone.stay:Ball"), 1u);
}

TEST_F(PhysicsTest, ReenteringAfterLeavingSendsANewEnter) {
  auto& zone = box("Zone", Vec3(0), Vec3(2), true);
  zone.addComponent<EventLog>(events, "Zone");
  auto& ball = probe("Ball", Vec3(0));
  step();
  ball.setActive(false);
  step();
  ball.setActive(true);
  step();
  EXPECT_EQ(count("Zone.enter:Ball"), 2u);
  EXPECT_EQ(count("Zone.exit:Ball"), 1u);
}

TEST_F(PhysicsTest, PairsNeedABodyOrMoverOnOneSide) {
  auto& zone = box("Zone", Vec3(0), Vec3(2), true);
  zone.addComponent<EventLog>(events, "Zone");
  auto& wall = box("Wall", Vec3(0), Vec3(1));  // static solid inside a static trigger
  wall.addComponent<EventLog>(events, "Wall");
  // Two colliders of one body never pair with each other.
  auto& body = probe("Body", Vec3(10, 0, 0));
  // The sensor's radius of 1 encloses the body's own 0.25 sphere, so the two overlap and would log
  // an event if they could pair.
  body.createChild("Sensor").addComponent<SphereCollider>(1.f).isTrigger = true;
  step(2);
  // The streamed front() is evaluated only when the check fails, that is, when the list has an
  // element.
  EXPECT_TRUE(events.empty()) << events.front();

  auto& player = engine.createObject("Player");
  player.setTag("Player");
  // The mover has no Rigidbody, yet it is enough to pair with the static zone at the origin.
  player.addComponent<CharacterMover>();
  step();
  EXPECT_EQ(count("Zone.enter:Player"), 1u);
}

TEST_F(PhysicsTest, EventsFollowRegistrationOrderAcrossRuns) {
  auto run = [](std::vector<std::string>& result) {
    std::vector<std::string> out;
    // Declared after the list, so the engine is destroyed first and exits sent during teardown
    // still have a list to go to.
    Engine e;
    // The names are out of alphabetical order, so the expected result can come from creation order
    // but not from sorting by name.
    for (const char* n : {"C", "A", "B"}) {
      auto& z = e.createObject(n);
      z.addComponent<BoxCollider>(Vec3(2)).isTrigger = true;
      z.addComponent<EventLog>(out, n);
    }
    auto& b = e.createObject("Ball");
    b.addComponent<SphereCollider>(0.2f);
    b.addComponent<Rigidbody>().isKinematic = true;
    e.tick(Engine::kFixedStep);
    result = out;  // before teardown, which ends the pairs too
  };
  std::vector<std::string> first, second;
  run(first);
  run(second);
  EXPECT_EQ(first, (std::vector<std::string>{"C.enter:Ball", "A.enter:Ball", "B.enter:Ball"}));
  EXPECT_EQ(first, second);
}

// A handler that ends the overlap from inside its own event must still get exactly one exit.
struct SwitchOffOnEnter : Component {
  void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
};

TEST_F(PhysicsTest, VolumeThatDeactivatesItselfOnEnterStillPairsTheOtherSide) {
  auto& zone = box("Zone", Vec3(0), Vec3(2), true);
  // Added before the log, so the zone is already inactive when the log's turn comes and it records
  // neither enter nor exit.
  zone.addComponent<SwitchOffOnEnter>();
  zone.addComponent<EventLog>(events, "Zone");
  probe("Ball", Vec3(0));
  step(3);
  EXPECT_EQ(events, (std::vector<std::string>{"Ball.enter:Zone", "Ball.exit:Zone"}));
}

TEST_F(PhysicsTest, RotatedAndScaledVolumesUseTheirWorldShape) {
  auto& zone = box("Zone", Vec3(0), Vec3(1), true);
  zone.addComponent<EventLog>(events, "Zone");
  // The zone now reaches x -3 to 3, which takes in the ball at 2.5; unscaled it would end at 0.5.
  // After the quarter turn the long side lies along z, so the ball is outside until it moves to z
  // 2.5.
  zone.transform().setLocalScale(Vec3(6, 1, 1));  // 6 long along x
  auto& ball = probe("Ball", Vec3(2.5f, 0, 0), 0.1f);
  step();
  EXPECT_EQ(count("Zone.enter:Ball"), 1u);
  zone.transform().setEulerAngles(Vec3(0, 90, 0));  // now long along z
  step();
  EXPECT_EQ(count("Zone.exit:Ball"), 1u);
  ball.transform().setPosition(Vec3(0, 0, 2.5f));
  step();
  EXPECT_EQ(count("Zone.enter:Ball"), 2u);
}

}  // namespace
