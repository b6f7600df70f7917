// Rigid bodies, collision events and hinges.
#include "tests/platform/physics/fixture.h"

using namespace ct;

namespace {

// Scene helpers shared by the body tests. The floor's centre is at y = -0.5 and it is 1 thick, so
// its top face lies at y = 0 and a unit crate at rest has its centre at y = 0.5. Several
// expectations below depend on that number.
class BodyTest : public PhysicsTest {
 protected:
  GameObject& floor() { return box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }
  // Each crate carries a Rigidbody and a log that writes its contacts into the shared events list
  // under the name "Crate", so two crates in one test can't be told apart there.
  GameObject& crate(Vec3 pos, Vec3 size = Vec3(1)) {
    auto& o = box("Crate", pos, size);
    o.addComponent<Rigidbody>();
    o.addComponent<EventLog>(events, "Crate");
    return o;
  }
};

TEST_F(BodyTest, FallsAndRestsOnTheFloorWithOneCollisionEnter) {
  auto& fl = floor();
  // The ball gets no log of its own, so its landing shows up only through the floor's entry,
  // "Floor.hit:Ball".
  fl.addComponent<EventLog>(events, "Floor");
  auto& c = crate(Vec3(0, 3, 0));
  auto& ball = engine.createObject("Ball");
  ball.transform().setPosition(Vec3(4, 2, 0));
  ball.addComponent<SphereCollider>(0.5f);
  ball.addComponent<Rigidbody>();

  // Short enough that nothing has landed yet: the crate's underside starts 2.5 above the floor and
  // the ball's 1.5.
  step(10);
  EXPECT_LT(c.transform().position().y, 3.f) << "gravity pulls it down";
  EXPECT_TRUE(events.empty());
  step(140);
  EXPECT_NEAR(c.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(c.getComponent<Rigidbody>()->velocity), 0.f, 1e-3f);
  // The count is still one after many steps at rest, so a lasting contact must not report a new
  // enter each step.
  EXPECT_EQ(count("Crate.hit:Floor"), 1u);
  EXPECT_EQ(count("Floor.hit:Crate"), 1u);
  EXPECT_EQ(count("Floor.hit:Ball"), 1u);

  // Lifted and dropped again: a new contact, a new enter.
  c.transform().setPosition(Vec3(0, 2, 0));
  // The log is not cleared in between, so the expected count is the total of both landings.
  step(100);
  EXPECT_EQ(count("Crate.hit:Floor"), 2u);
}

TEST_F(BodyTest, CollisionCarriesTheImpactAndTheOtherSide) {
  floor();
  struct Impact : Component {
    Collision last;
    int n = 0;
    // Keeps a copy, since the test reads the collision long after the callback has returned.
    void onCollisionEnter(const Collision& c) override { last = c, ++n; }
  };
  auto& c = crate(Vec3(0, 3, 0));
  auto& imp = c.addComponent<Impact>();
  step(100);
  ASSERT_EQ(imp.n, 1);
  EXPECT_EQ(imp.last.gameObject->name(), "Floor");
  EXPECT_EQ(imp.last.collider, imp.last.gameObject->getComponent<BoxCollider>());
  EXPECT_NEAR(imp.last.normal.y, 1.f, 1e-4f);
  // The underside falls 2.5 before contact, which gives about 7 downwards; the bound of 5 leaves
  // room for stepping error.
  EXPECT_LT(imp.last.relativeVelocity.y, -5.f);  // about sqrt(2 g 2.5)
  EXPECT_NEAR(imp.last.point.y, 0.f, 0.05f);
}

TEST_F(BodyTest, KinematicBodiesMoveOnlyWhenToldAndTimeScaleZeroHoldsEverything) {
  floor();
  auto& k = crate(Vec3(0, 3, 0));
  auto& rb = *k.getComponent<Rigidbody>();
  rb.isKinematic = true;
  step(20);
  EXPECT_EQ(k.transform().position(), Vec3(0, 3, 0));
  rb.movePosition(Vec3(1, 3, 0));
  EXPECT_EQ(k.transform().position(), Vec3(0, 3, 0)) << "applied by the next step";
  step();
  EXPECT_EQ(k.transform().position(), Vec3(1, 3, 0));

  rb.isKinematic = false;
  engine.setTimeScale(0);
  engine.tickFrames(60, 1.0 / 60);
  EXPECT_EQ(k.transform().position(), Vec3(1, 3, 0));
  // The crate has hung in the air throughout, so no contact may have been logged before time
  // resumes.
  EXPECT_TRUE(events.empty());
  engine.setTimeScale(1);
  step(100);
  EXPECT_NEAR(k.transform().position().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, FrictionStopsASlidingCrateAndWallsStopIt) {
  floor();
  box("Wall", Vec3(5, 1, 0), Vec3(1, 2, 10));
  // Five units to the side of the fast crate, so the two slide in separate lanes.
  auto& slow = crate(Vec3(0, 0.5f, -5));
  slow.getComponent<Rigidbody>()->velocity = Vec3(2, 0, 0);
  auto& fast = crate(Vec3(0, 0.5f, 0));
  fast.getComponent<Rigidbody>()->velocity = Vec3(30, 0, 0);
  step(150);
  float slid = slow.transform().position().x;
  EXPECT_GT(slid, 0.1f);
  EXPECT_LT(slid, 1.f);  // v^2 / (2 mu g) = 0.34
  EXPECT_NEAR(glm::length(slow.getComponent<Rigidbody>()->velocity), 0.f, 1e-3f);
  // The wall's near face is at 5 - 0.5 = 4.5, and the crate's half width puts its centre at 4.
  EXPECT_NEAR(fast.transform().position().x, 4.f, 0.02f) << "resting against the wall's face";
}

TEST_F(BodyTest, ContinuousDetectionStopsAFastBodyAtAThinFloor) {
  box("Thin", Vec3(0), Vec3(10, 0.05f, 10));
  auto& bullet = engine.createObject("Bullet");
  bullet.transform().setPosition(Vec3(0, 2, 0));
  bullet.addComponent<SphereCollider>(0.1f);
  auto& rb = bullet.addComponent<Rigidbody>();
  rb.velocity = Vec3(0, -120, 0);
  rb.collisionDetection = CollisionDetection::Continuous;
  step(5);
  // Half the floor's thickness plus the radius: 0.025 + 0.1 = 0.125. At 120 units per second the
  // ball covers 2 units in a sixtieth of a second, far more than the floor's 0.05.
  EXPECT_NEAR(bullet.transform().position().y, 0.125f, 0.01f);
}

TEST_F(BodyTest, DetectCollisionsOffFallsThroughEverything) {
  floor();
  auto& c = crate(Vec3(0, 1, 0));
  c.getComponent<Rigidbody>()->detectCollisions = false;
  step(50);
  // The floor's underside is at y = -1, so the centre has gone right through rather than sunk in.
  EXPECT_LT(c.transform().position().y, -1.f);
  EXPECT_TRUE(events.empty());
}

TEST_F(BodyTest, LayersThatIgnoreEachOtherPassThrough) {
  auto& fl = floor();
  fl.setLayer(8);
  auto& c = crate(Vec3(0, 1, 0));
  c.setLayer(17);
  Physics::ignoreLayerCollision(8, 17);
  step(50);
  EXPECT_LT(c.transform().position().y, -1.f);
}

TEST_F(BodyTest, ChainLinksHangOnTheNextAndKeepTheirSpacing) {
  // Each link except the last has a hinge, each except the first a body; the first is the mount.
  auto& chain = engine.createObject("Chain");
  std::vector<GameObject*> links;
  for (int i = 0; i < 4; ++i) {
    auto& l = chain.createChild("Link" + std::to_string(i));
    l.transform().setPosition(Vec3(0.5f * float(i), 5, 0));  // start sideways so it swings
    l.addComponent<SphereCollider>(0.1f);
    if (i > 0) l.addComponent<Rigidbody>();
    if (i < 3) l.addComponent<HingeJoint>().axis = Vec3(0, 0, 1);
    links.push_back(&l);
  }
  // Joined in a second pass because each hinge points to the body of the following link, which
  // does not exist yet while the hinge's own link is being built.
  for (int i = 0; i < 3; ++i) links[size_t(i)]->getComponent<HingeJoint>()->connectedBody = links[size_t(i) + 1]->getComponent<Rigidbody>();

  float lowest = 5;
  // Steps singly to record the lowest point, as the chain may be on an upswing when the loop ends.
  for (int s = 0; s < 200; ++s) {
    step();
    lowest = std::min(lowest, links[3]->transform().position().y);
  }
  EXPECT_EQ(links[0]->transform().position(), Vec3(0, 5, 0)) << "the mount stays";
  for (int i = 0; i < 3; ++i) {
    float gap = glm::distance(links[size_t(i)]->transform().position(), links[size_t(i) + 1]->transform().position());
    EXPECT_NEAR(gap, 0.5f, 0.05f) << "link " << i;
  }
  EXPECT_LT(lowest, 4.f) << "the free end swung down";
  // Three gaps of 0.5 below the mount at y = 5 give 3.5, with 0.1 allowed for joint stretch.
  EXPECT_GT(lowest, 5.f - 1.5f - 0.1f) << "never further than the chain's length";
  EXPECT_NEAR(links[3]->transform().position().z, 0.f, 1e-4f) << "swings across the hinge axis only";
}

TEST_F(BodyTest, HingeOnTheWorldMakesAPendulum) {
  auto& bob = engine.createObject("Bob");
  bob.transform().setPosition(Vec3(1, 0, 0));
  bob.addComponent<Rigidbody>();
  // With no connectedBody set, the hinge holds the bob to a fixed point in the world.
  auto& h = bob.addComponent<HingeJoint>();
  h.anchor = Vec3(-1, 0, 0);  // pivot at the world origin
  h.axis = Vec3(0, 0, 1);
  float lowest = 0;
  for (int s = 0; s < 100; ++s) {
    step();
    EXPECT_NEAR(glm::length(bob.transform().position()), 1.f, 0.02f);
    lowest = std::min(lowest, bob.transform().position().y);
  }
  // The bob starts level with the pivot on an arm of length 1, so a free swing bottoms out near y
  // = -1.
  EXPECT_LT(lowest, -0.95f);
}

}  // namespace
