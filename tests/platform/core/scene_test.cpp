/*
 * Registers scenes as builder functions and checks how they are loaded, reloaded and outlived, and
 * how unset references are listed. A scene's index is its place in the order of addScene, so the
 * fixture's two are 0 and 1, and one added by a test becomes 2. The call loadScene only asks, and
 * the tick carries it out at the end of the frame; loadSceneNow loads within the call.
 */
#include "fixture.h"
#include "platform/core/scene_check.h"

using namespace ct;

struct Manager : Component {
  // Static, so it outlasts every engine and scene. It is a handle that reads null once its manager
  // is removed, which lets onCreate of the next manager publish itself.
  static inline Ref<Manager> instance;
  int generation = 0;
  void onCreate() override {
    if (!instance) instance = this;
  }
};

struct Loader : Component {
  std::string target;
  // Makes the request go out once, however many frames the component lives.
  bool asked = false;
  void update() override {
    if (!asked) {
      asked = true;
      Engine::current().loadScene(target);
    }
  }
};

class SceneTest : public CoreTest {
 protected:
  // Counts runs of the menu builder. Each manager gets the count as its generation, which tells a
  // reloaded one from the first.
  int menuBuilds = 0;
  void SetUp() override {
    CoreTest::SetUp();
    engine.addScene("00_Splash", [](Scene& s) { s.create("splash"); });
    engine.addScene("02_MainMenu", [this](Scene& s) {
      ++menuBuilds;
      auto& m = s.create("manager").addComponent<Manager>();
      m.generation = menuBuilds;
      s.create("probe").addComponent<Probe>(journal, "menu");
    });
  }
};

TEST_F(SceneTest, LoadIsCarriedOutAtTheEndOfTheFrame) {
  ASSERT_TRUE(engine.loadSceneNow(0));
  auto& l = engine.createObject("loader").addComponent<Loader>();
  l.target = "02_MainMenu";
  engine.tick(0.02);
  EXPECT_EQ(engine.activeSceneName(), "02_MainMenu");
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_EQ(engine.findByName("splash"), nullptr);
  EXPECT_NE(engine.findByName("manager"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAMessage) {
  EXPECT_FALSE(engine.loadScene("99_Nowhere"));
  // Only indices 0 and 1 are registered in this test.
  EXPECT_FALSE(engine.loadScene(7));
  EXPECT_TRUE(log::containsSubstring("99_Nowhere"));
  EXPECT_FALSE(engine.loadPending());
}

TEST_F(SceneTest, InstanceHandleDiesWithItsSceneAndTheReloadPublishesANewOne) {
  engine.loadSceneNow(1);
  ASSERT_TRUE(Manager::instance);
  EXPECT_EQ(Manager::instance->generation, 1);
  Ref<Manager> old = Manager::instance;
  // The old manager must be gone before the new one's onCreate runs, because onCreate publishes
  // only into an empty handle.
  engine.loadScene(1);
  engine.tick(0.02);
  EXPECT_FALSE(old);
  ASSERT_TRUE(Manager::instance);
  EXPECT_EQ(Manager::instance->generation, 2);
  EXPECT_EQ(journal.count("menu.destroy"), 1u);
  EXPECT_EQ(journal.count("menu.create"), 2u);
}

TEST_F(SceneTest, SurvivorsOutliveLoadsAndNotificationFollowsEveryLoad) {
  engine.loadSceneNow(0);
  auto& keeper = engine.createObject("music");
  keeper.addComponent<Probe>(journal, "music");
  engine.dontDestroyOnLoad(keeper);
  std::vector<std::string> loaded;
  // Registered after the first splash load, so that load is not in the list. The callback writes
  // to a local list, which has to live through both ticks.
  engine.onSceneLoaded([&](Scene& s) { loaded.push_back(s.name()); });
  engine.loadScene("02_MainMenu");
  engine.tick(0.02);
  engine.loadScene(0);
  engine.tick(0.02);
  EXPECT_EQ(loaded, (std::vector<std::string>{"02_MainMenu", "00_Splash"}));
  EXPECT_NE(engine.findByName("music"), nullptr);
  EXPECT_EQ(journal.count("music.destroy"), 0u);
  EXPECT_EQ(journal.count("music.create"), 1u);
}

TEST_F(SceneTest, StepsOfABuiltSceneWaitUntilTheBuildIsDone) {
  engine.addScene("built", [this](Scene& s) {
    auto& a = s.create("a");
    a.addComponent<Probe>(journal, "a");
    auto& b = s.create("b");
    b.addComponent<Probe>(journal, "b");
    // b is switched off before the build ends, so its held-back create step does not run when the
    // scene is released, while that of a does.
    b.setActive(false);
    EXPECT_TRUE(journal.lines.empty()) << "nothing runs while the scene is being built";
  });
  engine.loadSceneNow(2);
  EXPECT_EQ(journal.count("a.create"), 1u);
  EXPECT_EQ(journal.count("b.create"), 0u);
}

struct Needy : Component {
  Ref<GameObject> hud;
  std::vector<Ref<GameObject>> dialogs;
  void refs(SceneRefs& c) override {
    c.require("hud", hud);
    c.requireAll("dialogs", dialogs);
  }
};

TEST_F(CoreTest, SceneCheckNamesEveryUnsetReferenceWithItsPath) {
  auto& root = engine.createObject("GamePlay");
  auto& mgr = root.createChild("Manager");
  mgr.setActive(false);  // inactive objects are checked too
  auto& n = mgr.addComponent<Needy>();
  // One entry is set and one is empty. The list is then reported once under its name, without
  // saying which entry is unset.
  n.dialogs = {Ref<GameObject>(&root), Ref<GameObject>()};
  auto missing = checkScene(engine.activeScene());
  EXPECT_EQ(missing, (std::vector<std::string>{"GamePlay/Manager: Needy.hud", "GamePlay/Manager: Needy.dialogs"}));
  n.hud = &root;
  n.dialogs[1] = &mgr;
  EXPECT_TRUE(checkScene(engine.activeScene()).empty());
}
