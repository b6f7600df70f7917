#include "autoplay/plans.h"

#include "base/keys.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "content/levels.h"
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
  // A first-time player's demo over the menu: page by page, a hello, then on to the game.
  p.interruptions.push_back({"DemoSlides", "DemoNextButton"});
  p.interruptions.push_back({"DemoConmpletePop", "DemoConmpletePop_Yes"});
  p.interruptions.push_back({"DemoTapBtn", "DemoTapBtn"});
  p.interruptions.push_back({"DataUseNotice", "DataUseNotice_Agree"});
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

// "shelter:1, store:2" and "screens": what the bot can play.
std::string routedLevels() {
  std::string out;
  for (const auto& l : game::levels::table())
    if (l.content && !l.content().route.empty()) out += game::levels::specOf(l) + ", ";
  return out + "screens";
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

namespace {

std::string completionDialog(const game::levels::Level& level) {
  const bool shelterEnd = level.career == game::Career::Shelter && level.index + 1 >= game::levels::count(level.career);
  return level.index >= game::kLastLevelIndex || shelterEnd ? "GameCompleteDialog" : "LevelCompleteDialog";
}

// One level from its level-screen button to its unlock check.
void playLevel(Plan& p, const game::levels::Level& level, const game::levels::LevelContent& content) {
  using game::levels::RouteStep;
  const game::Career career = level.career;
  const std::string prefix = fmt::format("{}{}", game::careerName(career), level.number());  // "shelter1"
  const std::string button = fmt::format("{}Level{}", career == game::Career::Shelter ? "Shelter" : "Store",
                                         level.number());
  p.steps.push_back(click(button, fmt::format("choose level {}", level.number())));
  p.steps.push_back(waitScene(std::string(game::scenes::GamePlay), "the loading screen"));
  if (!content.startPopup.empty())
    p.steps.push_back(waitVisible(std::string(content.startPopup), "the level's start popup"));
  bool first = true;
  for (const auto& r : content.route) {
    const std::string target(r.name);
    switch (r.kind) {
      case RouteStep::Press:
        if (first) {
          p.steps.push_back(waitClickable(target, "after the start interstitial"));
          p.steps.push_back(screenshot(prefix + "_start.png"));
          first = false;
        }
        p.steps.push_back(click(target));
        break;
      case RouteStep::Reach: p.steps.push_back(walkTo(target)); break;
      case RouteStep::Shot: p.steps.push_back(screenshot(target)); break;
      case RouteStep::Use:
        p.steps.push_back(walkNear(target, 1.8f, "close enough to use it"));
        p.steps.push_back(interact(target));
        break;
      case RouteStep::Pause: p.steps.push_back(wait(std::stod(target), "let it play")); break;
      case RouteStep::Tap: p.steps.push_back(tapAt(target, "scan what lies on the counter")); break;
      case RouteStep::Type: p.steps.push_back(typeShown(target, "pay the bill")); break;
      case RouteStep::PickUp: p.steps.push_back(pickUp(target)); break;
      case RouteStep::PutDown: p.steps.push_back(putDownIn(target)); break;
      case RouteStep::Until: p.steps.push_back(waitOn(target, 90.0)); break;
      case RouteStep::Dismiss: {
        const auto cut = target.find('>');
        if (cut != std::string::npos) p.interruptions.push_back({target.substr(0, cut), target.substr(cut + 1)});
        break;
      }
    }
  }
  // Past the last level the manager moves on to, the game-complete dialog comes instead.
  const bool last = level.index >= game::kLastLevelIndex;
  // The shelter's tenth level ends its career: nothing opens and the chosen level stays.
  const bool shelterEnd = career == game::Career::Shelter && level.index + 1 >= game::levels::count(career);
  p.steps.push_back(waitVisible(completionDialog(level), "the completion dialog"));
  p.steps.push_back(wait(4.0, "the stars"));
  p.steps.push_back(screenshot(prefix + "_complete.png"));
  if (shelterEnd) {
    p.steps.push_back(storedInt(game::keys::levelsKey(game::careerNumber(career), level.index + 1), 0));
    p.steps.push_back(storedInt(std::string(game::keys::Level_Number), level.number()));
  } else if (!last) {
    p.steps.push_back(storedInt(game::keys::levelsKey(game::careerNumber(career), level.index + 1), 1));
    p.steps.push_back(storedInt(std::string(game::keys::Level_Number), level.number() + 1));
  } else if (level.index == game::kLastLevelIndex && career == game::Career::Store) {
    p.steps.push_back(storedInt(game::keys::levelsKey(game::careerNumber(career), game::kStoreLevelCount - 1), 1));
  }
}

// A store level that needs customers, which this bot does not serve yet: not played, its
// completion written as finishing it would leave it, and the run says so. Past the last level
// the manager moves on to, finishing a level opens nothing.
void passOver(Plan& p, const game::levels::Level& level) {
  const int i = level.index;
  if (i > game::kLastLevelIndex) return;
  const int career = game::careerNumber(level.career);
  const int next = i == game::kLastLevelIndex ? game::kStoreLevelCount - 1 : i + 1;
  p.steps.push_back(check(fmt::format("store level {} needs customers and is not played by this bot: its completion "
                                      "is written (level {} opens)",
                                      level.number(), next + 1),
                          [career, next](ct::Engine&, std::string&) {
                            game::progress::setUnlocked(career, next);
                            return true;
                          }));
}

}  // namespace

std::optional<Plan> levelPlan(const std::string& spec, std::string& error) {
  const game::levels::Level* last = game::levels::parse(spec);
  if (!last) {
    error = fmt::format("no level '{}': the shelter has levels 1 to {}, the store 1 to {}", spec,
                        game::levels::count(game::Career::Shelter), game::levels::count(game::Career::Store));
    return std::nullopt;
  }
  const game::Career career = last->career;
  const int careerNo = game::careerNumber(career);
  // Start at the first level the save has not finished (finishing level i unlocks level i + 1).
  int from = 0;
  while (from <= last->index && game::progress::unlocked(careerNo, from + 1)) ++from;
  if (from > last->index) {
    error = fmt::format("this save has finished {} levels 1 to {} already; nothing to play",
                        game::careerName(career), last->number());
    return std::nullopt;
  }
  // The store's customer levels come with the customers; the bot passes over them (the plan says
  // so) and plays the manager's levels around them.
  std::vector<std::pair<const game::levels::Level*, game::levels::LevelContent>> levels;
  for (int i = from; i <= last->index; ++i) {
    const game::levels::Level* level = game::levels::find(career, i);
    const game::levels::LevelContent content = level && level->content ? level->content() : game::levels::LevelContent{};
    if (!level || (content.route.empty() && career != game::Career::Store)) {
      error = fmt::format("no bot route for {}:{} yet; the bot plays {}", game::careerName(career), i + 1,
                          routedLevels());
      return std::nullopt;
    }
    levels.emplace_back(level, content);
  }
  Plan p{spec, {}};
  // The controls' how-to comes up by itself at the start of some levels.
  p.interruptions.push_back({"ControlsInstructionDialog", "ControlsInstructionDialog_OK"});
  const char* mode = career == game::Career::Shelter ? "ShelterModeButton" : "StoreModeButton";
  const game::levels::Level* played = nullptr;  // the last level played so far
  for (size_t k = 0; k < levels.size(); ++k) {
    if (levels[k].second.route.empty()) {
      passOver(p, *levels[k].first);
      continue;
    }
    if (!played) {
      menusTo(p, mode, false);
    } else {
      // Back through the menus to the level screen, where the level just unlocked is chosen.
      p.steps.push_back(click(completionDialog(*played) + "_Menu", "back to the menus"));
      p.steps.push_back(waitScene("02_MainMenu"));
      p.steps.push_back(click("PlayButton", "main menu"));
      p.steps.push_back(waitScene("03_ModeSelection"));
      p.steps.push_back(click(mode, "choose the career"));
      p.steps.push_back(waitScene("04_VehicleSelection"));
      p.steps.push_back(click("SelectButton", "keep the vehicle"));
      p.steps.push_back(waitScene("05_LevelSelection"));
    }
    playLevel(p, *levels[k].first, levels[k].second);
    played = levels[k].first;
  }
  return p;
}

std::optional<Plan> planFor(const std::string& spec, std::string& error) {
  if (spec == "screens") return screensPlan();
  if (spec != "store" && spec != "shelter" && spec != "all") return levelPlan(spec, error);
  // Whole careers, the shelter's first, each from its first unfinished level to its last.
  Plan p{spec, {}};
  const game::levels::Level* last = nullptr;
  for (game::Career c : {game::Career::Shelter, game::Career::Store}) {
    if ((spec == "store" && c != game::Career::Store) || (spec == "shelter" && c != game::Career::Shelter)) continue;
    const std::string whole = fmt::format("{}:{}", game::careerName(c), game::levels::count(c));
    std::string why;
    auto part = levelPlan(whole, why);
    if (!part) {
      if (why.find("nothing to play") != std::string::npos) continue;  // finished already
      error = why;
      return std::nullopt;
    }
    if (last) p.steps.push_back(click(completionDialog(*last) + "_Menu", "back to the menus"));
    for (auto& s : part->steps) p.steps.push_back(std::move(s));
    for (auto& i : part->interruptions) p.interruptions.push_back(std::move(i));
    // The career ends on its last level's completion dialog.
    last = game::levels::find(c, game::levels::count(c) - 1);
  }
  if (p.steps.empty()) error = "this save has finished every level already; nothing to play";
  if (p.steps.empty()) return std::nullopt;
  return p;
}

}  // namespace autoplay
