#include "app/background.h"

namespace app {

void BackgroundWatch::minimized(double now) {
  if (since_ < 0) since_ = now;  // a second event while away keeps the first time
}

bool BackgroundWatch::restored(double now) {
  if (since_ < 0) return false;
  const double away = now - since_;
  since_ = -1;
  return away >= kMinAwaySeconds;
}

}  // namespace app
