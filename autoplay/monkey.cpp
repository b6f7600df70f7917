#include "autoplay/monkey.h"

#include "base/careers.h"
#include "base/keys.h"
#include "base/money.h"
#include "base/scenes.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "shell/screens/menu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace autoplay {

namespace {

// Keys a player of this game reaches for, and some they hit by mistake.
constexpr ct::Key kKeys[] = {ct::Key::W, ct::Key::A,     ct::Key::S,     ct::Key::D,      ct::Key::Up,
                             ct::Key::Down, ct::Key::Left, ct::Key::Right, ct::Key::Space, ct::Key::E,
                             ct::Key::Escape, ct::Key::Enter, ct::Key::Tab, ct::Key::Shift, ct::Key::Num1,
                             ct::Key::Q, ct::Key::F, ct::Key::Backspace};

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {640, 480}, {2400, 1080}, {1080, 2400}, {1920, 1080}, {800, 600}};

int maxLevelNumber() {
  return std::max({game::kShelterLevelCount, game::kStoreLevelCount, game::kLevelSlots});
}

}  // namespace

Monkey::Monkey(MonkeyOptions options) : o_(options), rng_(options.seed ^ 0x6d6f6e6b6579ull) {}

bool Monkey::checkInvariants(ct::Engine& e, std::string& why) {
  auto& p = ct::prefs();
  // Raw reads: the typed helper would correct what this is here to catch.
  const float money = p.getFloat(game::keys::Money);
  if (!std::isfinite(money) || static_cast<float>(game::money::roundCents(money)) != money) {
    why = fmt::format("\"Money\" is {} (not a finite amount in whole cents)", money);
    return false;
  }
  for (auto key : {game::keys::Coins, game::keys::Cash}) {
    if (const int v = p.getInt(key); v < 0) {
      why = fmt::format("\"{}\" is {} (below 0)", key, v);
      return false;
    }
  }
  const int level = p.getInt(game::keys::Level_Number);
  if (level < 0 || level > maxLevelNumber()) {
    why = fmt::format("\"Level_Number\" is {} (outside 0..{})", level, maxLevelNumber());
    return false;
  }
  for (int c = 0; c < game::kCareerCount; ++c) {
    for (int i = 0; i < std::max(game::kStoreLevelCount, game::kLevelSlots); ++i) {
      const std::string key = game::keys::levelsKey(c, i);
      const bool on = p.getInt(key) == 1;
      if (on) unlocked_.insert(key);
      else if (unlocked_.contains(key)) {
        why = fmt::format("\"{}\" was unlocked and is locked again", key);
        return false;
      }
    }
  }
  const std::string& scene = e.activeSceneName();
  if (scene != scene_ || (sceneFrames_ > 2 && scene == game::scenes::GamePlay && game::gameManager::instance &&
                          game::gameManager::instance.get() != gm_)) {
    // Something not seen before, or back at the menu after a spell of nothing new: a fresh
    // start, as a player who restarted the game.
    if (!scenesEntered_.contains(scene) || (stale_ && scene == game::scenes::MainMenu)) lastNew_ = frames_;
    if (!scene_.empty()) lastSceneChange_ = frames_;
    scene_ = scene;
    sceneFrames_ = 0;
    ++scenesEntered_[scene];
    gm_ = nullptr;
  }
  ++sceneFrames_;
  // The level a gameplay scene plays, once its manager has read it (a level played again after
  // a retry or Next reloads the same scene).
  if (scene == game::scenes::GamePlay && sceneFrames_ == 2)
    if (auto* gm = game::gameManager::instance.get()) {
      gm_ = gm;
      const std::pair<int, int> level{p.getInt(game::keys::SceneNumber), gm->LevelNumber};
      if (levelsEntered_.insert(level).second) lastNew_ = lastNewLevel_ = frames_;
    }
  // Managers are made with the scene; two frames in, each has run its start step.
  if (sceneFrames_ > 2) {
    if (scene == game::scenes::GamePlay && !game::gameManager::instance) {
      why = "the gameplay scene runs without its game manager";
      return false;
    }
    if (scene == game::scenes::MainMenu && !game::MainMenuController::instance) {
      why = "the main menu runs without its controller";
      return false;
    }
  }
  if (const size_t errors = ct::log::errorCount(); errors > errorsAtStart_) {
    const auto& lines = ct::log::captured();
    why = fmt::format("a line was logged at error level{}", lines.empty() ? "" : ": \"" + lines.back() + "\"");
    return false;
  }
  return true;
}

BotState Monkey::step(ct::Engine& e) {
  if (state_ != BotState::Running) return state_;
  if (!started_) {
    started_ = true;
    errorsAtStart_ = ct::log::errorCount();
  }
  ++frames_;
  std::string why;
  if (!checkInvariants(e, why)) {
    failure_ = fmt::format("frame {} (seed {}, scene '{}'): {}", frames_, o_.seed, e.activeSceneName(), why);
    state_ = BotState::Failed;
    return state_;
  }
  if (frames_ >= o_.frames) {
    state_ = BotState::Done;
    return state_;
  }
  if (e.quitRequested()) {
    // The player quit from the menu: back to the menu, as a player starting the game again sees
    // it (the splash and the start ad come once per process). A replay does the same at the same
    // frame, so it stays on the recorded run.
    e.cancelQuit();
    e.loadScene(e.sceneIndex(game::scenes::MainMenu));
    ++quits_;
  }
  if (o_.play) act(e);
  return state_;
}

void Monkey::act(ct::Engine& e) {
  auto& in = e.system<ct::InputSystem>();
  const int w = ct::Screen::width(), h = ct::Screen::height();
  // Let go of what is due.
  for (auto it = keysHeld_.begin(); it != keysHeld_.end();) {
    if (it->second > frames_) { ++it; continue; }
    in.feedKey(static_cast<ct::Key>(it->first), false);
    it = keysHeld_.erase(it);
  }
  for (auto it = buttonsHeld_.begin(); it != buttonsHeld_.end();) {
    if (it->second > frames_) { ++it; continue; }
    in.feedMouseButton(it->first, false);
    it = buttonsHeld_.erase(it);
  }
  if (fingerUntil_ >= 0 && fingerUntil_ <= frames_) {
    in.feedTouch(1, uniform() < 0.1 ? ct::TouchPhase::Canceled : ct::TouchPhase::Ended, {mouseX_, mouseY_});
    fingerUntil_ = -1;
  }

  // Headless, a full-screen ad has no picture to cover the screen: the player watches it rather
  // than pressing what would be hidden under it.
  if (auto* sim = ct::AdSimSystem::get(); sim && sim->isShowing() && !sim->overlayAttached()) return;

  if (const bool stale = frames_ - lastNew_ > kStaleFrames; stale != stale_) {
    stale_ = stale;
    staleSpells_ += stale;
  }
  const double r = uniform();
  if (r < 0.06) {
    // Press what is on screen and pressable, as a person aiming for a button does.
    auto buttons = e.findComponents<ct::Button>();
    auto& ui = e.system<ct::UISystem>();
    std::erase_if(buttons, [&](ct::Button* b) { return !ui.isClickable(*b); });
    if (!buttons.empty() && !buttonsHeld_.contains(ct::mouse::Left)) {
      // Buttons that lead back or out are pressed less, so the player also gets somewhere.
      auto leavesBy = [](const std::string& name) {
        for (const char* w : {"Back", "Quit", "Exit", "Close", "No", "Home", "Menu"})
          if (name.find(w) != std::string::npos) return true;
        return false;
      };
      std::vector<double> weights;
      // Buttons pressed less so far come up more, one never pressed most: the player tries what
      // it has not tried. Once nothing new has come for a while, the ways out come first.
      for (ct::Button* c : buttons) {
        const auto it = presses_.find(c->gameObject().name());
        const double tried = it == presses_.end() ? 0 : it->second;
        const double out = leavesBy(c->gameObject().name()) ? (stale_ ? 25.0 : 0.15) : 1.0;
        weights.push_back(out * (tried == 0 ? 8.0 : 1.0 / (1.0 + tried / 4.0)));
      }
      std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
      ct::Button* b = buttons[pick(rng_)];
      if (++presses_[b->gameObject().name()] == 1) lastNew_ = frames_;
      if (auto* rect = b->gameObject().getComponent<ct::UIRect>()) {
        const ct::Vec2 c = ct::UISystem::screenCenter(*rect);
        mouseX_ = c.x;
        mouseY_ = c.y;
        in.feedMouseMove(c);
        in.feedMouseButton(ct::mouse::Left, true);
        buttonsHeld_[ct::mouse::Left] = frames_ + 1 + below(4);
        ++clicks_;
        lastClick_ = frames_;
      }
    }
  } else if (r < 0.16) {
    // The back key is pressed now and then, not as often as the others: it ends most screens.
    ct::Key k = kKeys[below(static_cast<int>(std::size(kKeys)))];
    if (k == ct::Key::Escape && !stale_ && uniform() < 0.85) k = ct::Key::W;
    if (!keysHeld_.contains(static_cast<int>(k))) {
      in.feedKey(k, true);
      // Movement keys are held a while; the rest are tapped.
      keysHeld_[static_cast<int>(k)] = frames_ + 1 + (uniform() < 0.5 ? below(3) : below(120));
    }
  } else if (r < 0.30) {
    // Look around, sometimes far, sometimes off the window's edge.
    mouseX_ = std::clamp(mouseX_ + static_cast<float>((uniform() - 0.5) * 80), -20.f, static_cast<float>(w + 20));
    mouseY_ = std::clamp(mouseY_ + static_cast<float>((uniform() - 0.5) * 60), -20.f, static_cast<float>(h + 20));
    in.feedMouseMove({mouseX_, mouseY_});
  } else if (r < 0.34) {
    const int b = below(3);
    if (!buttonsHeld_.contains(b)) {
      mouseX_ = static_cast<float>(uniform() * w);
      mouseY_ = static_cast<float>(uniform() * h);
      in.feedMouseMove({mouseX_, mouseY_});
      in.feedMouseButton(b, true);
      buttonsHeld_[b] = frames_ + 1 + below(30);
    }
  } else if (r < 0.37) {
    if (fingerUntil_ < 0) {
      mouseX_ = static_cast<float>(uniform() * w);
      mouseY_ = static_cast<float>(uniform() * h);
      in.feedTouch(1, ct::TouchPhase::Began, {mouseX_, mouseY_});
      fingerUntil_ = frames_ + 1 + below(60);
    } else {
      mouseX_ = std::clamp(mouseX_ + static_cast<float>((uniform() - 0.5) * 40), 0.f, static_cast<float>(w));
      in.feedTouch(1, ct::TouchPhase::Moved, {mouseX_, mouseY_});
    }
  } else if (r < 0.375) {
    // Look with the mouse while it is held by the game, or with a controller stick.
    if (uniform() < 0.5) {
      in.feedMouseDelta({static_cast<float>((uniform() - 0.5) * 60), static_cast<float>((uniform() - 0.5) * 40)});
    } else {
      const int axis = below(static_cast<int>(ct::PadAxis::Count));
      in.feedPadAxis(static_cast<ct::PadAxis>(axis), uniform() < 0.3 ? 0.f : static_cast<float>(uniform() * 2 - 1));
    }
  } else if (r < 0.38) {
    in.feedScroll({0, static_cast<float>(below(5) - 2)});
  } else if (r < 0.381) {
    in.feedText(uniform() < 0.5 ? "a" : "\xc3\xa9");
  } else if (r < 0.3815) {
    // Focus lost: everything held is let go at once.
    in.releaseAll();
    keysHeld_.clear();
    buttonsHeld_.clear();
    fingerUntil_ = -1;
  } else if (r < 0.3822) {
    const Size s = kSizes[below(static_cast<int>(std::size(kSizes)))];
    ct::Screen::requestSize(s.w, s.h);
    ++resizes_;
  }
}

std::string Monkey::summary() const {
  std::string scenes;
  for (const auto& [name, n] : scenesEntered_) scenes += fmt::format("{}{} x{}", scenes.empty() ? "" : ", ", name, n);
  std::string levels;
  int perCareer[game::kCareerCount] = {};
  for (const auto& [career, level] : levelsEntered_) {
    levels += fmt::format("{}{}:{}", levels.empty() ? "" : " ", career == 1 ? "store" : "shelter", level + 1);
    if (career >= 0 && career < game::kCareerCount) ++perCareer[career];
  }
  return fmt::format("{} frames, {} clicks on buttons ({} different), {} quits, {} screen size changes, {} unlocks seen, "
                     "{} spells with nothing new; last click at frame {}, last scene change at frame {}, last new "
                     "level at frame {}; scenes: {}; levels entered: shelter {}/{}, store {}/{} ({})",
                     frames_, clicks_, presses_.size(), quits_, resizes_, unlocked_.size(), staleSpells_, lastClick_,
                     lastSceneChange_, lastNewLevel_, scenes, perCareer[0], game::kShelterLevelCount, perCareer[1],
                     game::kStoreLevelCount, levels);
}

}  // namespace autoplay
