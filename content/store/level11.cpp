// Store level 11: the busiest serving day: four customers and passers-by on the street (customer_days.cpp).
#include "content/store/customer_days.h"

namespace game::levels {

LevelContent storeLevel11() { return {[](const LevelSite& s) { buildServingDay(s, 10); }, servingDayRoute(10), {}}; }

}  // namespace game::levels
