/*
 * Lays floor prints along a route and tracks which trail was shown last. The first lateUpdate that
 * finds a baked navigation mesh asks route for the way, and lay puts the prints on it, reusing
 * child objects already there; this happens once per trail. Enabling and disabling maintain the
 * shared shown_ list, from which newestShown picks.
 */
#include "shelter/footstep_trail.h"

#include "platform/fx/fx.h"
#include "platform/nav/nav.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

float flatDistance(ct::Vec3 a, ct::Vec3 b) { return glm::length(ct::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void FootstepTrail::onEnable() {
  // Counting up across all trails gives the most recent one the highest number. Removing itself
  // first keeps a trail from being listed twice.
  shownAt_ = ++shownCount_;
  std::erase_if(shown_, [this](const ct::Ref<FootstepTrail>& t) { return !t || t.get() == this; });
  shown_.emplace_back(this);
}

void FootstepTrail::onDisable() {
  std::erase_if(shown_, [this](const ct::Ref<FootstepTrail>& t) { return !t || t.get() == this; });
}

const FootstepTrail* FootstepTrail::newestShown() {
  const FootstepTrail* best = nullptr;
  for (const auto& t : shown_)
    if (t && t->gameObject().activeInHierarchy() && (!best || t->shownAt_ > best->shownAt_)) best = t.get();
  return best;
}

std::vector<ct::Vec3> FootstepTrail::route() const {
  std::vector<ct::Vec3> out;
  if (waypoints.size() < 2) return waypoints;
  auto* nav = ct::Engine::current().findSystem<ct::NavWorld>();
  for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
    const ct::Vec3 a = waypoints[i], b = waypoints[i + 1];
    bool reaches = false;
    std::vector<ct::Vec3> leg = nav && nav->hasMesh() ? nav->findPath(a, b, &reaches) : std::vector<ct::Vec3>{};
    // The straight leg stands in when the path is too short, incomplete, or ends more than 0.6
    // from b, height ignored.
    if (leg.size() < 2 || !reaches || flatDistance(leg.back(), b) > 0.6f) leg = {a, b};
    // A later leg starts at the waypoint the previous one ended at, so its first point is dropped.
    for (size_t k = out.empty() ? 0 : 1; k < leg.size(); ++k) out.push_back(leg[k]);
  }
  for (auto& p : out) p.y = waypoints.front().y;
  return out;
}

void FootstepTrail::lateUpdate() {
  if (laid_) return;
  auto* nav = ct::Engine::current().findSystem<ct::NavWorld>();
  if (!nav || !nav->hasMesh()) return;  // not baked yet: the straight prints stay for now
  laid_ = true;
  lay(route());
}

void FootstepTrail::lay(const std::vector<ct::Vec3>& path) {
  ct::GameObject& self = gameObject();
  const ct::MeshRenderer* look = nullptr;
  ct::Vec3 printSize{0.14f, 0.01f, 0.28f};
  for (auto& c : self.children())
    if (auto* r = c->getComponent<ct::MeshRenderer>()) {
      look = r;
      printSize = c->transform().localScale();
      break;
    }
  size_t n = 0;
  auto place = [&](ct::Vec3 p, float yaw) {
    ct::GameObject* print = self.child(n);
    if (!print) {
      print = &self.createChild("Print" + std::to_string(n));
      auto& r = print->addComponent<ct::MeshRenderer>();
      if (look) {
        r.shape = look->shape;
        r.material = look->material;
      }
      print->transform().setLocalScale(printSize);
    }
    print->setActive(true);
    print->transform().setPosition(p);
    print->transform().setLocalEulerAngles({0, yaw, 0});
    ++n;
  };
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    ct::Vec3 d = path[i + 1] - path[i];
    d.y = 0;
    const float len = glm::length(d);
    if (len <= 1e-4f) continue;
    const ct::Vec3 dir = d / len, side(dir.z, 0, -dir.x);
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    // Only the first segment starts half a stride in: with stride 0.55 and a length of 1.2, prints
    // land at 0.275 and 0.825. stride must be above zero for t to reach len.
    for (float t = (i == 0 ? stride * 0.5f : 0.f); t < len; t += stride)
      place(path[i] + dir * t + side * ((n % 2) ? 0.12f : -0.12f) + ct::Vec3(0, 0.03f, 0), yaw);
  }
  // Prints beyond the new count are hidden, not removed.
  for (size_t k = n; k < self.children().size(); ++k) self.child(k)->setActive(false);
}

}  // namespace game
