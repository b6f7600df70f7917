#pragma once
// Plans the bot can play: the screens from the splash to the level list, and levels of the
// careers from a fresh save through the menus' stored choices.
#include "autoplay/bot.h"

#include <optional>
#include <string>

namespace autoplay {

// "screens": splash → main menu → mode → vehicle → level selection, with a screenshot of each.
Plan screensPlan();
// "shelter:N" / "store:N", from the level table: the career from the first level the save has not
// finished up to level N, each through the menus, its route and its unlock check. Empty when
// the level has no bot route yet (the message says so).
std::optional<Plan> levelPlan(const std::string& spec, std::string& error);
// The shared entry: "screens" or a level spec.
std::optional<Plan> planFor(const std::string& spec, std::string& error);

}  // namespace autoplay
