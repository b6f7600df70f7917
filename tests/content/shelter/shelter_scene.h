// The gameplay scene as the game builds it, loaded at a shelter level, with the helpers the
// level tests press, walk and read through.
#pragma once

#include "base/keys.h"
#include "content/gameplay/scene.h"
#include "content/levels.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/coin_system.h"
#include "shell/game_manager.h"
#include "shelter/pc_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace shelter_scene {


// Levels reuse names ("PopUpBG", "ShelterTrigger"): only the running level's objects are live, so
// look among those first, then anywhere.
inline ct::GameObject* findLive(ct::GameObject& o, std::string_view name) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findLive(*c, name)) return f;
  return nullptr;
}
inline ct::GameObject* findObject(std::string_view name) {
  ct::GameObject* found = nullptr;
  ct::Engine::current().forEachRoot([&](ct::GameObject& r) {
    if (!found) found = findLive(r, name);
  });
  return found ? found : game::gameplay::findObject(name);
}
inline ct::Button* findButton(std::string_view name) {
  auto* o = findObject(name);
  return o ? o->getComponent<ct::Button>() : nullptr;
}

class ShelterScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&store);
    ct::Screen::setSize(1280, 720);
    engine.addScene("06_GamePlay", game::buildGameplayScene);
    engine.addScene("02_MainMenu", [](ct::Scene& s) { s.create("Menu"); });
  }
  void TearDown() override {
    ct::Device::setReachability(ct::Reachability::ReachableViaLocalAreaNetwork);
    ct::usePrefs(nullptr);
  }

  // Shelter level `number` (1-based), as the level screen leaves the store for it.
  void load(int number, int coins = 0) {
    store.setInt(game::keys::FirstPlay, 1);
    store.setInt(game::keys::SceneNumber, 0);
    store.setInt(game::keys::Level_Number, number);
    store.setInt(game::keys::Coins, coins);
    store.setInt(game::keys::HeldCoins, 0);  // nothing paid in a level that did not complete
    engine.loadSceneNow(0);
    gm = game::gameManager::instance.get();
    ASSERT_TRUE(gm);
    player = findObject("Player");
    pc = game::PcCanvas::instance.get();
    ASSERT_TRUE(pc);
    frames(3);
  }
  void frames(int n) { engine.tickFrames(n, 1.0 / 60); }
  bool shown(std::string_view name) {
    auto* o = findObject(name);
    return o && o->activeInHierarchy();
  }
  bool canvasShown(std::string_view name) {
    auto* o = findObject(name);
    return o && o->getComponent<ct::Canvas>()->shown();
  }
  bool clickable(std::string_view name) {
    auto* b = findButton(name);
    return b && ct::UISystem::get().isClickable(*b);
  }
  // Pressed as the bot presses it: only when it is on screen and pressable.
  void press(std::string_view name) {
    ASSERT_TRUE(findButton(name)) << name;
    ASSERT_TRUE(clickable(name)) << name << " is not clickable";
    findButton(name)->click();
    frames(2);
  }
  void walkInto(std::string_view trigger) {
    auto* t = findObject(trigger);
    ASSERT_TRUE(t) << trigger;
    player->getComponent<ct::FirstPersonController>()->teleport(t->transform().position() - ct::Vec3(0, 1, 0));
    frames(6);
  }
  void step(const game::levels::RouteStep& r) {
    if (r.kind == game::levels::RouteStep::Press) press(r.name);
    else if (r.kind == game::levels::RouteStep::Reach) walkInto(r.name);
  }
  // The route of a level up to (not including) the step that presses or reaches `until`.
  void playUntil(int number, std::string_view until) {
    for (const auto& r : game::levels::find(game::Career::Shelter, number - 1)->content().route) {
      if (r.name == until) return;
      step(r);
      if (HasFatalFailure()) return;
    }
    FAIL() << until << " is not on the route";
  }
  int coins() const { return game::CoinSystem::instance->count; }
  std::string instruction() const { return gm->InstructionText->text; }

  ct::MemoryPrefs store;
  ct::Engine engine;
  game::gameManager* gm = nullptr;
  game::PcCanvas* pc = nullptr;
  ct::GameObject* player = nullptr;
};

}  // namespace shelter_scene
