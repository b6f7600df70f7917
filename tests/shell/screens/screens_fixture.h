/*
 * Gives each test its own engine and in-memory store, and records the name of each scene as it
 * loads. A test registers its scenes with screens, writes the keys it needs and then calls open,
 * since components read the store when their scene starts. Builders use sounds and obj to add what
 * the screen refers to.
 */
#pragma once
// Small scenes for the start-up, menu and selection components: each test builds only the objects
// the component under test references, with an optional sound manager.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "shell/screens/menu.h"
#include "shell/screens/selection.h"
#include "shell/sounds_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace keys = game::keys;

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
    // The counter is static and would otherwise carry over from the previous test.
    game::RateUs::RateUsCount = 0;
    engine.onSceneLoaded([this](ct::Scene& s) { loads.push_back(s.name()); });
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  // Scenes in build order; "Before" and "After" flank the screen under test at index 1.
  void screens(std::function<void(ct::Scene&)> build, const char* name = "Screen") {
    engine.addScene("Before", [](ct::Scene&) {});
    engine.addScene(name, std::move(build));
    engine.addScene("After", [](ct::Scene&) {});
    engine.addScene("06_GamePlay", [](ct::Scene&) {});
  }
  // Clears loads after the load but before the first frame, so a scene change requested by the
  // screen's own start is still recorded.
  void open(int index = 1) {
    engine.loadSceneNow(index);
    loads.clear();
    engine.tick(kFrame);
  }
  game::SoundsManager& sounds(ct::Scene& s) {
    auto& o = s.create("SoundsManager");
    auto& m = o.addComponent<game::SoundsManager>();
    m.createDefaultSources(o);
    m.Settings = &o.createChild("Settings");
    m.Settings->setActive(false);
    return m;
  }
  ct::GameObject& obj(ct::Scene& s, const char* name, bool on = true) {
    auto& o = s.create(name);
    o.setActive(on);
    return o;
  }
  size_t clicks() { return engine.system<ct::AudioSystem>().playCount("ButtonClick"); }
  size_t played(std::string_view clip) { return engine.system<ct::AudioSystem>().playCount(clip); }
  // Holds the key for the given number of frames and adds one for the release, so holdBack(5) runs
  // six.
  void holdBack(int frames = 3) {
    ct::InputSystem::get().feedKey(ct::Key::Escape, true);
    engine.tickFrames(frames, kFrame);
    ct::InputSystem::get().feedKey(ct::Key::Escape, false);
    engine.tick(kFrame);
  }
  // An empty or destroyed reference counts as off.
  static bool on(const ct::Ref<ct::GameObject>& o) { return o && o->activeSelf(); }

  static constexpr double kFrame = 1.0 / 60;
  ct::MemoryPrefs save;  // outlives the engine
  ct::Engine engine;
  std::vector<std::string> loads;
};
