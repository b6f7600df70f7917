#include "autoplay/plans.h"

#include "content/gameplay.h"
#include "base/keys.h"
#include "platform/prefs/prefs.h"

#include <fmt/format.h>

namespace autoplay {

namespace {

// From the splash to the level list of a mode, choosing like a person does.
// Screens slide in; a picture is taken once they have settled.
void shot(Plan& p, const char* file) {
  p.steps.push_back(wait(1.0, "let the screen settle"));
  p.steps.push_back(screenshot(file));
}

void menusTo(Plan& p, const char* modeButton, bool shots) {
  p.interruptions.push_back({"RateUsPopup", "RateUsPopup_No"});
  p.steps.push_back(waitScene("02_MainMenu", "splash and ad start"));
  if (shots) shot(p, "02_main_menu.png");
  p.steps.push_back(click("PlayButton", "main menu"));
  p.steps.push_back(waitScene("03_ModeSelection"));
  if (shots) shot(p, "03_mode_selection.png");
  p.steps.push_back(click(modeButton, "choose the career"));
  p.steps.push_back(waitScene("04_VehicleSelection"));
  if (shots) shot(p, "04_vehicle_selection.png");
  p.steps.push_back(click("SelectButton", "keep the first vehicle"));
  p.steps.push_back(waitScene("05_LevelSelection"));
  if (shots) shot(p, "05_level_selection.png");
}

Step storedInt(const std::string& key, int want) {
  return check(fmt::format("\"{}\" is {}", key, want), [key, want](ct::Engine&, std::string& why) {
    int got = ct::prefs().getInt(key);
    why = fmt::format("\"{}\" reads {}", key, got);
    return got == want;
  });
}

}  // namespace

Plan screensPlan() {
  Plan p{"screens", {}};
  menusTo(p, "ShelterModeButton", true);
  p.steps.push_back(check("level 1 of the shelter is open and level 2 locked", [](ct::Engine& e, std::string& why) {
    auto* l1 = findActive(e, "ShelterLevel1");
    auto* l2lock = findActive(e, "ShelterLevel2/ShelterLevel2Lock");
    why = fmt::format("level 1 button {}, level 2 lock {}", l1 ? "shown" : "missing", l2lock ? "shown" : "missing");
    return l1 && l2lock;
  }));
  p.steps.push_back(storedInt(game::keys::buyItemKey(0), 1));
  p.steps.push_back(storedInt(game::keys::levelsKey(1, 0), 0));  // the store's list has not been opened
  return p;
}

std::optional<Plan> levelPlan(const std::string& spec, std::string& error) {
  auto colon = spec.find(':');
  std::string mode = spec.substr(0, colon);
  int level = colon == std::string::npos ? 0 : std::atoi(spec.c_str() + colon + 1);
  if (mode != "shelter" || level != 1) {
    error = fmt::format("no bot plan for '{}' yet; the bot plays shelter:1 and screens", spec);
    return std::nullopt;
  }
  Plan p{spec, {}};
  menusTo(p, "ShelterModeButton", false);
  p.steps.push_back(click("ShelterLevel1", "choose level 1"));
  p.steps.push_back(waitScene("06_GamePlay", "the loading screen"));
  p.steps.push_back(waitVisible("WelcomePopUp", "the level's start popup"));
  p.steps.push_back(waitClickable("WelcomePopUp_OK", "after the start interstitial"));
  p.steps.push_back(screenshot("shelter1_start.png"));
  for (const auto& r : game::gameplay::level1Route()) {
    std::string name(r.name);
    if (r.kind == game::gameplay::RouteStep::Press) {
      p.steps.push_back(click(name));
      if (name == "PCPopUp_OK") p.steps.insert(p.steps.end() - 1, screenshot("shelter1_station.png"));
    } else {
      p.steps.push_back(walkTo(name));
    }
  }
  p.steps.push_back(waitVisible("LevelCompleteDialog", "the level-complete dialog"));
  p.steps.push_back(wait(4.0, "the stars"));
  p.steps.push_back(screenshot("shelter1_complete.png"));
  p.steps.push_back(storedInt(game::keys::levelsKey(0, 1), 1));
  p.steps.push_back(storedInt(std::string(game::keys::Level_Number), 2));
  return p;
}

std::optional<Plan> planFor(const std::string& spec, std::string& error) {
  if (spec == "screens") return screensPlan();
  return levelPlan(spec, error);
}

}  // namespace autoplay
