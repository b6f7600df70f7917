// Ray casts and overlap queries.
#include "tests/platform/physics/fixture.h"

#include "platform/core/random.h"
#include "platform/physics/shapes.h"

#include <limits>

using namespace ct;

namespace {

TEST_F(PhysicsTest, RaycastTakesTheNearestHitOnTheMaskedLayers) {
  auto& near = box("Near", Vec3(0, 0, 5), Vec3(1));
  near.setLayer(3);
  auto& far = box("Far", Vec3(0, 0, 10), Vec3(1));
  far.setLayer(4);
  far.setTag("Item");
  box("Zone", Vec3(0, 0, 2), Vec3(1), true);

  struct Case {
    uint32_t mask;
    QueryTriggers q;
    float maxDist;
    const char* expect;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {~0u, QueryTriggers::Ignore, 100, "Near", 4.5f},
      {1u << 4, QueryTriggers::Ignore, 100, "Far", 9.5f},
      {~(1u << 3), QueryTriggers::Ignore, 100, "Far", 9.5f},
      {~0u, QueryTriggers::Collide, 100, "Zone", 1.5f},
      {~0u, QueryTriggers::Ignore, 4.f, nullptr, 0},
      {1u << 7, QueryTriggers::Collide, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = Physics::raycast(Vec3(0), Vec3(0, 0, 1), c.maxDist, hit, c.mask, c.q);
    SCOPED_TRACE(::testing::Message() << "mask " << c.mask << " expect " << (c.expect ? c.expect : "none"));
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.gameObject->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 100, hit, 1u << 4));
  EXPECT_EQ(hit.gameObject->tag(), "Item");
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesThroughIt) {
  // The look ray starts inside the player's own capsule; it must find what is in front.
  auto& player = engine.createObject("Player");
  player.addComponent<CharacterMover>();
  box("Shelf", Vec3(0, 0, 3), Vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 10, hit));
  EXPECT_EQ(hit.gameObject->name(), "Shelf");
  EXPECT_EQ(Physics::raycastAll(Ray{Vec3(0), Vec3(0, 0, 1)}, 10).size(), 1u);
}

TEST_F(PhysicsTest, RayDistancesForEveryShapeAndPose) {
  struct Case {
    const char* name;
    Vec3 origin, dir;
    float distance;
    Vec3 normal;
  };
  // A box turned 45 degrees about y, a scaled sphere, and capsules along y and x.
  auto& turned = box("Turned", Vec3(0), Vec3(2));
  turned.transform().setEulerAngles(Vec3(0, 45, 0));
  auto& ball = engine.createObject("Ball");
  ball.transform().setPosition(Vec3(10, 0, 0));
  ball.transform().setLocalScale(Vec3(2));
  ball.addComponent<SphereCollider>(0.5f);
  auto& upright = engine.createObject("Upright");
  upright.transform().setPosition(Vec3(20, 0, 0));
  upright.addComponent<CapsuleCollider>(0.5f, 4.f);
  auto& lying = engine.createObject("Lying");
  lying.transform().setPosition(Vec3(30, 0, 0));
  lying.addComponent<CapsuleCollider>(0.5f, 4.f).direction = 0;

  const float d = std::sqrt(2.f);
  const Case cases[] = {
      {"Turned", Vec3(-5, 0, 0), Vec3(1, 0, 0), 5 - d, glm::normalize(Vec3(-1, 0, 0))},
      {"Ball", Vec3(10, 5, 0), Vec3(0, -1, 0), 4, Vec3(0, 1, 0)},
      {"Upright", Vec3(20, 1.2f, -5), Vec3(0, 0, 1), 4.5f, Vec3(0, 0, -1)},  // cylinder side
      {"Upright", Vec3(20, 10, 0), Vec3(0, -1, 0), 8, Vec3(0, 1, 0)},        // top cap
      {"Lying", Vec3(25, 0, 0), Vec3(1, 0, 0), 3, Vec3(-1, 0, 0)},           // end cap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(c.origin, c.dir, 50, hit));
    EXPECT_EQ(hit.gameObject->name(), c.name);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    if (std::string(c.name) != "Turned") {
      EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.f, 1e-3f);
    }
  }
  // Grazing past the capsule's cap misses it.
  RaycastHit miss;
  EXPECT_FALSE(Physics::raycast(Vec3(20.6f, 10, 0), Vec3(0, -1, 0), 50, miss));
}

TEST_F(PhysicsTest, QueriesSeeObjectsMovedSinceTheLastStep) {
  auto& crate = box("Crate", Vec3(0, 0, 5), Vec3(1));
  step();
  crate.transform().setPosition(Vec3(0, 0, 20));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 100, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
  crate.getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 100, hit));
}

TEST_F(PhysicsTest, OverlapSphereHonoursMaskAndTriggers) {
  auto& a = box("A", Vec3(1.2f, 0, 0), Vec3(1));
  a.setLayer(2);
  box("B", Vec3(0, 1.4f, 0), Vec3(1), true);
  box("Out", Vec3(3, 0, 0), Vec3(1));
  auto names = [](const std::vector<Collider*>& v) {
    std::vector<std::string> out;
    for (auto* c : v) out.push_back(c->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0), 1.f)), (std::vector<std::string>{"A"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0), 1.f, ~0u, QueryTriggers::Collide)),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(Physics::overlapSphere(Vec3(0), 1.f, ~(1u << 2)).empty());
}

}  // namespace

// Ray casts walk the grid cells along the ray instead of every collider; over a random field of
// shapes (some parented, some moved after the first cast, some far outside) they must answer
// exactly what a check of every collider answers.
TEST_F(PhysicsTest, GridRayCastsAgreeWithCheckingEveryCollider) {
  ct::Random::seed(7);
  std::vector<ct::Collider*> all;
  auto& group = engine.createObject("Group");
  for (int i = 0; i < 300; ++i) {
    auto& o = engine.createObject("C" + std::to_string(i), i % 5 == 0 ? &group : nullptr);
    o.transform().setPosition({ct::Random::range(-40.f, 40.f), ct::Random::range(-4.f, 8.f), ct::Random::range(-40.f, 40.f)});
    o.transform().setEulerAngles({0, ct::Random::range(0.f, 90.f), 0});
    if (i % 3 == 0)
      all.push_back(&o.addComponent<ct::SphereCollider>(ct::Random::range(0.2f, 2.f)));
    else
      all.push_back(&o.addComponent<ct::BoxCollider>(ct::Vec3(ct::Random::range(0.2f, 6.f), ct::Random::range(0.2f, 3.f), ct::Random::range(0.2f, 6.f))));
  }
  // A wall much larger than the grid's cells, and one shape far away from the rest.
  all.push_back(box("Wall", {0, 0, 60}, {2000, 40, 1}).getComponent<ct::BoxCollider>());
  all.push_back(box("Far", {900, 0, 0}, {2, 2, 2}).getComponent<ct::BoxCollider>());
  // The reference builds each shape from its transform itself, so it cannot hide a missed update.
  auto refHit = [](ct::Collider* c, const ct::Ray& ray, float maxDist, float& t) {
    ct::phys::Shape s = c->buildShape(c->transform().localToWorld());
    ct::Vec3 n;
    return ct::phys::raycast(s, ray.origin, ray.direction / glm::length(ray.direction), maxDist, t, n);
  };
  auto check = [&](const char* when) {
    for (int k = 0; k < 400; ++k) {
      ct::Vec3 from(ct::Random::range(-60.f, 60.f), ct::Random::range(-6.f, 10.f), ct::Random::range(-60.f, 60.f));
      ct::Vec3 dir(ct::Random::range(-1.f, 1.f), ct::Random::range(-0.3f, 0.3f), ct::Random::range(-1.f, 1.f));
      if (k % 50 == 0) dir = {1, 0, 0};  // along an axis: the walk steps one axis only
      float maxDist = k % 4 == 0 ? std::numeric_limits<float>::infinity() : ct::Random::range(1.f, 120.f);
      ct::Ray ray{from, dir};
      ct::RaycastHit hit;
      bool found = ct::Physics::raycast(ray, maxDist, hit);
      std::vector<ct::RaycastHit> hits = ct::Physics::raycastAll(ray, maxDist);
      ct::Collider* want = nullptr;
      float best = maxDist, t = 0;
      for (ct::Collider* c : all)
        if (refHit(c, ray, best, t) && (!want || t < best)) want = c, best = t;
      ASSERT_EQ(found, want != nullptr) << when << " ray " << k;
      if (want) {
        EXPECT_EQ(hit.collider, want) << when << " ray " << k;
        EXPECT_NEAR(hit.distance, best, 1e-5f * std::max(1.f, best));
      }
      size_t expected = 0;
      for (ct::Collider* c : all) expected += refHit(c, ray, maxDist, t);
      ASSERT_EQ(hits.size(), expected) << when << " ray " << k;
      for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    }
  };
  check("at rest");
  group.transform().setPosition({5, 1, -3});  // moves every fifth shape without touching it
  all[1]->transform().setLocalScale(ct::Vec3(3));
  check("after moving");
}

// Shape settings are plain fields: an edit right after the collider came in is seen by the next
// query, and an edit to a settled one by the step after it, however many colliders there are.
TEST_F(PhysicsTest, ShapeEditsAreSeenByQueriesAfterTheNextStep) {
  for (int i = 0; i < 3000; ++i) box("Filler" + std::to_string(i), {float(i % 60) * 3.f, -20, float(i / 60) * 3.f}, {1, 1, 1});
  auto& wall = box("Wall", {0, 0, 5}, {4, 4, 0.2f});
  auto* shape = wall.getComponent<ct::BoxCollider>();
  shape->size = {4, 4, 2};  // widened before any step
  ct::RaycastHit hit;
  ASSERT_TRUE(ct::Physics::raycast(ct::Ray{{0, 0, 0}, {0, 0, 1}}, 20, hit));
  EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
  step();
  shape->size = {4, 4, 6};
  step(3);  // 3,000 colliders: a few steps to come round to it
  ASSERT_TRUE(ct::Physics::raycast(ct::Ray{{0, 0, 0}, {0, 0, 1}}, 20, hit));
  EXPECT_NEAR(hit.distance, 2.f, 1e-4f);
}
