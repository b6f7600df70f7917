// The character mover: sliding, steps, ground, no tunnelling, and its triggers and hits.
#include "tests/platform/physics/fixture.h"

using namespace ct;

namespace {

// Puts a floor whose top face lies at y 0 (centre -0.5 plus half its height of 1) under a player
// that starts a little above it. Tests drive the player with walk() and read the outcome through
// pos() and the mover's own state.
class MoverTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    player = &engine.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition(Vec3(0, 1.1f, 0));
    mover = &player->addComponent<CharacterMover>();
    mover->center = Vec3(0);
  }
  // Walks at speed (m/s) along dir for the given seconds with gravity, one move per 60 Hz frame.
  void walk(Vec3 dir, float speed, float seconds) {
    for (int f = 0; f < int(seconds * 60); ++f) {
      engine.tick(1.0 / 60);
      // The constant 2 m/s downward, about 0.033 per frame, presses the mover onto the floor;
      // dividing by 60 turns the velocity into one frame's distance.
      mover->move((dir * speed + Vec3(0, -2, 0)) / 60.f);
    }
  }
  Vec3 pos() const { return player->transform().position(); }
  GameObject* player = nullptr;
  CharacterMover* mover = nullptr;
};

TEST_F(MoverTest, StandsOnTheFloorAndIsGrounded) {
  walk(Vec3(0), 0, 0.5f);
  EXPECT_TRUE(mover->isGrounded());
  // Thirty moves could drop the player a full metre from 1.1, so resting here means the floor
  // stopped it, one skin width above contact.
  EXPECT_NEAR(pos().y, 1.f + mover->skinWidth, 0.01f);
  mover->move(Vec3(0));
  EXPECT_TRUE(mover->isGrounded()) << "standing still keeps the ground";
  mover->move(Vec3(0, 1, 0));
  EXPECT_FALSE(mover->isGrounded());
}

TEST_F(MoverTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
  box("Wall", Vec3(0, 1, 3), Vec3(20, 2, 0.2f));
  walk(glm::normalize(Vec3(1, 0, 1)), 4, 2);
  // The near wall face is at 3 - 0.1 = 2.9, and the centre stops a radius and a skin width short
  // of it.
  EXPECT_NEAR(pos().z, 3 - 0.1f - mover->radius - mover->skinWidth, 0.02f);
  EXPECT_GT(pos().x, 4.f) << "kept moving along the wall";
  EXPECT_TRUE(mover->collisionFlags() & CharacterMover::Sides);
}

TEST_F(MoverTest, DoesNotTunnelThroughThinWallsAtRunningSpeeds) {
  // At 40 m/s one move covers about 0.67 m, some 13 times the wall's thickness of 0.05, so a test
  // of the end position alone would miss the wall.
  for (float speed : {5.f, 12.f, 40.f}) {
    SCOPED_TRACE(speed);
    player->transform().setPosition(Vec3(0, 1.1f, 0));
    auto& wall = box("Thin", Vec3(0, 1, 2), Vec3(4, 2, 0.05f));
    walk(Vec3(0, 0, 1), speed, 1);
    EXPECT_LT(pos().z, 2.f - mover->radius);
    engine.destroyImmediate(wall);
  }
}

TEST_F(MoverTest, ClimbsStepsUpToStepOffsetOnly) {
  box("Low", Vec3(0, 0.1f, 3), Vec3(4, 0.2f, 2));       // 0.2 high: climbed
  box("High", Vec3(10, 0.3f, 3), Vec3(4, 0.6f, 2));     // 0.6 high: a wall
  walk(Vec3(0, 0, 1), 3, 1.1f);
  // 3 m/s for 1.1 s is 3.3 m and the low box spans z 2 to 4, so the walk ends on top of it.
  EXPECT_GT(pos().z, 2.5f);
  EXPECT_LT(pos().z, 4.f);
  EXPECT_NEAR(pos().y, 1.2f + mover->skinWidth, 0.03f) << "standing on the step";
  EXPECT_TRUE(mover->isGrounded());
  player->transform().setPosition(Vec3(10, 1.1f, 0));
  walk(Vec3(0, 0, 1), 3, 2);
  EXPECT_LT(pos().z, 2.f - mover->radius + 0.01f);
}

TEST_F(MoverTest, WalkingThroughAStationTriggerSendsEnterAndExitWithThePlayer) {
  struct Station : Component {
    std::vector<std::string>* out;
    explicit Station(std::vector<std::string>& o) : out(&o) {}
    void onTriggerEnter(Collider& c) override {
      if (c.gameObject().compareTag("Player")) out->push_back("arrived");
    }
    void onTriggerExit(Collider& c) override {
      if (c.gameObject().compareTag("Player")) out->push_back("left");
    }
  };
  auto& zone = box("Station", Vec3(0, 1, 5), Vec3(2, 2, 2), true);
  zone.addComponent<Station>(events);
  walk(Vec3(0, 0, 1), 4, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"arrived", "left"}));
}

TEST_F(MoverTest, HitsAreReportedOnEveryMoveAndEnterOncePerContact) {
  auto& wall = box("Wall", Vec3(0, 1, 1.5f), Vec3(4, 2, 0.2f));
  wall.addComponent<EventLog>(events, "Wall");
  player->addComponent<EventLog>(events, "Player");
  int hits = 0;
  mover->onHit = [&](const Collision& c) { hits += c.gameObject == &wall; };
  // The wall's near face is at 1.4 and a move covers 0.05, so contact comes within 28 of the 60
  // moves and the remaining ones keep reporting hits.
  walk(Vec3(0, 0, 1), 3, 1);
  EXPECT_GT(hits, 20);
  EXPECT_EQ(count("Player.hit:Wall"), 1u);
  EXPECT_EQ(count("Wall.hit:Player"), 1u);
  EXPECT_EQ(count("Player.hit:Floor"), 1u);
  // Backing off ends the contact, which lets the second approach count as a new hit.
  walk(Vec3(0, 0, -1), 3, 0.5f);
  walk(Vec3(0, 0, 1), 3, 1);
  EXPECT_EQ(count("Player.hit:Wall"), 2u);
}

TEST_F(MoverTest, BodiesLandOnTheMoverAndItIgnoresItsOwnChildren) {
  // A solid child of the player (a held item) does not block its own mover.
  auto& held = player->createChild("Held");
  held.transform().setLocalPosition(Vec3(0, 0, 0.6f));
  held.addComponent<BoxCollider>(Vec3(0.5f));
  walk(Vec3(0, 0, 1), 3, 0.5f);
  EXPECT_GT(pos().z, 1.f);

  auto& crate = box("Crate", pos() + Vec3(0, 3, 0), Vec3(0.5f));
  crate.addComponent<Rigidbody>();
  walk(Vec3(0), 0, 1.5f);
  // A crate that fell past the player would rest with its centre near 0.25, below the player's.
  EXPECT_GT(crate.transform().position().y, pos().y + 0.9f);
}

}  // namespace
