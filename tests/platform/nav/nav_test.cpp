#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/nav/nav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ct::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60;

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
  }

  ct::NavWorld& world() { return engine.system<ct::NavWorld>(); }

  ct::GameObject& floor(Vec3 top, Vec3 size, const char* name = "Floor") {
    auto& o = engine.createObject(name);
    o.transform().setPosition(top - Vec3(0, size.y / 2, 0));
    o.addComponent<ct::NavSurface>().size = size;
    return o;
  }
  ct::GameObject& block(Vec3 centre, Vec3 size) {
    auto& o = engine.createObject("Wall");
    o.transform().setPosition(centre);
    o.addComponent<ct::NavObstacle>().size = size;
    return o;
  }
  ct::NavAgent& agent(Vec3 at, const char* name = "Dog") {
    auto& o = engine.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<ct::NavAgent>();
  }
  static Vec3 pos(const ct::NavAgent& a) { return a.gameObject().transform().position(); }
  static float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
  bool arrive(ct::NavAgent& a, double maxSeconds = 20) {
    return engine.tickUntil([&] { return a.hasPath() && glm::length(a.velocity()) < 0.01f && a.remainingDistance() <= a.stoppingDistance + 0.01f; },
                            maxSeconds, kFrame);
  }
  size_t navLines(const char* what) {
    size_t n = 0;
    for (auto& l : ct::log::captured()) n += l.find(what) != std::string::npos;
    return n;
  }

  ct::Engine engine;
};

// A 20 m square floor cut by a wall along z = 0 that leaves a gap only at x > 6.
class WalledFloor : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    floor(Vec3(0), Vec3(20, 0.2f, 20));
    block(Vec3(-2, 1, 0), Vec3(16, 2, 0.4f));
  }
};

TEST_F(WalledFloor, AgentWalksAroundTheWallAndFacesItsMotion) {
  auto& a = agent(Vec3(0, 0, -5));
  ASSERT_TRUE(a.setDestination(Vec3(0, 0, 5)));
  bool crossedThroughWall = false;
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 60 * 20 && !(a.hasPath() && a.remainingDistance() < 0.01f); ++i) {
    Vec3 before = pos(a);
    engine.tick(kFrame);
    Vec3 p = pos(a);
    if ((before.z < 0) != (p.z < 0) && p.x < 6.2f) crossedThroughWall = true;
    lowest = std::min(lowest, p.y), highest = std::max(highest, p.y);
  }
  EXPECT_LT(flat(pos(a), Vec3(0, 0, 5)), 0.05f);
  EXPECT_FALSE(crossedThroughWall);
  EXPECT_NEAR(lowest, 0.f, 0.15f);
  EXPECT_NEAR(highest, 0.f, 0.15f);
  EXPECT_TRUE(a.pathComplete());
  EXPECT_EQ(navLines("NavAgent"), 0u);

  // The bot's path query takes the same way round.
  bool reaches = false;
  auto path = world().findPath(Vec3(0, 0, -5), Vec3(0, 0, 5), &reaches);
  ASSERT_GE(path.size(), 3u);
  EXPECT_TRUE(reaches);
  EXPECT_TRUE(std::any_of(path.begin(), path.end(), [](Vec3 c) { return c.x > 6; }));
  EXPECT_LT(flat(path.back(), Vec3(0, 0, 5)), 0.05f);
  // The long last leg gives the body time to turn along it.
  Vec3 leg = path.back() - path[path.size() - 2];
  EXPECT_GT(glm::dot(glm::normalize(Vec3(leg.x, 0, leg.z)), a.transform().forward()), 0.98f);
}

TEST_F(WalledFloor, StopsWithinStoppingDistanceAndStaysStill) {
  struct Case {
    float stopping;
    Vec3 target;
    bool moves;
  } cases[] = {{1.5f, Vec3(-6, 0, -6), true}, {0.f, Vec3(-6, 0, -6), true}, {3.f, Vec3(-3, 0, -5), false}};
  for (auto& c : cases) {
    auto& a = agent(Vec3(0, 0, -5));
    a.stoppingDistance = c.stopping;
    ASSERT_TRUE(a.setDestination(c.target));
    engine.tick(kFrame);
    EXPECT_EQ(glm::length(a.velocity()) > 0, c.moves) << c.stopping;
    ASSERT_TRUE(arrive(a)) << c.stopping;
    float d = flat(pos(a), c.target);
    EXPECT_LE(d, c.stopping + 0.05f) << c.stopping;
    if (c.moves) {
      EXPECT_GE(d, c.stopping - 0.1f) << c.stopping;  // brakes, does not overshoot
    }
    Vec3 rest = pos(a);
    engine.tickFrames(30, kFrame);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_LT(glm::distance(pos(a), rest), 1e-4f);
    engine.destroyImmediate(a.gameObject());
  }
}

TEST_F(WalledFloor, DestinationsSetWhileOffAreDropped) {
  for (bool viaObject : {false, true}) {
    auto& a = agent(Vec3(0, 0, -5));
    engine.tick(kFrame);
    Vec3 start = pos(a);
    if (viaObject)
      a.gameObject().setActive(false);
    else
      a.setEnabled(false);
    EXPECT_FALSE(a.setDestination(Vec3(-6, 0, -6)));
    engine.tickFrames(10, kFrame);
    if (viaObject)
      a.gameObject().setActive(true);
    else
      a.setEnabled(true);
    engine.tickFrames(60, kFrame);
    EXPECT_FALSE(a.hasPath()) << viaObject;
    EXPECT_LT(glm::distance(pos(a), start), 1e-3f) << viaObject;
    EXPECT_EQ(navLines("NavAgent"), 0u) << viaObject;
    engine.destroyImmediate(a.gameObject());
  }
}

// Sets one destination in its per-frame step and another from a delayed call of the same frame.
struct TwoOrders : ct::Component {
  ct::NavAgent* agent = nullptr;
  Vec3 fromUpdate{0.f}, fromCall{0.f};
  bool armed = false;
  void update() override {
    if (!armed) return;
    armed = false;
    agent->setDestination(fromUpdate);
    invoke([this] { agent->setDestination(fromCall); }, 0);
  }
};

TEST_F(WalledFloor, LastDestinationOfTheFrameWinsAndIsSearchedOnce) {
  auto& a = agent(Vec3(0, 0, -5));
  engine.tick(kFrame);
  uint64_t searches = world().pathSearches();
  a.setDestination(Vec3(-6, 0, -6));
  a.setDestination(Vec3(6, 0, -8));
  a.setDestination(Vec3(-8, 0, -2));
  engine.tick(kFrame);
  EXPECT_EQ(world().pathSearches(), searches + 1);
  EXPECT_LT(flat(a.pathEnd(), Vec3(-8, 0, -2)), 0.05f);
  // Asking for the same point every frame keeps the path instead of searching again.
  for (int i = 0; i < 30; ++i) a.setDestination(Vec3(-8, 0, -2)), engine.tick(kFrame);
  EXPECT_EQ(world().pathSearches(), searches + 1);

  // A delayed call runs after the per-frame steps, so its order wins over theirs.
  auto& orders = a.gameObject().addComponent<TwoOrders>();
  orders.agent = &a;
  orders.fromUpdate = Vec3(6, 0, -8);
  orders.fromCall = Vec3(-6, 0, -8);
  orders.armed = true;
  engine.tick(kFrame);
  EXPECT_LT(flat(a.destination(), Vec3(-6, 0, -8)), 1e-4f);
  ASSERT_TRUE(arrive(a));
  EXPECT_LT(flat(pos(a), Vec3(-6, 0, -8)), 0.05f);
}

TEST_F(WalledFloor, UnreachableDestinationGoesToNearestPointAndLogsOnce) {
  floor(Vec3(0, 0, 14), Vec3(6, 0.2f, 4), "Island");  // 2 m beyond the main floor's far edge
  struct Case {
    Vec3 target;
    Vec3 expected;  // nearest reachable spot, roughly
    float tolerance;
  } cases[] = {
      {Vec3(0, 0, 14), Vec3(0, 0, 9.6f), 0.3f},     // on the island
      {Vec3(-4, 1, 0), Vec3(-4, 0, -0.6f), 0.3f},   // inside the wall, agent on its south side
  };
  for (auto& c : cases) {
    ct::log::clearCapture();
    auto& a = agent(Vec3(-4, 0, -5));
    for (int i = 0; i < 60 * 15; ++i) {
      a.setDestination(c.target);  // as the game does, every frame
      engine.tick(kFrame);
    }
    EXPECT_LT(flat(pos(a), c.expected), c.tolerance) << c.target.z;
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_FALSE(a.pathComplete());
    EXPECT_EQ(navLines("is unreachable"), 1u) << c.target.z;
    engine.destroyImmediate(a.gameObject());
  }
}

TEST_F(WalledFloor, TimeScaleZeroAndIsStoppedHoldTheAgent) {
  auto& a = agent(Vec3(-8, 0, -5));
  a.setDestination(Vec3(8, 0, -5));
  engine.tickFrames(30, kFrame);
  Vec3 held = pos(a);
  engine.setTimeScale(0);
  engine.tickFrames(60, kFrame);
  EXPECT_EQ(pos(a), held);
  engine.setTimeScale(1);
  engine.tickFrames(10, kFrame);
  EXPECT_GT(flat(pos(a), held), 0.3f);

  // Stopping takes effect at once and keeps the path for later.
  ASSERT_GT(glm::length(a.velocity()), 1.f);
  a.isStopped = true;
  EXPECT_EQ(a.velocity(), Vec3(0));
  held = pos(a);
  engine.tickFrames(60, kFrame);
  EXPECT_EQ(pos(a), held);
  EXPECT_TRUE(a.hasPath());
  a.isStopped = false;
  ASSERT_TRUE(arrive(a));
  EXPECT_LT(flat(pos(a), Vec3(8, 0, -5)), 0.05f);
}

TEST_F(WalledFloor, OutsideMovesAndWarps) {
  auto& a = agent(Vec3(-5, 0.6f, -5));
  engine.tick(kFrame);
  EXPECT_NEAR(pos(a).y, 0.f, 0.15f);  // placed onto the floor

  // Lifted by someone else while idle: left where it was put, and walks on from there.
  a.transform().setPosition(Vec3(5, 1.2f, -5));
  engine.tickFrames(10, kFrame);
  EXPECT_EQ(pos(a), Vec3(5, 1.2f, -5));
  a.setDestination(Vec3(5, 0, -8));
  engine.tick(kFrame);
  EXPECT_LT(flat(pos(a), Vec3(5, 0, -5)), 0.2f);
  EXPECT_NEAR(pos(a).y, 0.f, 0.15f);
  ASSERT_TRUE(arrive(a));
  EXPECT_LT(flat(pos(a), Vec3(5, 0, -8)), 0.05f);

  // A warp lands on the mesh and drops the path; an off-mesh warp fails.
  a.setDestination(Vec3(-8, 0, -8));
  EXPECT_TRUE(a.warp(Vec3(-2, 0.5f, -3)));
  EXPECT_FALSE(a.hasPath());
  EXPECT_LT(glm::distance(pos(a), Vec3(-2, 0, -3)), 0.15f);
  engine.tickFrames(10, kFrame);
  EXPECT_LT(glm::distance(pos(a), Vec3(-2, 0, -3)), 0.15f);
  EXPECT_FALSE(a.warp(Vec3(100, 0, 0)));
}

TEST_F(NavTest, FollowsTheMeshHeightUpARamp) {
  floor(Vec3(0, 0, 0), Vec3(6, 0.2f, 6), "Low");
  floor(Vec3(0, 1, 10), Vec3(6, 0.2f, 6), "High");
  // 4 m run rising 1 m between the two floors (about 14 degrees).
  auto& ramp = engine.createObject("Ramp");
  ramp.transform().setPosition(Vec3(0, 0.4f, 5));
  ramp.transform().setEulerAngles(Vec3(-glm::degrees(std::atan2(1.f, 4.f)), 0, 0));
  ramp.addComponent<ct::NavSurface>().size = Vec3(2, 0.2f, 4.4f);
  auto& a = agent(Vec3(0, 0, -2));
  a.setDestination(Vec3(0, 1, 12));
  float highestOnRamp = 0;
  ASSERT_TRUE(engine.tickUntil(
      [&] {
        Vec3 p = pos(a);
        if (p.z > 3.5f && p.z < 6.5f) {
          EXPECT_NEAR(p.y, (p.z - 3) / 4, 0.2f) << p.z;
        }
        highestOnRamp = std::max(highestOnRamp, p.y);
        return a.hasPath() && a.remainingDistance() < 0.01f;
      },
      20, kFrame));
  EXPECT_NEAR(pos(a).y, 1.f, 0.15f);
  EXPECT_TRUE(a.pathComplete());
}

TEST_F(NavTest, BakesOnSceneLoadAndWhenGeometryChanges) {
  ct::GameObject* gate = nullptr;
  engine.addScene("Yard", [&](ct::Scene&) {
    floor(Vec3(0), Vec3(10, 0.2f, 10));
    gate = &block(Vec3(0, 1, 0), Vec3(10, 2, 0.4f));  // splits the yard in two
    gate->setActive(false);
  });
  ASSERT_TRUE(engine.loadSceneNow(0));
  EXPECT_TRUE(world().hasMesh());
  uint64_t baked = world().generation();
  bool reaches = false;
  EXPECT_FALSE(world().findPath(Vec3(0, 0, -3), Vec3(0, 0, 3), &reaches).empty());
  EXPECT_TRUE(reaches);
  EXPECT_EQ(world().generation(), baked);  // queries use the scene's bake

  gate->setActive(true);
  world().findPath(Vec3(0, 0, -3), Vec3(0, 0, 3), &reaches);
  EXPECT_FALSE(reaches);
  auto near = world().nearestPoint(Vec3(0, 0, 0.1f));
  ASSERT_TRUE(near);
  EXPECT_GT(std::abs(near->z), 0.5f);  // outside the wall and its clearance
  EXPECT_FALSE(world().nearestPoint(Vec3(40, 0, 0)));
}

// Floors switched on during a frame (a level's start steps) are baked at the end of that frame,
// ahead of the first query; the query sees the same mesh a bake on the spot would give, and a
// change made after the early bake started is not lost to it.
TEST_F(NavTest, GeometrySwitchedOnIsBakedAheadOfTheFirstQueryWithoutGoingStale) {
  auto& yard = floor(Vec3(0), Vec3(10, 0.2f, 10));
  auto& gate = block(Vec3(0, 1, 0), Vec3(10, 2, 0.4f));
  ASSERT_TRUE(world().bake());
  const int fresh = world().polygonCount();
  bool reaches = true;
  world().findPath(Vec3(0, 0, -3), Vec3(0, 0, 3), &reaches);
  ASSERT_FALSE(reaches) << "the gate splits the yard";

  gate.setActive(false);
  yard.setActive(false);
  engine.tick(kFrame);  // nothing walkable: no early bake to wait for
  EXPECT_FALSE(world().hasMesh());

  yard.setActive(true);
  engine.tick(kFrame);  // the frame's end starts the bake
  EXPECT_TRUE(world().hasMesh());
  EXPECT_FALSE(world().findPath(Vec3(0, 0, -3), Vec3(0, 0, 3), &reaches).empty());
  EXPECT_TRUE(reaches);

  gate.setActive(true);
  engine.tick(kFrame);
  EXPECT_TRUE(world().hasMesh());
  EXPECT_EQ(world().polygonCount(), fresh) << "the same geometry bakes the same mesh (from the cache or anew)";
  gate.setActive(false);
  engine.tick(kFrame);
  gate.setActive(true);  // after that frame's early bake began: the query must see the gate
  world().findPath(Vec3(0, 0, -3), Vec3(0, 0, 3), &reaches);
  EXPECT_FALSE(reaches);
}

TEST_F(WalledFloor, TemplateCopiesWalkOnTheirOwn) {
  auto& tmpl = engine.createObject("Customer");
  auto& t = tmpl.addComponent<ct::NavAgent>();
  t.speed = 2;
  t.stoppingDistance = 0.5f;
  tmpl.setActive(false);
  auto& copy = engine.instantiate(tmpl, Vec3(-8, 0, -8), ct::identityQuat());
  copy.setActive(true);
  auto* a = copy.getComponent<ct::NavAgent>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->speed, 2.f);
  ASSERT_TRUE(a->setDestination(Vec3(8, 0, -8)));
  ASSERT_TRUE(arrive(*a));
  EXPECT_NEAR(flat(pos(*a), Vec3(8, 0, -8)), 0.5f, 0.05f);
  EXPECT_EQ(world().agentCount(), 1u);
}

// A 70 m strip across three tiles (borders near x = -16 and x = 16), a wall just past the east
// border leaving a gap only at z > 3, and a crate in the middle tile.
class TiledStrip : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    floor(Vec3(5, 0, 0), Vec3(70, 0.2f, 10));
    wall = &block(Vec3(16.5f, 1, -1), Vec3(0.4f, 2, 8));
    crate = &block(Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    ASSERT_TRUE(world().bake());
    ASSERT_EQ(world().tileCount(), 3);
  }
  // Corner points of a few walks over the whole strip.
  std::vector<std::vector<Vec3>> walks(ct::NavWorld& w) {
    std::vector<std::vector<Vec3>> out;
    for (auto [from, to] : {std::pair{Vec3(-28, 0, -3), Vec3(38, 0, -3)}, {Vec3(-2, 0, -2), Vec3(2, 0, 2)},
                            {Vec3(14, 0, -4), Vec3(19, 0, -4)}, {Vec3(37, 0, 4), Vec3(-29, 0, 4)}})
      out.push_back(w.findPath(from, to));
    return out;
  }
  // The live mesh gives the same walks as a bake of the same geometry from nothing.
  void expectSameAsFromScratch() {
    ct::NavWorld::forgetBakes();
    ct::NavWorld scratch;
    ASSERT_TRUE(scratch.bake());
    EXPECT_EQ(scratch.tilesRebuilt(), 3);
    EXPECT_EQ(world().polygonCount(), scratch.polygonCount());
    auto live = walks(world()), fresh = walks(scratch);
    for (size_t i = 0; i < live.size(); ++i) {
      ASSERT_EQ(live[i].size(), fresh[i].size()) << i;
      ASSERT_FALSE(live[i].empty()) << i;
      for (size_t k = 0; k < live[i].size(); ++k) EXPECT_LT(glm::distance(live[i][k], fresh[i][k]), 1e-4f) << i;
    }
  }
  ct::GameObject* wall = nullptr;
  ct::GameObject* crate = nullptr;
};

TEST_F(TiledStrip, AgentsWalkAcrossTileBordersAndNotThroughAWallOnOne) {
  auto& a = agent(Vec3(-28, 0, -3));
  ASSERT_TRUE(a.setDestination(Vec3(38, 0, -3)));
  bool throughWall = false;
  ASSERT_TRUE(engine.tickUntil(
      [&] {
        Vec3 p = pos(a);
        throughWall |= p.x > 16.f && p.x < 17.f && p.z < 2.9f;
        return a.hasPath() && glm::length(a.velocity()) < 0.01f && a.remainingDistance() < 0.01f;
      },
      40, kFrame));
  EXPECT_LT(flat(pos(a), Vec3(38, 0, -3)), 0.05f);
  EXPECT_TRUE(a.pathComplete());
  EXPECT_FALSE(throughWall);
}

TEST_F(TiledStrip, MovedObstaclesRebakeOnlyTheTilesTheyReach) {
  struct Case {
    ct::GameObject* what;
    Vec3 to;
    int rebuilt;  // tiles its old or new bounds reach
  } cases[] = {
      {crate, Vec3(3, 0.5f, 1), 1},       // inside the middle tile
      {wall, Vec3(16.5f, 1, -1.5f), 2},   // reaches back over the east border into the middle tile
      {crate, Vec3(-20, 0.5f, 1), 2},     // from the middle tile to the west one
  };
  for (auto& c : cases) {
    c.what->transform().setPosition(c.to);
    ASSERT_TRUE(world().bake());
    EXPECT_EQ(world().tilesRebuilt(), c.rebuilt) << c.to.x;
    EXPECT_EQ(world().tilesChanged(), c.rebuilt) << c.to.x;
    expectSameAsFromScratch();
  }
  // Back and forth: the tiles of a layout baked before come from the cache.
  crate->transform().setPosition(Vec3(3, 0.5f, 1));
  ASSERT_TRUE(world().bake());
  crate->transform().setPosition(Vec3(-20, 0.5f, 1));
  ASSERT_TRUE(world().bake());
  EXPECT_EQ(world().tilesRebuilt(), 0);
  EXPECT_EQ(world().tilesChanged(), 2);
  expectSameAsFromScratch();
}

// The early bake of one change is running when a second change comes: the query after them sees both.
TEST_F(TiledStrip, AChangeWhileTheWorkerBakesIsNotLost) {
  crate->setActive(false);
  engine.tick(kFrame);  // the worker takes the geometry without the crate
  wall->setActive(false);
  bool reaches = false;
  auto path = world().findPath(Vec3(14, 0, -4), Vec3(19, 0, -4), &reaches);
  EXPECT_TRUE(reaches);
  EXPECT_EQ(path.size(), 2u) << "straight through where the wall stood";
  EXPECT_LT(world().nearestPoint(Vec3(0, 0, 0), 0.2f).value_or(Vec3(9)).x, 0.01f) << "the crate is gone";
  expectSameAsFromScratch();
}

TEST_F(TiledStrip, AgentsOffTheChangedTilesKeepTheirPaths) {
  auto& west = agent(Vec3(-28, 0, -3), "West");
  auto& across = agent(Vec3(-5, 0, -3), "Across");
  west.setDestination(Vec3(-20, 0, 3));
  across.setDestination(Vec3(30, 0, -3));
  engine.tickFrames(10, kFrame);
  uint64_t searches = world().pathSearches(), generation = world().generation();
  wall->setActive(false);  // the middle and east tiles
  engine.tickFrames(2, kFrame);
  EXPECT_GT(world().generation(), generation);
  EXPECT_EQ(world().pathSearches(), searches + 1) << "only the agent whose path ran over the changed tiles";
  for (auto* a : {&west, &across}) {
    ASSERT_TRUE(arrive(*a)) << a->name();
    EXPECT_TRUE(a->pathComplete()) << a->name();
  }
  EXPECT_LT(flat(pos(west), Vec3(-20, 0, 3)), 0.05f);
  EXPECT_LT(flat(pos(across), Vec3(30, 0, -3)), 0.05f);
}

// Errands all over a yard of 3 x 3 tiles with wall pieces about: every walk ends at its goal,
// none rocks on the spot at a tile corner.
TEST_F(NavTest, ErrandsOverManyTilesAllArrive) {
  floor(Vec3(0), Vec3(60, 0.2f, 60));
  for (int i = 0; i < 40; ++i) {
    auto& w = block(Vec3(-24.f + float(i % 8) * 7.f, 1.f, -20.f + float(i / 8) * 10.f), Vec3(4, 2, 0.3f));
    if (i % 2) w.transform().setEulerAngles(Vec3(0, 90, 0));
  }
  ASSERT_TRUE(world().bake());
  ASSERT_EQ(world().tileCount(), 9);
  ct::Random::seed(7);
  auto spot = [&] {
    return world().nearestPoint(Vec3(ct::Random::range(-29.f, 29.f), 0, ct::Random::range(-29.f, 29.f))).value_or(Vec3(0));
  };
  std::vector<ct::NavAgent*> agents;
  for (int i = 0; i < 100; ++i) agents.push_back(&agent(spot()));
  for (int errand = 0; errand < 2; ++errand) {
    std::vector<Vec3> goals;
    for (auto* a : agents) goals.push_back(spot()), a->setDestination(goals.back());
    ASSERT_TRUE(engine.tickUntil(
        [&] {
          return std::all_of(agents.begin(), agents.end(), [](ct::NavAgent* a) {
            return a->hasPath() && glm::length(a->velocity()) < 0.01f && a->remainingDistance() < 0.01f;
          });
        },
        40, kFrame))
        << "errand " << errand;
    for (size_t i = 0; i < agents.size(); ++i) EXPECT_LT(flat(pos(*agents[i]), goals[i]), 0.05f) << i;
  }
}

}  // namespace
