// The animal agents on a small navmesh: flags turned into destinations, facings and animation
// parameters, and the timed care acts (one per serving).
#include "animals/agents.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

namespace {

using ct::Vec3;

// Quarter-second frames: every wait of the agents lands exactly on a frame.
constexpr double kFrame = 0.25;

// Each test gets a fresh engine with a 40 by 40 m floor and eight marker objects that the agents
// take as destinations and facings. Time passes only through frames() and seconds(); a direct
// update() call runs one component without moving the clock or the nav agent.
class AgentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // The log is shared by the whole process and some tests count its lines exactly, so lines left
    // by an earlier test must go first.
    ct::log::clearCapture();
    auto& floor = engine.createObject("Floor");
    // The slab is 0.1 m thick and centred at -0.05, which puts its top at y = 0, the height of the
    // markers.
    floor.transform().setPosition({0, -0.05f, 0});
    floor.addComponent<ct::NavSurface>().size = {40, 0.1f, 40};
    floor.addComponent<ct::BoxCollider>(Vec3(40, 0.1f, 40));
    // The yaws let a test tell whose facing an animal took: 180, 90, 270 and 45 are each used
    // once, while the eat, play, ball and follow markers share 0. Rest and Pick stand on the same
    // spot, so only the yaw separates them.
    rest = &marker("Rest", {0, 0, 0}, 180);
    eat = &marker("Eat", {-6, 0, 4}, 0);
    drink = &marker("Drink", {6, 0, 4}, 90);
    play = &marker("PlayEnd", {0, 0, -8}, 0);
    tub = &marker("Tub", {8, 0, -6}, 270);
    pick = &marker("Pick", {0, 0, 0}, 45);
    ball = &marker("Ball", {-8, 0, -8}, 0);
    follow = &marker("Follow", {3, 0, -3}, 0);
  }

  ct::GameObject& marker(const char* name, Vec3 at, float yaw) {
    auto& m = engine.createObject(name);
    m.transform().setPosition(at);
    m.transform().setRotation(ct::eulerDeg(0.f, yaw, 0.f));
    return m;
  }
  // An animal with a navigation agent and a recording animator (any parameter, any state).
  ct::GameObject& animal(const char* name, const char* tag, Vec3 at, float speed = 3.f) {
    auto& o = engine.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    auto& a = o.addComponent<ct::NavAgent>();
    a.speed = speed;
    o.addComponent<ct::Animator>();
    return o;
  }
  void frames(int n) { engine.tickFrames(n, kFrame); }
  // Adding 0.5 rounds to the nearest frame, so a quotient a hair under a whole number does not
  // lose one: seconds(9.75) gives 39.5, cut to 39 frames.
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  // Heading in degrees, with 0 along +z and 90 along +x. atan2 answers from -180 to 180, so a tub
  // facing of 270 comes out as -90 and is shifted back to 270. The cut is at -0.5 and not at 0 so
  // that a facing of 0 with a tiny negative rounding error stays near 0 instead of jumping to
  // almost 360.
  static float yawOf(const ct::GameObject& o) {
    const Vec3 f = o.transform().forward();
    float y = glm::degrees(std::atan2(f.x, f.z));
    return y < -0.5f ? y + 360.f : y;
  }
  // Height is left out, so an agent standing slightly above or below a marker still counts as
  // being at it.
  static float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(ct::Vec2(a.x - b.x, a.z - b.z)); }

  ct::Engine engine;
  ct::GameObject *rest{}, *eat{}, *drink{}, *play{}, *tub{}, *pick{}, *ball{}, *follow{};
};

// ---------------------------------------------------------------- Tobby

class TobbyTest : public AgentFixture {
 protected:
  // The base set-up must run first, because the agent's fields are filled from the marker pointers
  // it creates. The two frames at the end let the components run before a test looks at them; the
  // first meal test relies on "Reached" being set by then.
  void SetUp() override {
    AgentFixture::SetUp();
    // At 0.5 m/s the dog covers about 5 m in the 41 frames of a meal, while the bowl is about 7.2
    // m away, so a meal can end before it arrives.
    dog = &animal("Tobby", "Dog", {0, 0, 0}, 0.5f);
    agent = &dog->addComponent<game::DogNavMesh>();
    agent->DeafaultPos = rest, agent->EatingPos = eat, agent->DrinkingPos = drink, agent->PlaygroundPos = play;
    agent->TubPos = tub, agent->PickupPos = pick, agent->PlayBall = ball, agent->followTarget = follow;
    // The probe sits on a child object and so moves with the dog. It writes its flags in its own
    // update, so tests that set those flags by hand either call agent->update() directly or set
    // them again after each frame.
    probe = &dog->createChild("Probe").addComponent<game::CageDetection>();
    probe->dog = dog->getComponent<ct::Animator>();
    frames(2);
  }
  ct::Animator& anim() { return *dog->getComponent<ct::Animator>(); }
  Vec3 destination() { return dog->getComponent<ct::NavAgent>()->destination(); }

  ct::GameObject* dog = nullptr;
  game::DogNavMesh* agent = nullptr;
  game::CageDetection* probe = nullptr;
};

TEST_F(TobbyTest, FoodServedWhileStillStartsEatingAtOnceAndEndsTenSecondsLaterWhereverTheDogIs) {
  // The ten seconds count from a frame in which the dog stands still, so the test is only
  // meaningful if it starts at rest.
  ASSERT_TRUE(anim().getBool("Reached"));
  agent->FoodServed = true;
  frames(1);
  EXPECT_TRUE(anim().getBool("IsEating"));
  EXPECT_NEAR(flatDistance(destination(), eat->transform().position()), 0, 1e-3f);
  agent->update();  // the facing as the step leaves it, before the walk turns the dog
  EXPECT_NEAR(yawOf(*dog), 0, 1e-3f);
  // These 39 frames follow the serving frame and bring the meal to 9.75 s; the single frame after
  // them is the one at 10 s that ends it.
  seconds(10 - kFrame);                 // 9.75 s after the first still frame
  EXPECT_TRUE(agent->FoodServed);
  frames(1);
  EXPECT_FALSE(agent->FoodServed);
  EXPECT_FALSE(anim().getBool("IsEating"));
  // The dog walks at 0.5 m/s, so it never got to the bowl 7 m away before the meal ended.
  EXPECT_GT(flatDistance(dog->transform().position(), eat->transform().position()), 1.f);
  EXPECT_TRUE(ct::log::contains("Enters delay function"));
  EXPECT_TRUE(ct::log::contains("After Delay of 10 sec"));
}

TEST_F(TobbyTest, ASecondServingSoonAfterAMealIsAWholeMealOfItsOwn) {
  // At the bowl and held there, so it stands still through both meals.
  dog->getComponent<ct::NavAgent>()->warp(eat->transform().position());
  dog->getComponent<ct::NavAgent>()->speed = 0;
  frames(1);
  agent->FoodServed = true;
  // This is 41 frames: the serving frame at 0 s and 40 more, the last of them at 10 s.
  seconds(10 + kFrame);  // the serving frame and 10 s more
  ASSERT_FALSE(agent->FoodServed);
  frames(2);
  agent->FoodServed = true;
  // Here 40 frames include the serving frame, so the second meal is at 9.75 s and must still be
  // on. A timer left over from the first serving would have ended it sooner.
  seconds(10);
  EXPECT_TRUE(agent->FoodServed) << "the first serving's routine must not end the second meal";
  EXPECT_TRUE(anim().getBool("IsEating"));
  frames(1);
  EXPECT_FALSE(agent->FoodServed);
  EXPECT_EQ(ct::log::count("Enters delay function"), 2u);  // one meal per serving
  EXPECT_EQ(ct::log::count("After Delay of 10 sec"), 2u);
}

TEST_F(TobbyTest, PlayEndsTenSecondsAfterItBeganAndTheDogStaysSentAwayFromTheBall) {
  probe->InPlayground = true;  // as the probe tells it while the dog stays in the play area
  // The loop makes 39 passes. The first update starts the play at 0 s and the last frame ends at
  // 9.75 s, when the ball must still be the destination. The flag is raised again after each frame
  // because the probe's own update may have rewritten it.
  for (int i = 0; i < static_cast<int>((10 - kFrame) / kFrame); ++i) {
    agent->update();
    frames(1);
    probe->InPlayground = true;
  }
  EXPECT_NEAR(flatDistance(destination(), ball->transform().position()), 0, 1e-3f);
  frames(1);
  // No frame passes in this loop, so the clock stands still and only the flag held true could
  // start a new play.
  for (int i = 0; i < 8; ++i) {  // the play is over for this stay: no new play, no ball
    probe->InPlayground = true;
    agent->update();
    EXPECT_NEAR(flatDistance(destination(), play->transform().position()), 0, 1e-3f);
  }
  probe->InPlayground = false;  // taken out and put back: a new play
  // The agent has to see the flag down in an update of its own before a new stay counts; lowering
  // and raising it between two updates would go unnoticed.
  agent->update();
  probe->InPlayground = true;
  agent->update();
  EXPECT_NEAR(flatDistance(destination(), ball->transform().position()), 0, 1e-3f);
}

TEST_F(TobbyTest, FoodAndWaterTogetherHeadForTheWaterButEatingStillStarts) {
  agent->FoodServed = true;
  agent->WaterServed = true;
  frames(1);
  EXPECT_NEAR(flatDistance(destination(), drink->transform().position()), 0, 1e-3f);
  EXPECT_TRUE(anim().getBool("IsEating"));
  agent->update();
  // 90 is the yaw of the drink marker and the eat marker has 0, so the facing follows the water
  // just as the destination does.
  EXPECT_NEAR(yawOf(*dog), 90, 1e-2f);
}

TEST_F(TobbyTest, CarriedOverThePlayAreaOrTrackNeitherPlaysNorWalks) {
  probe->OnWalkingTrack = true;
  anim().setBool("IsPicked", true);
  // A direct call keeps the flag set by hand above, which a full frame would give the probe a
  // chance to overwrite.
  agent->update();  // the play and walk steps read the probe's flags
  EXPECT_FALSE(anim().getBool("OnTrack"));
  EXPECT_FALSE(anim().getBool("InPlayground"));
  EXPECT_NEAR(yawOf(*dog), 45, 1e-2f);  // the carried facing
  anim().setBool("IsPicked", false);
  agent->update();
  EXPECT_TRUE(anim().getBool("OnTrack"));
  EXPECT_NEAR(flatDistance(destination(), follow->transform().position()), 0, 1e-3f);
}

TEST_F(TobbyTest, WithTheAgentOffTheTubDestinationHasNoEffect) {
  dog->transform().setPosition({2, 0, 2});
  frames(1);
  // With navigation off the tub flag still reaches the animator, but the dog must stay where it
  // is.
  agent->AgentDeactivation();
  agent->Placed_at_Tub = true;
  seconds(2);
  EXPECT_NEAR(flatDistance(dog->transform().position(), {2, 0, 2}), 0, 1e-3f);
  EXPECT_TRUE(anim().getBool("InBathTub"));
  agent->AgentActivation();
  // The tub flag is still up, so nothing has to be set again for the walk to start. Two seconds at
  // 0.5 m/s cover at most 1 m of the 10 m to the tub, hence a check for nearer and not for
  // arrival.
  seconds(2);
  EXPECT_LT(flatDistance(dog->transform().position(), tub->transform().position()),
            flatDistance({2, 0, 2}, tub->transform().position()));
}

TEST_F(TobbyTest, AnIllDogSleepsAndKeepsItsOtherBehaviourAndTheLineIsWrittenOnce) {
  agent->Isill = true;
  agent->FoodServed = true;
  // Several frames pass with the illness flag up, so a line written every frame would be counted
  // more than once.
  frames(4);
  EXPECT_TRUE(anim().getBool("IsSleeping"));
  EXPECT_TRUE(anim().getBool("IsEating"));
  EXPECT_EQ(ct::log::count("Dog is ill"), 1u);
}

TEST_F(TobbyTest, DrinkingAtTheBowlPlaysEatingAndEndsAfterTenSeconds) {
  // The usual 0.5 m/s would need over 14 s for the way; at 4 m/s the dog is there in about 2 s.
  dog->getComponent<ct::NavAgent>()->speed = 4;
  agent->WaterServed = true;
  seconds(4);  // 7 m at 4 m/s
  ASSERT_LT(flatDistance(dog->transform().position(), drink->transform().position()), 0.3f);
  EXPECT_EQ(anim().currentState(), "Eating");
  EXPECT_TRUE(anim().getBool("IsDrinking"));
  // This ends 14.5 s after serving, which leaves room for the walk of about 2 s and the ten
  // seconds counted from standing still.
  seconds(10.5);
  EXPECT_FALSE(agent->WaterServed);
  EXPECT_FALSE(anim().getBool("IsDrinking"));
}

// The probe's rays down at tagged area markers.
TEST_F(TobbyTest, ProbeTellsCageAndPlaygroundAndAMissLeavesTheParameter) {
  constexpr int kLayer = 20;
  // Both masks get the same single bit, so the rays can meet only objects on that layer and the
  // floor's collider does not count as a hit.
  probe->layermask = probe->layermask2 = 1u << kLayer;
  probe->transform().setLocalPosition({0, 1, 0});
  // A quarter turn about x points the probe's forward axis at the ground from 1 m up.
  probe->transform().setLocalRotation(ct::eulerDeg(90.f, 0.f, 0.f));
  // Makes a 4 by 4 m trigger resting on the floor, from y = 0 to 0.1 when centred at 0.05, with
  // the tag the probe looks for.
  auto area = [&](const char* tag, Vec3 at) {
    auto& o = engine.createObject(tag);
    o.setTag(tag);
    o.setLayer(kLayer);
    o.transform().setPosition(at);
    o.addComponent<ct::BoxCollider>(Vec3(4, 0.1f, 4)).isTrigger = true;
    return &o;
  };
  auto* cage = area("Cage", {0, 0.05f, 0});
  probe->update();
  EXPECT_TRUE(probe->InCage);
  EXPECT_TRUE(anim().getBool("InCage"));
  // Switching the cage off makes the next ray miss. The probe's field then falls, but the animator
  // keeps its last value; the same spot is also free for the playground marker.
  cage->setActive(false);
  probe->update();
  EXPECT_FALSE(probe->InCage);
  EXPECT_TRUE(anim().getBool("InCage")) << "a miss leaves the parameter";
  area("Playground", {0, 0.05f, 0});
  probe->update();
  EXPECT_TRUE(probe->InPlayground);
  EXPECT_TRUE(anim().getBool("InPlayground"));
}

TEST_F(TobbyTest, PlayerAtTheCageSkipsTheCageStepSoTheWalkFlagStays) {
  probe->InCage = true;  // as the probe would tell it this frame
  probe->OnWalkingTrack = true;
  // The cage step is what clears the walking flag and sends the dog to its rest marker. With the
  // player at the cage it is skipped, so the flag survives until the second update.
  agent->PlayernearCage = true;
  agent->update();
  EXPECT_TRUE(probe->OnWalkingTrack);
  agent->PlayernearCage = false;
  agent->update();
  EXPECT_FALSE(probe->OnWalkingTrack);
  EXPECT_NEAR(flatDistance(destination(), rest->transform().position()), 0, 1e-3f);
}

// ---------------------------------------------------------------- the variants

TEST_F(AgentFixture, InkyStartsEatingThreeSecondsAfterServingAndTheMealEndsAtEight) {
  auto& dog = animal("Inky", "Dog2", {0, 0, 0});
  auto& d = dog.addComponent<game::DogNavMesh2>();
  d.DefaultCagePos = rest, d.EatingPosition = eat, d.DrinkingPosition = drink, d.PlayBallPosition = ball;
  d.TubPos = tub, d.sleepingPos = rest, d.followTarget = follow, d.PickupPos = pick;
  frames(2);
  auto& a = *dog.getComponent<ct::Animator>();
  auto& nav = *dog.getComponent<ct::NavAgent>();
  d.FoodServed = true;
  frames(1);
  EXPECT_FLOAT_EQ(nav.stoppingDistance, 0.5f);
  // The serving frame is 0 s, so these 11 frames reach 2.75 s; the pose comes with the next one,
  // at 3 s.
  seconds(3 - kFrame);
  EXPECT_FALSE(a.getBool("IsEating"));
  frames(1);
  EXPECT_TRUE(a.getBool("IsEating"));
  seconds(5 - kFrame);  // 7.75 s
  EXPECT_TRUE(d.FoodServed);
  frames(1);
  EXPECT_FALSE(d.FoodServed);
  EXPECT_FLOAT_EQ(nav.stoppingDistance, 1.5f);
  EXPECT_NEAR(flatDistance(nav.destination(), rest->transform().position()), 0, 1e-3f);
  // Sixteen frames are 4 s, longer than the 3 s wait before the pose, so a wait begun late in the
  // meal would show itself here.
  for (int i = 0; i < 16; ++i) {  // the meal is over: nothing raises the pose again
    frames(1);
    ASSERT_FALSE(a.getBool("IsEating")) << "at " << 8 + (i + 1) * kFrame << " s";
  }
  // Served again: a whole new meal, the pose 3 s after this serving.
  d.FoodServed = true;
  // These 12 frames include the serving frame and so end at 2.75 s, one frame short of the pose.
  seconds(3);
  EXPECT_FALSE(a.getBool("IsEating"));
  frames(1);
  EXPECT_TRUE(a.getBool("IsEating"));
  seconds(5 - kFrame);
  EXPECT_TRUE(d.FoodServed);
  frames(1);
  EXPECT_FALSE(d.FoodServed);
}

TEST_F(AgentFixture, DaisyWithFoodAndWaterGoesToTheWaterAndBothEndAtEightSeconds) {
  auto& dog = animal("Daisy", "Dog3", {0, 0, 0});
  auto& d = dog.addComponent<game::DogNavMesh3>();
  d.DefaultCagePos = rest, d.EatingPosition = eat, d.DrinkingPosition = drink, d.PlayBallPosition = ball;
  d.TubPos = tub, d.followTarget = follow, d.PickupPos = pick;
  frames(2);
  auto& a = *dog.getComponent<ct::Animator>();
  d.FoodServed = d.WaterServed = true;
  frames(1);
  EXPECT_NEAR(flatDistance(dog.getComponent<ct::NavAgent>()->destination(), drink->transform().position()), 0, 1e-3f);
  EXPECT_TRUE(a.getBool("IsEating"));
  EXPECT_TRUE(a.getBool("IsDrinking"));
  // The 31 frames after the serving frame end at 7.75 s, and one more reaches 8 s, where both acts
  // end together.
  seconds(8 - kFrame);
  EXPECT_TRUE(a.getBool("IsEating"));
  frames(1);
  EXPECT_FALSE(a.getBool("IsEating"));
  EXPECT_FALSE(a.getBool("IsDrinking"));
  EXPECT_FALSE(d.FoodServed || d.WaterServed);
}

TEST_F(AgentFixture, VariantsCarriedThroughThePlayAreaKeepTheBallAsDestinationAndAkiroPlaysIdle) {
  auto& dog = animal("Akiro", "Dog4", {0, 0, 0});
  auto& d = dog.addComponent<game::DogNavMesh4>();
  d.DefaultCagePos = rest, d.EatingPosition = eat, d.DrinkingPosition = drink, d.PlayBallPosition = ball;
  d.TubPos = tub, d.followTarget = follow, d.PickupPos = pick;
  frames(2);
  auto& a = *dog.getComponent<ct::Animator>();
  // This variant carries the play area flag itself, so no probe is needed and the flag stays up
  // across frames.
  d.InPlayground = true;
  a.setBool("IsPicked", true);
  // Starting from another state proves that the agent sets "Idle" and that it is not merely left
  // over.
  a.play("Walk");
  frames(1);
  EXPECT_NEAR(flatDistance(dog.getComponent<ct::NavAgent>()->destination(), ball->transform().position()), 0, 1e-3f);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_TRUE(a.getBool("Playing"));
  // As with Tobby, the facing is read right after an update, before the nav agent can turn the
  // dog; 45 is the pick-up marker's yaw.
  d.update();
  EXPECT_NEAR(yawOf(dog), 45, 1e-2f);
}

// ---------------------------------------------------------------- the horse and the cat

TEST_F(AgentFixture, HorseMealsEndAfterEightSecondsClearTheBucketsAndASecondServingIsAWholeMeal) {
  auto& horse = engine.createObject("Blaze");
  horse.addComponent<ct::Animator>();
  auto& h = horse.addComponent<game::HorseNavMesh>();
  auto& bucket = engine.createObject("FoodBucket");
  // With food and water both served, the end of the drink has to cope with an empty bucket list.
  h.FoodBucket = {&bucket};  // the water list stays empty
  frames(1);
  auto& a = *horse.getComponent<ct::Animator>();
  h.FoodServed = h.WaterServed = true;
  frames(1);
  EXPECT_TRUE(a.getBool("IsEating"));
  EXPECT_TRUE(a.getBool("IsDrinking"));
  seconds(8);
  EXPECT_FALSE(h.FoodServed);
  EXPECT_FALSE(h.WaterServed);
  EXPECT_FALSE(a.getBool("IsDrinking"));
  EXPECT_FALSE(bucket.activeSelf());
  bucket.setActive(true);
  h.FoodServed = true;  // a new bucket just after the first meal
  // The serving frame is among these 32, so the meal is at 7.75 s and the bucket must still be
  // there; the next frame ends the meal and hides it.
  seconds(8);
  EXPECT_TRUE(h.FoodServed);
  EXPECT_TRUE(bucket.activeSelf()) << "the new bucket stays for its whole meal";
  frames(1);
  EXPECT_FALSE(h.FoodServed);
  EXPECT_FALSE(bucket.activeSelf());
}

TEST_F(AgentFixture, DaisysPlayEndsSixSecondsAfterSheReachedThePlayAreaAndPlaysAgainNextTime) {
  auto& dog = animal("Daisy", "Dog3", {0, 0, 0});
  auto& d = dog.addComponent<game::DogNavMesh3>();
  d.DefaultCagePos = rest, d.EatingPosition = eat, d.DrinkingPosition = drink, d.PlayBallPosition = ball;
  d.TubPos = tub, d.followTarget = follow, d.PickupPos = pick;
  frames(2);
  auto& a = *dog.getComponent<ct::Animator>();
  d.InPlayground = true;
  // The play starts in the first of these 24 frames, so they end at 5.75 s and the next frame is
  // the one at 6 s.
  seconds(6);
  EXPECT_TRUE(a.getBool("Playing"));
  frames(1);
  EXPECT_FALSE(a.getBool("Playing"));
  seconds(2);
  EXPECT_FALSE(a.getBool("Playing")) << "one play per stay, not a new one every frame";
  d.InPlayground = false;
  // One frame with the flag down ends the stay; without it the next raise would look like the same
  // visit.
  frames(1);
  d.InPlayground = true;
  frames(1);
  EXPECT_TRUE(a.getBool("Playing"));
}

TEST_F(AgentFixture, CatAfterItsMealStopsWhenCarriedOutAndFollowsTheWalkEvenInItsCage) {
  auto& cat = animal("Luna", "BlackCat", {0, 0, 0});
  auto& c = cat.addComponent<game::BlackCatNavMesh>();
  c.DefaultCagePos = rest, c.PlayBallPosition = ball, c.EatingPosition = eat, c.DrinkingPosition = drink;
  c.followTarget = follow, c.PickupPos = pick;
  frames(2);
  auto& nav = *cat.getComponent<ct::NavAgent>();
  c.InCage = true;
  frames(1);
  EXPECT_TRUE(cat.getComponent<ct::Animator>()->getBool("InCage"));
  c.FoodServed = true;
  frames(1);
  EXPECT_NEAR(flatDistance(nav.destination(), eat->transform().position()), 0, 1e-3f);
  c.InCage = false;  // carried out: the cage volume's exit
  // No marker stands at this point, so finding it unchanged after a frame shows that no step of
  // the cat wrote a destination.
  nav.setDestination({1, 0, 1});
  frames(1);
  EXPECT_NEAR(flatDistance(nav.destination(), {1, 0, 1}), 0, 1e-3f) << "no step sets a destination";
  c.OnWalkingTrack = true;
  // Cage, walk and food flags are now all up at once, and the walk must win the destination.
  c.InCage = true;
  frames(1);
  EXPECT_NEAR(flatDistance(nav.destination(), follow->transform().position()), 0, 1e-3f);
  EXPECT_FLOAT_EQ(nav.stoppingDistance, 1.5f);
  EXPECT_TRUE(c.OnWalkingTrack) << "with food served the cage step no longer ends the walk";
}

}  // namespace
