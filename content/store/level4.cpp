// Store level 4: the manager buys chips on the laptop and unpacks them onto the rack (a laptop
// day, laptop_days.cpp).
#include "content/store/laptop_days.h"

namespace game::levels {

namespace {

constexpr RouteStep kRoute[] = {
    {RouteStep::Use, "LaptopSeat"},
    {RouteStep::Press, "Product2_Add"},
    {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"},
    {RouteStep::Use, "ChipsCarton"},
    {RouteStep::Press, "OpenBoxButton"},
    {RouteStep::Shot, "store4_carton_open.png"},
    {RouteStep::Use, "Rack0Spot"},
    {RouteStep::Pause, "0.5"},
    {RouteStep::Shot, "store4_items_flying.png"},
    {RouteStep::Use, "TrashBin"},
};

}  // namespace

LevelContent storeLevel4() { return {[](const LevelSite& s) { buildLaptopDay(s, 3); }, kRoute, {}}; }

}  // namespace game::levels
