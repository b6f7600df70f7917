// The first-play demo and its level controller, on small hand-built scenes.
#include "base/keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "shelter/demo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::usePrefs(&save);
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  static ct::GameObject& obj(ct::GameObject& parent, const char* name, bool on) {
    auto& o = parent.createChild(name);
    o.setActive(on);
    return o;
  }
  void build(ct::Scene& s, int pages) {
    // Counts scene builds, which is how the tests see that a reload took place.
    ++loads;
    auto& root = s.create("DemoGame");
    // Everything below the root begins hidden, so whatever a test finds shown was switched on by
    // the demo.
    auto& slides = obj(root, "DemoSlides", false);
    auto& d = root.addComponent<game::Demo>();
    d.DemoObj = &slides;
    for (int i = 0; i < pages; ++i) d.DemoList.emplace_back(&obj(slides, ("Page" + std::to_string(i)).c_str(), false));
    auto& c = root.addComponent<game::DemoController>();
    c.Hud = &obj(root, "Hud", false);
    c.TapBtn = &obj(root, "Tap", false);
    c.DemoConmpletePop = &obj(root, "Done", false);
  }
  void load(int pages) {
    engine.addScene("Demo", [this, pages](ct::Scene& s) { build(s, pages); });
    engine.loadSceneNow(0);
    // A tick of zero length runs the start steps without moving the clock, so seconds() counts
    // from zero.
    engine.tick(0.0);  // first runs
  }
  // Searches the whole tree, inactive objects included. A page counts as shown only if its parents
  // are active too, and a missing name gives false.
  bool on(const char* name) {
    ct::GameObject* found = nullptr;
    engine.forEachRoot([&](ct::GameObject& r) {
      std::function<void(ct::GameObject&)> f = [&](ct::GameObject& o) {
        if (o.name() == name) found = &o;
        for (auto& ch : o.children()) f(*ch);
      };
      f(r);
    });
    return found && found->activeInHierarchy();
  }
  void seconds(double t) {
    // Rounding in the sum can add one tick, so 0.9 may become 0.95; the tests therefore keep clear
    // of the 1 and 3 second marks.
    for (double s = 0; s < t; s += 0.05) engine.tick(0.05);
  }
  // Looked up anew on each call, because a reload replaces the components.
  game::Demo& demo() { return *game::DemoController::instance->getComponent<game::Demo>(); }

  ct::MemoryPrefs save;
  ct::Engine engine;
  int loads = 0;
};

TEST_F(DemoTest, APlayerWhoFinishedTheDemoSeesNothingOfIt) {
  save.setInt(std::string(game::keys::Demo), 1);
  load(3);
  // Well past the marks at which the first page and the tap button would appear.
  seconds(5);
  for (const char* n : {"DemoSlides", "Hud", "Tap", "Done"}) EXPECT_FALSE(on(n)) << n;
  EXPECT_FALSE(game::DemoController::instance->getComponent<game::Demo>()->isInvoking());
}

TEST_F(DemoTest, SlidesShowOneByOneAndTheLastStoresTheDemoSeen) {
  load(2);
  EXPECT_TRUE(on("DemoSlides"));
  EXPECT_TRUE(on("Hud"));
  seconds(0.9);
  EXPECT_FALSE(on("Page0"));
  seconds(0.2);  // the first page comes once, after a second
  EXPECT_TRUE(on("Page0"));
  EXPECT_FALSE(on("Tap"));
  seconds(2.0);
  EXPECT_TRUE(on("Tap"));  // three seconds in
  demo().OnDemo();
  EXPECT_FALSE(on("Page0"));
  EXPECT_TRUE(on("Page1"));
  EXPECT_EQ(save.getInt(std::string(game::keys::Demo)), 0);
  // The second page was the last, so this call closes the slides and stores 1. DemoNum stays at 2,
  // the number of pages, however often it is called again.
  demo().OnDemo();
  EXPECT_FALSE(on("DemoSlides"));
  EXPECT_EQ(save.getInt(std::string(game::keys::Demo)), 1);
  demo().OnDemo();  // past the end: nothing more
  EXPECT_EQ(demo().DemoNum, 2);
}

TEST_F(DemoTest, AnEmptySlideshowEndsAtItsFirstCall) {
  load(0);
  // The timed call after one second finds no page to show and goes straight to the ending.
  seconds(1.1);
  EXPECT_FALSE(on("DemoSlides"));
  EXPECT_EQ(save.getInt(std::string(game::keys::Demo)), 1);
}

TEST_F(DemoTest, CompletionFreezesTheDemoNextStoresItRetryPlaysItAgain) {
  load(2);
  seconds(3.2);
  // The completion panel follows one second later: still hidden after 0.9, shown by 1.1.
  game::DemoController::instance->HereYouGoCall();
  seconds(0.9);
  EXPECT_FALSE(on("Done"));
  seconds(0.2);
  EXPECT_TRUE(on("Done"));
  EXPECT_FALSE(on("Hud"));
  // Scaled time stands still from here, so a button has to restore the scale before any further
  // waiting works.
  EXPECT_EQ(ct::Time::timeScale(), 0);
  // Retry: stored 0, the scene loads again and the demo starts over from its first page.
  game::DemoController::instance->RetryBtn();
  EXPECT_EQ(ct::Time::timeScale(), 1);
  // The reload is carried out by ticks, not inside the button call.
  engine.tick(0.05);
  engine.tick(0.05);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(save.getInt(std::string(game::keys::Demo)), 0);
  EXPECT_EQ(demo().DemoNum, 0);
  EXPECT_FALSE(on("Tap"));
  seconds(1.1);
  EXPECT_TRUE(on("Page0"));
  seconds(2.0);
  EXPECT_TRUE(on("Tap"));
  // Next: stored 1, and after the reload nothing of the demo shows.
  game::DemoController::instance->NextBtn();
  engine.tick(0.05);
  engine.tick(0.05);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(save.getInt(std::string(game::keys::Demo)), 1);
  // Longer than the three seconds the tap button would need, so its absence is not just a matter
  // of waiting.
  seconds(4);
  EXPECT_FALSE(on("DemoSlides"));
  EXPECT_FALSE(on("Tap"));
}

}  // namespace
