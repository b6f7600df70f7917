#pragma once
// The store's laptop days (levels 3, 4, 6, 7 and 8): one builder for all five, by level index.
#include "content/levels.h"

#include <array>
#include <string_view>

namespace game::levels {

// Builds laptop day `index` (0-based) into the level root.
void buildLaptopDay(const LevelSite& site, int index);

// A restocking day's route: buy the rack, then its product, unpack the carton onto the rack's
// spot and throw the carton away.
constexpr std::array<RouteStep, 12> restockRoute(std::string_view furnitureAdd, std::string_view productAdd,
                                                 std::string_view carton, std::string_view spot) {
  return {{
      {RouteStep::Use, "LaptopSeat"},
      {RouteStep::Press, furnitureAdd},
      {RouteStep::Press, "LaptopBuyButton"},
      {RouteStep::Press, "LaptopCloseButton"},
      {RouteStep::Use, "LaptopSeat"},
      {RouteStep::Press, productAdd},
      {RouteStep::Press, "LaptopBuyButton"},
      {RouteStep::Press, "LaptopCloseButton"},
      {RouteStep::Use, carton},
      {RouteStep::Press, "OpenBoxButton"},
      {RouteStep::Use, spot},
      {RouteStep::Use, "TrashBin"},
  }};
}

}  // namespace game::levels
