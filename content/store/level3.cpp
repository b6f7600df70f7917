// Store level 3: the manager buys the first rack on the laptop (a laptop day, laptop_days.cpp).
#include "content/store/laptop_days.h"

namespace game::levels {

namespace {

constexpr RouteStep kRoute[] = {
    {RouteStep::Dismiss, "BankLoanPopup>BankLoanPopup_OK"},
    {RouteStep::Use, "LaptopSeat"},
    {RouteStep::Shot, "store3_laptop.png"},
    {RouteStep::Press, "Furniture0_Add"},
    {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Shot, "store3_bought.png"},
    {RouteStep::Press, "LaptopCloseButton"},
    {RouteStep::Pause, "1.8"},
    {RouteStep::Shot, "store3_rack.png"},
};

}  // namespace

LevelContent storeLevel3() { return {[](const LevelSite& s) { buildLaptopDay(s, 2); }, kRoute, {}}; }

}  // namespace game::levels
