// Store level 5: the first serving day: the till's takings go into the store's money (customer_days.cpp).
#include "content/store/customer_days.h"

namespace game::levels {

LevelContent storeLevel5() { return {[](const LevelSite& s) { buildServingDay(s, 4); }, servingDayRoute(4), {}}; }

}  // namespace game::levels
