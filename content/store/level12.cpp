// Store level 12: the player shops as a customer with a basket and a shopping list, then scans and
// pays at the self-checkout (customer_days.cpp).
#include "content/store/customer_days.h"

namespace game::levels {

LevelContent storeLevel12() { return {[](const LevelSite& s) { buildShoppingDay(s, 11); }, shoppingDayRoute(), {}}; }

}  // namespace game::levels
