/*
 * Drives the visible side of feeding, walking, playing and bathing, frame by frame. A bowl
 * collects servings through its trigger events, takes them once they leave the hand and scales its
 * contents by a level that falls while the eater is near. The lead, the ball and the bath water
 * each ask a function pointer about the current activity and then move, show or hide their
 * objects. Original scales are stored once, so later scaling starts from the same base and does
 * not build up.
 */
#include "animals/care_visuals.h"

#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Distance on the ground plane; height is left out, so a raised bowl or a ball in the air does not
// count as farther away.
float flat(ct::Vec3 a, ct::Vec3 b) { return glm::length(ct::Vec2(a.x - b.x, a.z - b.z)); }

bool held(const ct::GameObject& o) {
  auto* kit = ct::InteractionManager::instance.get();
  return kit && kit->heldObject() == &o;
}

}  // namespace

// ---- bowls ----

void BowlContents::start() {
  if (Contents && !scaleTaken_) {
    fullScale_ = Contents->transform().localScale();
    scaleTaken_ = true;
  }
  show();
}

void BowlContents::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag(accepts)) return;
  ct::Ref<ct::GameObject> item(&other.gameObject());
  // An item is listed once, however many enter events it causes.
  if (std::find(waiting_.begin(), waiting_.end(), item) == waiting_.end()) waiting_.push_back(item);
}

void BowlContents::onTriggerExit(ct::Collider& other) {
  std::erase_if(waiting_, [&](const ct::Ref<ct::GameObject>& r) { return !r || r.get() == &other.gameObject(); });
}

void BowlContents::update() {
  // Poured once it has left the hand; the bag or bottle is used up then. (Switching it off sends
  // its exit from this volume at once, so work on a copy.)
  const std::vector<ct::Ref<ct::GameObject>> items = waiting_;
  for (const auto& r : items) {
    ct::GameObject* item = r.get();
    if (!item || !item->activeInHierarchy()) {
      std::erase(waiting_, r);
      continue;
    }
    // An item still in the hand stays on the list and is looked at again next frame.
    if (held(*item)) continue;
    std::erase(waiting_, r);
    if (auto* stock = item->getComponent<ServingStock>()) stock->restock();
    else item->setActive(false);
    // A serving fills the bowl to the top whatever was left in it; servings do not add up.
    level_ = 1.f;
  }
  if (level_ > 0 && Eater && Eater->activeInHierarchy()) {
    const ct::Vec3 at = EatingSpot ? EatingSpot->transform().position() : transform().position();
    // At 7 seconds for a full bowl, a frame of 0.07 s takes 0.01 off the level. The lower bound of
    // 0.1 keeps a zero setting from dividing by zero.
    if (flat(Eater->transform().position(), at) < reach)
      level_ = std::max(0.f, level_ - static_cast<float>(ct::Time::deltaTime()) / std::max(0.1f, emptySeconds));
  }
  show();
}

void BowlContents::show() {
  if (!Contents) return;
  if (!scaleTaken_) {
    fullScale_ = Contents->transform().localScale();
    scaleTaken_ = true;
  }
  // A remainder of one hundredth or less is hidden as empty.
  const bool any = level_ > 0.01f;
  if (Contents->activeSelf() != any) Contents->setActive(any);
  if (any) {
    // The heap sinks and narrows a little as it goes.
    const float k = 0.25f + 0.75f * level_;
    // At level 0.5 the contents have 0.625 of their full height and 0.9 of their full width.
    Contents->transform().setLocalScale({fullScale_.x * (0.8f + 0.2f * level_), fullScale_.y * k,
                                         fullScale_.z * (0.8f + 0.2f * level_)});
  }
}

void ServingStock::start() {
  if (known_) return;
  home_ = transform().position();
  turn_ = transform().rotation();
  known_ = true;
}

void ServingStock::restock() {
  // If it is poured out before start has run, its present place becomes its home.
  if (!known_) start();
  transform().setPosition(home_);
  transform().setRotation(turn_);
}

// ---- the lead ----

void DogLead::lateUpdate() {
  bool on = false;
  if (Dog && Player && Rope && Dog->activeInHierarchy() && onTrack && onTrack(*Dog)) {
    const ct::Vec3 hand = Player->transform().position() + ct::Vec3(0, 0.9f, 0) +
                          Player->transform().right() * 0.3f;
    const ct::Vec3 collar = Dog->transform().position() + ct::Vec3(0, 0.45f, 0);
    const ct::Vec3 d = collar - hand;
    const float len = glm::length(d);
    // The lower limit also protects the division by the length below, which needs a distance above
    // zero.
    if (len > 0.05f && len < slack) {
      on = true;
      ct::Transform& t = Rope->transform();
      // The box is centred halfway between hand and collar, so stretching it to the full distance
      // makes it reach both.
      t.setPosition((hand + collar) * 0.5f);
      t.setRotation(ct::lookRotation(d / len));
      t.setLocalScale({0.025f, 0.025f, len});
    }
  }
  if (Rope && Rope->activeSelf() != on) Rope->setActive(on);
  shown_ = on;
}

// ---- the ball ----

void BallGame::update() {
  if (!Ball) return;
  const ct::GameObject* dog = nullptr;
  // The first playing dog in list order gets the ball; the others are ignored this frame.
  for (const auto& d : Dogs)
    if (d && d->activeInHierarchy() && playing && playing(*d)) {
      dog = d.get();
      break;
    }
  if (!dog || held(*Ball)) {
    // A negative time means no throw is in flight. The ball stays where it is, and a throw cut
    // short is not resumed.
    t_ = -1.f;
    return;
  }
  const float dt = static_cast<float>(ct::Time::deltaTime());
  if (t_ < 0) {
    wait_ += dt;
    // The next throw once the dog has fetched the last one (or after a while, if it is slow).
    const bool fetched = flat(dog->transform().position(), Ball->transform().position()) < 1.0f;
    // With a pause of 1.2 s, a fetched ball is thrown again after 1.2 s and an unfetched one after
    // 4.8 s. The first throw has nothing to fetch and waits for the pause alone.
    if (wait_ < pauseSeconds || (!fetched && throws_ > 0 && wait_ < pauseSeconds * 4)) return;
    // One seed step per coordinate; sixteen of its bits are scaled to 0..1, which keeps the
    // landing point inside the area. The seed starts at a fixed value, so a new component repeats
    // the same throws.
    seed_ = seed_ * 1664525u + 1013904223u;
    const float u = static_cast<float>((seed_ >> 8) & 0xFFFF) / 65535.f;
    seed_ = seed_ * 1664525u + 1013904223u;
    const float v = static_cast<float>((seed_ >> 8) & 0xFFFF) / 65535.f;
    from_ = dog->transform().position() + ct::Vec3(0, 0.3f, 0);
    to_ = {areaMin.x + (areaMax.x - areaMin.x) * u, areaMin.y, areaMin.z + (areaMax.z - areaMin.z) * v};
    t_ = 0;
    wait_ = 0;
    ++throws_;
  }
  t_ += dt / std::max(0.1f, throwSeconds);
  // Clamped so that a long last frame ends the flight exactly at the landing point.
  const float s = std::min(t_, 1.f);
  ct::Vec3 p = from_ + (to_ - from_) * s;
  // The height runs in a line from the start to the landing height, plus an arc that is zero at
  // both ends and 1.1 at the middle (4.4 * 0.5 * 0.5).
  p.y = to_.y + 0.15f + (from_.y - to_.y) * (1 - s) + 2.2f * s * (1 - s) * 4.f * 0.5f;
  Ball->transform().setPosition(p);
  if (t_ >= 1.f) t_ = -1.f;
}

// ---- the bath ----

void BathWater::update() {
  const bool on = bathing && bathing();
  for (auto* o : {&Water, &Suds})
    if (*o && (*o)->activeSelf() != on) (*o)->setActive(on);
  if (!Suds) return;
  if (!sudsTaken_) {
    sudsScale_ = Suds->transform().localScale();
    sudsTaken_ = true;
  }
  if (on) {
    // The foam heaves a little while the water runs.
    const float k = 1.f + 0.08f * std::sin(static_cast<float>(ct::Time::time()) * 5.f);
    Suds->transform().setLocalScale({sudsScale_.x * k, sudsScale_.y * (2.f - k), sudsScale_.z * k});
  }
}

}  // namespace game
