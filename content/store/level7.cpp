// Store level 7: a drinks rack and water (a laptop day, laptop_days.cpp).
#include "content/store/laptop_days.h"

namespace game::levels {

namespace {

constexpr auto kRoute = restockRoute("Furniture2_Add", "Product7_Add", "WaterCarton", "Rack2Spot");

}  // namespace

LevelContent storeLevel7() { return {[](const LevelSite& s) { buildLaptopDay(s, 6); }, kRoute, {}}; }

}  // namespace game::levels
