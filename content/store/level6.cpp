// Store level 6: a fruit rack and apples, after the arguing customer's cutscene (a laptop day,
// laptop_days.cpp).
#include "content/store/laptop_days.h"

namespace game::levels {

namespace {

constexpr auto kRoute = restockRoute("Furniture1_Add", "Product0_Add", "ApplesCarton", "Rack1Spot");

}  // namespace

LevelContent storeLevel6() { return {[](const LevelSite& s) { buildLaptopDay(s, 5); }, kRoute, {}}; }

}  // namespace game::levels
