#pragma once
// What a care level's director offers the care volumes and the animal pick-up: when one of them
// notices a care act it applies the running level's guidance step for it (instruction, pointer,
// trails, put-back spots, computer pages). The director chooses the step's variant itself from
// what the player has bought. Each care-level director publishes itself for its level when it
// starts; a level's director is live while that handle reads as set.
#include "platform/core/engine.h"

namespace game {

class CareGuidance {
 public:
  static constexpr int kFirstLevel = 7, kLastLevel = 10;

  virtual ~CareGuidance() = default;
  // step: the row number in the level's guidance (4 for "4a"/"4b", and so on).
  virtual void applyGuidanceStep(int step) = 0;

  // The live director of shelter level 7..10, or null.
  static CareGuidance* live(int level) {
    if (level < kFirstLevel || level > kLastLevel) return nullptr;
    ct::Component* c = directors_[level - kFirstLevel].get();
    return c ? dynamic_cast<CareGuidance*>(c) : nullptr;
  }
  static void publish(int level, ct::Component& director) {
    if (level >= kFirstLevel && level <= kLastLevel) directors_[level - kFirstLevel] = &director;
  }

 private:
  static inline ct::Ref<ct::Component> directors_[kLastLevel - kFirstLevel + 1];
};

// Applies a step when that level's director is live; false when it is not.
inline bool applyCareGuidance(int level, int step) {
  CareGuidance* g = CareGuidance::live(level);
  if (g) g->applyGuidanceStep(step);
  return g != nullptr;
}

}  // namespace game
