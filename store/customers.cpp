/*
 * Moves customers through the market and keeps the queue going. A customer starts towards the
 * rack, RackTrigger fills the basket and sends them to the counter, and the counter's volume is
 * switched on for their arrival. DealingCustomers reveals queued customers one at a time and ends
 * the level when the served count meets its target. Separately, a spawner adds passers-by,
 * Wanderer gives them new waypoints, and WalkCycle swings limbs according to the agent's real
 * speed.
 */
#include "store/customers.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "store/common.h"
#include "store/stock.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

using store::gm;

namespace {

// Switches the object's colliders while leaving the object itself active and visible. The cast
// catches each collider type, and an object may carry several.
void colliderOn(const ct::Ref<ct::GameObject>& o, bool on) {
  if (!o) return;
  for (auto& comp : o->components())
    if (auto* col = dynamic_cast<ct::Collider*>(comp.get())) col->setEnabled(on);
}

}  // namespace

// ---------------------------------------------------------------- the customer

void CustomerAI::start() {
  // Both components are fetched before GoToRack, since walkTo skips whichever is missing.
  agent_ = getComponent<ct::NavAgent>();
  animator = getComponent<ct::Animator>();
  GoToRack();
}

// Only starts the walk. Arrival is noticed by the trigger volumes at the rack and the counter, not
// here.
void CustomerAI::walkTo(const ct::Ref<ct::GameObject>& target) {
  if (agent_ && target) agent_->setDestination(target->transform().position());
  if (animator) animator->setBool("IsWalking", true);
}

void CustomerAI::GoToRack() { walkTo(rackPosition); }

void CustomerAI::GoToCounter() {
  walkTo(counterPosition);
  // Already true while the customer is still on the way, so it doesn't prove arrival;
  // CashCounterTrigger::arrived sets it again there.
  isAtCounter = true;
}

void CustomerAI::GoToExit() {
  walkTo(exitPosition);
  ct::setShown(ShoppingBag, true);
}

void CustomerAI::refs(ct::SceneRefs& c) {
  c.require("rackPosition", rackPosition);
  c.require("counterPosition", counterPosition);
  c.require("exitPosition", exitPosition);
  c.require("CustomerBasket", CustomerBasket);
  c.require("PickedItemsPosition", PickedItemsPosition);
}

// ---------------------------------------------------------------- taking items from a rack

void RackTrigger::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag(TagToCompare)) return;
  if (auto* c = other.gameObject().getComponent<CustomerAI>()) take(*c);
}

// Moves up to ItemsQuantityToPick items from the front of the rack into the basket, then sends the
// customer on. A short or empty rack, or no placement at all, doesn't hold them up: they leave
// with what there was.
void RackTrigger::take(CustomerAI& c) {
  c.isAtRack = true;
  if (auto* p = placement.get()) {
    int taken = 0;
    auto& items = p->Items;
    while (taken < c.ItemsQuantityToPick && !items.empty()) {
      ct::Ref<ct::GameObject> item = items.front();
      items.erase(items.begin());
      if (!item) continue;  // gone from the scene: not counted
      if (c.PickedItemsPosition) {
        const auto& at = c.PickedItemsPosition->transform();
        // Columns run -1, 0, 1 and a new row starts after every third item. The fifth item has
        // taken = 4, so 4 % 3 - 1 = 0 and 4 / 3 = 1, giving the offset (0, 0, 0.13), which is then
        // turned with the basket position's rotation.
        const ct::Vec3 slot{kInBasketSpacing * static_cast<float>(taken % 3 - 1), 0.f,
                            kInBasketSpacing * static_cast<float>(taken / 3)};
        item->transform().setPosition(at.position() + at.rotation() * slot);
        item->transform().setRotation(at.rotation());
      }
      if (c.CustomerBasket) item->setParent(c.CustomerBasket.get(), true);
      // The till divides by this same constant: a scale of 1 becomes 0.55 here and 1 again on the
      // counter. Both sides must keep using the one constant.
      item->transform().setLocalScale(item->transform().localScale() * kInBasketScale);
      c.PickedItems.push_back(item);
      ++taken;
    }
  }
  c.isAtRack = false;
  c.ItemsPicked = true;
  c.GoToCounter();
  // EnableNextCustomer switches this volume off, so it has to be on again before the customer gets
  // to the counter, or the arrival would go unnoticed.
  if (auto* d = DealingCustomers::instance.get()) colliderOn(d->CounterTrigger, true);
}

// ---------------------------------------------------------------- the queue

void DealingCustomers::start() {
  instance = this;
  const int l = store::levelNumber();
  // On other levels the counter display and the opening instruction are left alone.
  if (l != 4 && l != 6 && l != 8 && l != 10) return;
  auto* g = gm();
  store::showHud(true);
  store::instruction("Open The Market");
  if (g) colliderOn(g->OpenClose, true);
  if (g) ct::setShown(g->LaptopDock, false);
  ct::setShown(CustomerCounter, true);
  if (TotalCustomersText) TotalCustomersText->text = fmt::format("/ {}", CustomersToDeal);
  UpdateCustomerCounterText();
}

void DealingCustomers::UpdateCustomerCounterText() {
  if (ServedCustomersText) ServedCustomersText->text = std::to_string(CustomersDealed);
}

// Shows the front customer without removing them; CashCounterTrigger::arrived does that. Calling
// it twice before then shows the same customer.
void DealingCustomers::releaseFront() {
  if (!Customers.empty()) ct::setShown(Customers.front(), true);
}

void DealingCustomers::EnableNextCustomer() {
  UpdateCustomerCounterText();
  // The served count is refreshed even when nobody is left to release. Otherwise the counter
  // volume goes off until the released customer has been to the rack.
  if (Customers.empty() || CustomersDealed == CustomersToDeal) return;
  releaseFront();
  colliderOn(CounterTrigger, false);
}

void DealingCustomers::update() {
  if (isCompleted || CustomersDealed != CustomersToDeal) return;
  // Set before the routine starts, because the counts stay equal and each later frame would start
  // another one.
  isCompleted = true;
  startRoutine(completeLevel());
  store::instruction("Great Job!");
}

ct::Routine DealingCustomers::completeLevel() {
  co_await ct::seconds(3);
  if (auto* g = gm()) g->OnLevelComplete();
}

// ---------------------------------------------------------------- passers-by

void CustomerSpawner::update() {
  timer += static_cast<float>(ct::Time::deltaTime());
  if (timer < spawnInterval) return;
  // Reset to zero, not reduced by the interval, so a long frame leads to one spawn and no burst to
  // catch up.
  timer = 0;
  spawn();
}

void CustomerSpawner::spawn() {
  // Counted only when the interval elapses: a scene-wide search, not one per frame.
  auto& e = ct::Engine::current();
  if (static_cast<int>(e.findAllWithTag("Customer").size()) >= maxCustomers || !customerTemplate) return;
  auto& copy = e.instantiate(*customerTemplate, transform().position(), ct::Quat(1.f, 0.f, 0.f, 0.f));
  // Lets an inactive object serve as the template.
  copy.setActive(true);
  auto* agent = copy.getComponent<ct::NavAgent>();
  auto* anim = copy.getComponent<ct::Animator>();
  if (agent && !waypoints.empty()) {
    const auto& wp = waypoints[static_cast<size_t>(ct::Random::range(0, static_cast<int>(waypoints.size())))];
    if (wp) agent->setDestination(wp->transform().position());
  }
  if (!agent) ct::log::warn("'{}': the spawned customer has no navigation agent", copy.name());
  if (!anim) ct::log::warn("'{}': the spawned customer has no animation controller", copy.name());
  if (agent && anim) {
    const float speed = glm::length(agent->velocity());
    anim->setBool("IsWalking", speed > 0.1f);
    ct::log::line(fmt::format("Customer speed: {}", speed));
    ct::log::line(fmt::format("IsWalking: {}", anim->getBool("IsWalking")));
  }
}

// ---------------------------------------------------------------- figures

void WalkCycle::update() {
  auto* agent = getComponent<ct::NavAgent>();
  const float speed = agent ? glm::length(agent->velocity()) : 0.f;
  const bool walking = speed > 0.1f;
  // Written only when the value changes, not each frame.
  if (auto* a = getComponent<ct::Animator>(); a && a->getBool("IsWalking") != walking) a->setBool("IsWalking", walking);
  const float dt = static_cast<float>(ct::Time::deltaTime());
  // Distance over stride gives the share of a cycle, and 2 pi turns that into radians: 1.1 m/s for
  // 0.5 s with a stride of 1.1 is half a cycle, about 3.14. The stride must not be zero.
  if (walking) phase_ += speed * dt / stride * 6.2831853f;
  else phase_ *= std::max(0.f, 1.f - 8.f * dt);  // settle back to standing
  // Slow walkers swing less: at 0.6 m/s the factor is 0.5, so 28 degrees becomes 14. From 1.2 m/s
  // upwards the full swing applies, and at a standstill the limbs hang straight.
  const float a = std::sin(phase_) * swingDeg * std::min(1.f, speed / 1.2f);
  for (auto& l : leftLimbs)
    if (l) l->transform().setLocalRotation(ct::eulerDeg(a, 0.f, 0.f));
  for (auto& r : rightLimbs)
    if (r) r->transform().setLocalRotation(ct::eulerDeg(-a, 0.f, 0.f));
}

void WalkCycle::refs(ct::SceneRefs& r) {
  // A spawned copy swings its own limbs, not the template's.
  for (auto* list : {&leftLimbs, &rightLimbs})
    for (auto& l : *list) r.optional(l);
}

void Wanderer::update() {
  auto* agent = getComponent<ct::NavAgent>();
  // While a path is still being computed the agent is left alone; a new destination each frame
  // would keep restarting the search.
  if (!agent || waypoints.empty() || agent->pathPending()) return;
  // Within half a metre counts as arrived, and an agent without a path gets a waypoint straight
  // away. The draw may repeat the current waypoint, in which case a later frame draws again.
  if (agent->hasPath() && agent->remainingDistance() > 0.5f) return;
  const auto& wp = waypoints[static_cast<size_t>(ct::Random::range(0, static_cast<int>(waypoints.size())))];
  if (wp) agent->setDestination(wp->transform().position());
}

}  // namespace game
