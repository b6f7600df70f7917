// The store's days as built for the game: what the Tasks button opens, the way to the broom, the
// tour's laptop stop, and the shopping list's marks.
#include "base/careers.h"
#include "base/keys.h"
#include "content/gameplay/scene.h"
#include "content/levels.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "base/progress.h"
#include "content/store/kit.h"
#include "store/day_tasks.h"
#include "store/levels.h"
#include "store/stock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class StoreDays : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::usePrefs(&save);
    ct::Random::seed(11);
    ct::Screen::setSize(1280, 720);
    engine.addScene("06_GamePlay", game::buildGameplayScene);
    engine.addScene("02_MainMenu", [](ct::Scene& s) { s.create("Menu"); });
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  // Store level `number` (as the level screen counts), on a returning player's save.
  void load(int number) {
    save.setInt(game::keys::FirstPlay, 1);
    save.setInt(game::keys::SceneNumber, game::careerNumber(game::Career::Store));
    save.setInt(game::keys::Level_Number, number);
    engine.loadSceneNow(0);
    gm = game::gameManager::instance.get();
    ASSERT_TRUE(gm);
    engine.tickFrames(3, 1.0 / 60);
    level = gm->LevelParent->child(static_cast<size_t>(gm->LevelNumber));
    ASSERT_TRUE(level);
  }
  // The named object of the level being played (every level builds its own of some names).
  ct::GameObject* inLevel(std::string_view name) {
    std::function<ct::GameObject*(ct::GameObject&)> find = [&](ct::GameObject& o) -> ct::GameObject* {
      if (o.name() == name) return &o;
      for (auto& c : o.children())
        if (auto* f = find(*c)) return f;
      return nullptr;
    };
    return find(*level);
  }

  ct::MemoryPrefs save;
  ct::Engine engine;
  game::gameManager* gm = nullptr;
  ct::GameObject* level = nullptr;
};

// Every store day that shows the Tasks button opens a list there: its own day's steps, or the
// shopping list.
TEST_F(StoreDays, TheTasksButtonOpensThatDaysTasksWhereverItShows) {
  struct Case {
    int number;
    std::string firstTask;  // "" for the shopping day's list
  };
  for (const Case& c : {Case{1, "Walk into your store"}, Case{2, "Walk into the middle of your store"},
                        Case{9, "Turn the sign by the door to Open"}, Case{10, "Visit the entrance"},
                        Case{11, "Turn the sign by the door to Open"}, Case{12, ""},
                        Case{16, "Buy coffee on the laptop"}}) {
    SCOPED_TRACE(c.number);
    load(c.number);
    ASSERT_TRUE(gm->ObjectivesButton && gm->ObjectivesButton->activeSelf()) << "the button shows on this day";
    gm->ObjectivesButton->getComponent<ct::Button>()->click();
    engine.tickFrames(2, 1.0 / 60);
    auto* panel = inLevel(c.firstTask.empty() ? "ShoppingListPanel" : "DayTasksPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->activeInHierarchy());
    if (!c.firstTask.empty()) {
      EXPECT_EQ(inLevel("DayTask0Text")->getComponent<ct::TextLabel>()->text, c.firstTask);
      EXPECT_FALSE(inLevel("DayTask0Tick")->activeSelf());
      inLevel("DayTasksPanel_OK")->getComponent<ct::Button>()->click();
      EXPECT_FALSE(panel->activeInHierarchy());
    }
  }
}

TEST_F(StoreDays, ServingDayTasksCountTheCustomersServed) {
  load(9);
  auto* tasks = level->getComponent<game::DayTasks>();
  ASSERT_TRUE(tasks);
  tasks->OpenObjectives();
  EXPECT_EQ(inLevel("DayTask2Text")->getComponent<ct::TextLabel>()->text,
            "Serve the customers at the till  0/3");
  gm->MarketOpened = true;
  engine.tickFrames(2, 1.0 / 60);
  EXPECT_TRUE(inLevel("DayTask0Tick")->activeSelf());
  EXPECT_FALSE(inLevel("DayTask2Tick")->activeSelf());
}

// The broom stands where the doorway sees it (not behind the open door leaf), and a marker
// over it comes up once the player is inside.
TEST_F(StoreDays, TheBroomIsInSightFromTheDoorwayAndMarkedOnceInside) {
  load(1);
  auto* entrance = inLevel("StoreEntranceTrigger");
  auto* broom = inLevel("Broom");
  ASSERT_TRUE(entrance && broom);
  const ct::Vec3 eye = entrance->transform().position() + ct::Vec3(0, 0.6f, 0);
  const ct::Vec3 target = broom->transform().position() + ct::Vec3(0, 1.0f, 0);
  const ct::Vec3 d = target - eye;
  for (const ct::RaycastHit& h : ct::Physics::raycastAll(ct::Ray{eye, glm::normalize(d)}, glm::length(d))) {
    if (h.collider->isTrigger) continue;
    bool broomsOwn = false;
    for (const ct::GameObject* o = h.gameObject; o; o = o->parent()) broomsOwn = broomsOwn || o == broom;
    EXPECT_TRUE(broomsOwn) << h.gameObject->name() << " stands between the doorway and the broom";
  }
  auto* marker = inLevel("BroomMarker");
  ASSERT_TRUE(marker);
  EXPECT_FALSE(marker->activeInHierarchy());
  entrance->setActive(false);  // what walking through it does
  engine.tickFrames(2, 1.0 / 60);
  EXPECT_TRUE(marker->activeInHierarchy());
}

// The tour's laptop stop takes the player standing at the desk or on its stool, and its marker
// stands clear of the desk's label as the player sees them coming from the counter.
TEST_F(StoreDays, TheToursLaptopStopCoversTheDeskAndItsStool) {
  load(10);
  auto* volume = inLevel("TourLaptopTrigger");
  ASSERT_TRUE(volume);
  auto* box = volume->getComponent<ct::BoxCollider>();
  ASSERT_TRUE(box);
  // The volume is off until the tour reaches it: its box from the transform (it is not turned).
  const ct::Vec3 mid = volume->transform().position() + box->center;
  const struct {
    ct::Vec3 lo, hi;
  } b{mid - box->size * 0.5f, mid + box->size * 0.5f};
  auto* chair = game::gameplay::findObject("DeskChair");
  auto* stand = game::gameplay::findObject("LaptopStand");
  ASSERT_TRUE(chair && stand);
  for (ct::Vec3 p : {chair->transform().position() + ct::Vec3(0, 0.6f, 0), stand->transform().position() + ct::Vec3(0, 0.9f, 0)}) {
    EXPECT_TRUE(p.x >= b.lo.x && p.x <= b.hi.x && p.z >= b.lo.z && p.z <= b.hi.z && p.y >= b.lo.y && p.y <= b.hi.y)
        << p.x << "," << p.y << "," << p.z;
  }
  // Seen from the tour's counter stop: the marker's ball and the label's text are apart.
  ct::WorldLabel* label = nullptr;
  for (auto* l : engine.findComponents<ct::WorldLabel>(true))
    if (l->text == "Laptop") label = l;
  auto* marker = inLevel("TourLaptopTriggerMarker");
  ASSERT_TRUE(label && marker);
  const ct::Vec3 eye = inLevel("TourCounterTrigger")->transform().position() + ct::Vec3(0, 0.6f, 0);
  auto dir = [&](ct::Vec3 p) { return glm::normalize(p - eye); };
  const float apart = glm::degrees(std::acos(glm::dot(dir(label->anchor()), dir(marker->transform().position()))));
  EXPECT_GT(apart, 4.f) << "degrees between the label and the marker";
  // The laptop days' and the refill day's markers stand the same way (the label stays where it is).
  const ct::Vec3 labelAt = label->anchor();
  for (int number : {4, 16}) {
    load(number);
    auto* m = inLevel("LaptopIndication");
    ASSERT_TRUE(m);
    const float a = glm::degrees(std::acos(glm::dot(dir(labelAt), dir(m->transform().position()))));
    EXPECT_GT(a, 4.f) << number;
  }
}

TEST_F(StoreDays, TheShoppingListShowsNoTickBeforeAnItemIsIn) {
  load(12);
  for (int j = 0; j < 4; ++j) {
    auto* tile = inLevel("ListTile" + std::to_string(j));
    ASSERT_TRUE(tile);
    EXPECT_NE(tile->getComponent<ct::Image>()->sprite, "tick") << j;
  }
}

// Finishing level 12 opens level 16: the dialog says so instead of "All Levels Complete!"; the
// refill day itself ends the career with it.
TEST_F(StoreDays, FinishingLevelTwelveSaysLevelSixteenIsOpen) {
  for (auto [number, title] : {std::pair{12, "Store Days Complete!"}, std::pair{16, "All Levels Complete!"}}) {
    SCOPED_TRACE(number);
    load(number);
    gm->OnLevelComplete();
    ASSERT_TRUE(engine.tickUntil([&] { auto* d = game::gameplay::findObject("GameCompleteDialog"); return d && d->activeInHierarchy(); }, 8.0, 1.0 / 60));
    EXPECT_EQ(game::gameplay::findObject("GameCompleteDialogTitle")->getComponent<ct::TextLabel>()->text, title);
  }
  EXPECT_EQ(save.getInt("levels_1_15"), 1);
}

// Money: every carton sells for more than it costs, the starting money pays for every laptop
// day of the career in a row without a single sale or video, and a day played again after it was
// finished takes nothing from the balance.
TEST_F(StoreDays, TheCareerIsAffordableWithoutVideosAndReplaysCostNothing) {
  for (bool refill : {false, true})
    for (int i = 0; i < game::storekit::kProductCount; ++i) {
      const auto& p = game::storekit::product(i, refill);
      EXPECT_LT(p.unitCost(), p.shelf()) << p.name;
    }
  double spend = 0;
  for (int number : {3, 4, 6, 7, 8}) {
    load(number);
    auto* m = level->getComponent<game::ManagerModeLevelController>();
    ASSERT_TRUE(m);
    if (number == 3) spend += game::storekit::furniture(0).price;
    else if (number == 4) spend += game::storekit::product(2, false).price;
    else spend += game::storekit::furniture(m->FurnitureToPurchase).price + game::storekit::product(m->ItemToPurchase, false).price;
  }
  for (int p : game::RefillingRacks::kProductButtons) spend += game::storekit::product(p, true).price;
  EXPECT_LE(spend, game::progress::kStartMoney);

  // Level 3 again, after it was finished: the rack is bought for nothing.
  game::progress::setUnlocked(game::careerNumber(game::Career::Store), 3);
  save.setInt(game::keys::LoanPopUpShown, 1);
  save.setFloat(game::keys::Money, 40.f);
  load(3);
  engine.tickFrames(130, 1.0 / 60);  // the laptop's own set-up after 2 s
  auto* m = level->getComponent<game::ManagerModeLevelController>();
  auto* add = game::gameplay::findButton("Furniture0_Add");
  ASSERT_TRUE(add && add->interactable);
  add->click();
  game::gameplay::findButton("LaptopBuyButton")->click();
  EXPECT_TRUE(m->RackPurchased);
  EXPECT_FLOAT_EQ(save.getFloat(game::keys::Money), 40.f);
  EXPECT_EQ(game::gameplay::findObject("Furniture0Price")->getComponent<ct::TextLabel>()->text, "Paid before");
}

}  // namespace
