/*
 * Shows a tutorial overlay on start while the stored flag named by the derived class is 0, then
 * hides it after a wait.
 */
#include "store/tutorials.h"

#include "platform/prefs/prefs.h"
#include "base/keys.h"

namespace game {

std::string_view CarTutorial::key() const { return keys::CarTutorial; }
std::string_view RobotTutorial::key() const { return keys::RoboTutorial; }

void TutorialOverlay::start() {
  const int seen = ct::prefs().getInt(key());
  if (seen == 0) {
    if (Tutorial) Tutorial->setActive(true);
    startRoutine(closing());
  } else if (seen == 1) {
    if (Tutorial) Tutorial->setActive(false);
  }
}

ct::Routine TutorialOverlay::closing() {
  co_await ct::seconds(kSeconds);
  // Written after the wait, so a run cut short leaves 0 and the overlay shows again.
  ct::prefs().setInt(key(), 1);
  if (Tutorial) Tutorial->setActive(false);
}

}  // namespace game
