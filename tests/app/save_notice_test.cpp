#include "app/save_notice.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace {

// A store whose saving goes however the test says.
class ScriptedPrefs final : public ct::Prefs {
 public:
  // Tests change this directly; status() hands out a copy, so a change shows at the next call.
  ct::PrefsStatus s;
  int getInt(std::string_view) const override { return 0; }
  void setInt(std::string_view, int) override {}
  float getFloat(std::string_view) const override { return 0; }
  void setFloat(std::string_view, float) override {}
  ct::PrefsStatus status() const override { return s; }
  std::vector<ct::PrefsEntry> entries() const override { return {}; }
};

class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::usePrefs(&store);
    engine.addScene("Play", [](ct::Scene&) {});
    engine.loadSceneNow(0);
    notice = &app::SaveNotice::create(engine);
  }
  // The store dies with the fixture, so the global pointer to it must be cleared first.
  void TearDown() override { ct::usePrefs(nullptr); }
  // Runs the engine in steps of a sixtieth of a second: 0.5 gives 30 ticks.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.tick(1.0 / 60);
  }
  bool showing() const { return notice->strip->activeSelf(); }

  // Members are destroyed in reverse order, so the store outlives the engine and the notice.
  ScriptedPrefs store;
  ct::Engine engine;
  ct::Ref<app::SaveNotice> notice;
};

TEST_F(SaveNoticeTest, AFailingSaveIsToldOnceAndAgainOnlyWhenItFailsAnew) {
  seconds(1);
  EXPECT_FALSE(showing());
  store.s.failedWrites = 1;
  store.s.unsaved = 1;
  seconds(0.5);
  ASSERT_TRUE(showing());
  EXPECT_EQ(notice->message->text, app::SaveNotice::kWriteFailed);
  store.s.failedWrites = 5;  // the same trouble, write after write, while it is shown
  seconds(1);
  EXPECT_EQ(notice->shown().size(), 1u);
  EXPECT_FALSE(notice->strip->getComponent<ct::Image>()->raycastTarget) << "the notice must not take clicks";
  engine.setTimeScale(0);  // a paused game still loses the notice: it runs on real time
  seconds(notice->showSeconds + 1);
  EXPECT_FALSE(showing());
  // The count rises from 5 to 6 after the notice has gone, which makes it a new failure and a
  // second message.
  store.s.failedWrites = 6;
  seconds(0.5);
  EXPECT_TRUE(showing());
  EXPECT_EQ(notice->shown().size(), 2u);
}

TEST_F(SaveNoticeTest, AReadOnlySaveIsToldAtTheStartNotOnEveryWrite) {
  notice->Show(app::SaveNotice::forOpenNote("the save file x is read-only; changes made in this run will not be kept"));
  EXPECT_EQ(notice->message->text, app::SaveNotice::kNotKept);
  store.s.readOnly = true;
  store.s.failedWrites = 3;
  store.s.unsaved = 3;
  // Long enough for the first notice to run out, so one still visible would be a repeat caused by
  // the failed writes.
  seconds(notice->showSeconds + 1);
  EXPECT_FALSE(showing());
  EXPECT_EQ(notice->shown().size(), 1u);
  EXPECT_EQ(app::SaveNotice::forOpenNote("... it was moved aside to y ..."), app::SaveNotice::kMovedAside);
}

// While progress is not being kept, the player is never left without a word: the strip gives
// way to a small tag that stays until saving works again, and never takes the pointer.
TEST_F(SaveNoticeTest, ASmallTagStaysWhileProgressIsNotKept) {
  bool tagShown = false;
  auto tag = [&] { return notice->tag->activeSelf(); };
  // Read-only from the start: the strip, then the tag for as long as the run lasts.
  store.s.readOnly = true;
  notice->Show(app::SaveNotice::kNotKept);
  seconds(1);
  EXPECT_TRUE(showing());
  EXPECT_FALSE(tag());
  seconds(notice->showSeconds);
  EXPECT_FALSE(showing());
  EXPECT_TRUE(tag());
  EXPECT_FALSE(notice->tag->getComponent<ct::Image>()->raycastTarget);
  seconds(60);
  EXPECT_TRUE(tag());
  // A write that failed: the tag stays while it is unsaved and goes once it is saved.
  store.s = {};
  seconds(0.5);
  EXPECT_FALSE(tag());
  store.s.failedWrites = 1;
  store.s.unsaved = 2;
  seconds(notice->showSeconds + 1);
  EXPECT_FALSE(showing());
  tagShown = tag();
  EXPECT_TRUE(tagShown);
  store.s.unsaved = 0;
  seconds(0.5);
  EXPECT_FALSE(tag());
  EXPECT_FALSE(showing());
}

}  // namespace
