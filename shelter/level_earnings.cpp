#include "shelter/level_earnings.h"

#include "base/careers.h"
#include "base/progress.h"
#include "shell/coin_system.h"

namespace game {

std::string LevelEarnings::say(int earned, int spent) {
  auto coins = [](int n) { return std::to_string(n) + (n == 1 ? " coin" : " coins"); };
  if (earned > 0 && spent > 0) return "You earned " + coins(earned) + " and spent " + std::to_string(spent);
  if (earned > 0) return "You earned " + coins(earned);
  if (spent > 0) return "You spent " + coins(spent);
  return "No coins this level";
}

void LevelEarnings::update() {
  CoinSystem* c = CoinSystem::instance.get();
  if (!c) return;
  // From the first frame on (every start has run, so the balance is the saved one) each change
  // counts as pay or cost.
  if (!started_) {
    started_ = true;
    last_ = c->count;
  }
  if (c->count > last_) earned_ += c->count - last_;
  if (c->count < last_) spent_ += last_ - c->count;
  last_ = c->count;
  const bool open = Dialog && Dialog->activeInHierarchy();
  if (!open) {
    written_ = false;
    return;
  }
  if (written_ || !Line) return;
  written_ = true;
  // Only the shelter pays in coins; the store's days move money.
  Line->text = progress::career() == static_cast<int>(Career::Shelter) ? say(earned_, spent_) : std::string();
}

}  // namespace game
