#pragma once
// Floor footprints from one station to the next. They are laid along the walkable way (through
// doors, round buildings) the first time the trail is shown, when the navigation mesh is there;
// until then, and where no way is found, they keep the straight line between the waypoints.
// The trail shown last is the one the pointer arrow follows.
#include "platform/core/engine.h"

#include <cstdint>
#include <vector>

namespace game {

class FootstepTrail : public ct::Component {
 public:
  // From, any points it must pass (the office door), to. Floor height.
  std::vector<ct::Vec3> waypoints;
  float stride = 0.55f;

  ct::Vec3 destination() const { return waypoints.empty() ? transform().position() : waypoints.back(); }
  // Where the prints go: the walkable way through the waypoints, or the straight line.
  std::vector<ct::Vec3> route() const;
  bool laid() const { return laid_; }

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

  // The shown trail that was shown last, or null.
  static const FootstepTrail* newestShown();

 private:
  void lay(const std::vector<ct::Vec3>& path);
  uint64_t shownAt_ = 0;
  bool laid_ = false;
  static inline uint64_t shownCount_ = 0;
  static inline std::vector<ct::Ref<FootstepTrail>> shown_;
};

}  // namespace game
