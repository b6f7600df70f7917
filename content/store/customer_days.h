#pragma once
// The store's customer days: the serving days (levels 5, 9 and 11: open the market, sit at the
// till, check out a queue) and the shopping day (level 12: shop with a basket and pay at the
// self-checkout). Each level's file picks its day by level index.
#include "content/levels.h"

#include <vector>

namespace game::levels {

void buildServingDay(const LevelSite& site, int index);
// The bot's route through a serving day (index 4, 8 or 10).
const std::vector<RouteStep>& servingDayRoute(int index);

void buildShoppingDay(const LevelSite& site, int index);
const std::vector<RouteStep>& shoppingDayRoute();

}  // namespace game::levels
