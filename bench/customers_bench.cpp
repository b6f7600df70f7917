// The per-frame cost of a busy shop: ten customers walking the navmesh between the racks and the
// counter, each with its animator, walk cycle, trigger collider and the racks' volumes.
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "store/customers.h"
#include "store/stock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

ct::GameObject& spot(ct::Engine& e, const std::string& name, ct::Vec3 at) {
  auto& o = e.createObject(name);
  o.transform().setPosition(at);
  return o;
}

void BM_TenCustomersWalkingAndQueueing(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  auto& floor = e.createObject("ShopFloor");
  // Lowering the slab by half its 0.2 thickness puts its top at y = 0, the height of the customers
  // and their goals.
  floor.transform().setPosition({0, -0.1f, 0});
  floor.addComponent<ct::NavSurface>().size = {20, 0.2f, 14};
  auto controller = std::make_shared<ct::AnimatorController>();
  controller->addBool("IsWalking").addState("Idle").addState("Walk");
  controller->setEntryState("Idle");
  controller->addTransition("Idle", "Walk").whenTrue("IsWalking");
  controller->addTransition("Walk", "Idle").whenFalse("IsWalking");

  std::vector<ct::GameObject*> rackSpots;
  for (int k = 0; k < 4; ++k) {
    // Racks stand at x = -6, -2, 2 and 6.
    const float x = -6.f + 4.f * static_cast<float>(k);
    auto& rack = spot(e, "Rack", {x, 1, 6.2f});
    rack.addComponent<ct::NavObstacle>().size = {2.8f, 2, 0.6f};
    rack.addComponent<ct::BoxCollider>(ct::Vec3(2.8f, 2, 0.6f));
    // The rack's obstacle covers z 5.9 to 6.5 and this volume z 4.5 to 5.5. The spot at z = 5.0 is
    // therefore walkable and inside the volume, so a customer who arrives there overlaps the
    // trigger.
    auto& vol = spot(e, "RackVolume", {x, 1, 5.0f});
    vol.addComponent<ct::BoxCollider>(ct::Vec3(2.0f, 2, 1.0f)).isTrigger = true;
    auto& rt = vol.addComponent<game::RackTrigger>();
    rt.placement = &rack.addComponent<game::Placement>();
    // Must stay the same string as the tag set on the customers below.
    rt.TagToCompare = "FruitCustomer";
    rackSpots.push_back(&spot(e, "RackSpot", {x, 0, 5.0f}));
  }
  auto& counter = spot(e, "Counter", {5, 0.5f, -3});
  counter.addComponent<ct::NavObstacle>().size = {3.2f, 1, 0.9f};
  // The counter reaches down to z = -3.45, so this goal lies about a metre clear of its obstacle.
  auto& counterSpot = spot(e, "CounterSpot", {4.5f, 0, -4.5f});
  auto& exitSpot = spot(e, "Exit", {-8, 0, -6});

  std::vector<game::CustomerAI*> people;
  for (int i = 0; i < 10; ++i) {
    // Starting 0.8 apart leaves 0.2 between the 0.6-wide colliders.
    auto& c = spot(e, "Customer", {-8.f + 0.8f * static_cast<float>(i), 0, -5.5f});
    c.setTag("FruitCustomer");
    c.addComponent<ct::NavAgent>().speed = 1.7f;
    c.addComponent<ct::Animator>(controller);
    auto& wc = c.addComponent<game::WalkCycle>();
    for (const char* limb : {"LeftHip", "RightHip", "LeftShoulder", "RightShoulder"}) {
      // Each side's list gets the hip and shoulder of that side, chosen by the name's prefix.
      auto& l = c.createChild(limb);
      (std::string(limb).starts_with("Left") ? wc.leftLimbs : wc.rightLimbs).emplace_back(&l);
    }
    // The centre is raised by half the height, so the box stands on the object's origin at floor
    // level.
    c.addComponent<ct::BoxCollider>(ct::Vec3(0.6f, 1.8f, 0.6f), ct::Vec3(0, 0.9f, 0)).isTrigger = true;
    c.addComponent<ct::Rigidbody>().isKinematic = true;
    auto& ai = c.addComponent<game::CustomerAI>();
    // Ten customers over four racks: the first two racks get three each, the others two.
    ai.rackPosition = rackSpots[static_cast<size_t>(i) % 4];
    ai.counterPosition = &counterSpot;
    ai.exitPosition = &exitSpot;
    ai.CustomerBasket = &c.createChild("Basket");
    ai.PickedItemsPosition = &c.createChild("Inside");
    people.push_back(&ai);
  }
  e.tick(1.0 / 60);
  uint64_t frame = 0;
  for (auto _ : st) {
    // Served customers go back for more, so all ten keep walking and queueing at the counter.
    if (frame++ % 30 == 0)
      for (auto* p : people)
        if (p->isAtCounter && p->agent() && p->agent()->remainingDistance() < 0.3f) {
          // Clearing the flag before the new trip keeps the test above from passing again once the
          // customer stops at the rack.
          p->isAtCounter = false;
          p->GoToRack();
        }
    e.tick(1.0 / 60);
  }
  // These show whether the timed frames really had traffic. The nearest rack spots are about 10.5
  // m from the start line, some 370 frames at 1.7 m/s, so a very short run can report none
  // reached.
  int walking = 0, trips = 0;
  for (auto* p : people) {
    walking += glm::length(p->agent()->velocity()) > 0.1f ? 1 : 0;
    // Counts customers who have picked items, not trips, so it cannot exceed ten.
    trips += p->ItemsPicked ? 1 : 0;
  }
  st.counters["walking_at_end"] = walking;
  st.counters["reached_a_rack"] = trips;
}
BENCHMARK(BM_TenCustomersWalkingAndQueueing)->Unit(benchmark::kMicrosecond);

}  // namespace
