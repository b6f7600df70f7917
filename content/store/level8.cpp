// Store level 8: a meat rack and beef, the last restocking day (a laptop day, laptop_days.cpp).
#include "content/store/laptop_days.h"

namespace game::levels {

namespace {

// The last restocking day also keeps pictures of the racks of the earlier days.
constexpr RouteStep kRoute[] = {
    {RouteStep::Use, "LaptopSeat"},  {RouteStep::Press, "Furniture3_Add"}, {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"}, {RouteStep::Pause, "1.5"}, {RouteStep::Shot, "store8_rack_cutscene.png"},
    {RouteStep::Use, "LaptopSeat"}, {RouteStep::Press, "Product1_Add"}, {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"}, {RouteStep::Use, "BeefCarton"}, {RouteStep::Press, "OpenBoxButton"},
    {RouteStep::Use, "Rack3Spot"}, {RouteStep::Pause, "1.0"}, {RouteStep::Shot, "store8_shelves.png"},
    {RouteStep::Use, "TrashBin"},
};

}  // namespace

LevelContent storeLevel8() { return {[](const LevelSite& s) { buildLaptopDay(s, 7); }, kRoute, {}}; }

}  // namespace game::levels
