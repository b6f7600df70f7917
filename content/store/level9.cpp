// Store level 9: a serving day: three customers at the till (customer_days.cpp).
#include "content/store/customer_days.h"

namespace game::levels {

LevelContent storeLevel9() { return {[](const LevelSite& s) { buildServingDay(s, 8); }, servingDayRoute(8), {}}; }

}  // namespace game::levels
