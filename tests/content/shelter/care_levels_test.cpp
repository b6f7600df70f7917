// Care levels 7 to 10 in the gameplay scene as built for the game: the computer's purchases and
// adoptions, the racks, food and animals carried by the player's hands into the care volumes.
#include "base/keys.h"
#include "base/progress.h"
#include "content/gameplay/scene.h"
#include "content/levels.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/coin_system.h"
#include "shell/game_manager.h"
#include "animals/care_visuals.h"
#include "platform/nav/nav.h"
#include "shelter/care_levels.h"
#include "shelter/footstep_trail.h"
#include "shelter/pointer_arrow.h"
#include "shelter/objectives.h"
#include "shelter/pc_canvas.h"
#include "shelter/tour.h"

#include "tests/content/shelter/shelter_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

using shelter_scene::findButton;
using shelter_scene::findObject;

class CareLevels : public shelter_scene::ShelterScene {
 protected:
  // The player carries `item` into the hand and puts it down at `spot`, as the kit does it.
  void carry(std::string_view item, ct::Vec3 spot) {
    take(item);
    if (HasFatalFailure()) return;
    place(spot);
  }
  // Takes it into the hand where it stands, as the kit does when the player reaches for it.
  void take(std::string_view item) {
    auto* kit = ct::InteractionManager::instance.get();
    auto* o = findObject(item);
    ASSERT_TRUE(kit && o) << item;
    kit->moveObjectToHand(*o);
    frames(2);
  }
  // Walks what is held to `spot` and puts it down there.
  void place(ct::Vec3 spot) {
    auto* kit = ct::InteractionManager::instance.get();
    auto* fp = player->getComponent<ct::FirstPersonController>();
    fp->teleport({spot.x, 0.05f, spot.z - 1.2f});
    frames(2);
    fp->lookAt(spot);
    frames(1);
    ASSERT_TRUE(kit->putDown()) << "nowhere to put it down";
    frames(4);
  }
  bool flag(bool game::ObjectivesHandling::*f) const { return game::ObjectivesHandling::instance.get()->*f; }
  game::ObjectivesHandling& oh() const { return *game::ObjectivesHandling::instance; }
  // A plain call, not a pointer to a member function: GCC 12 with the sanitizers miscompiles
  // that call here (a false maybe-uninitialized warning, a null member access at run time).
  void buy(const std::function<void(game::PcCanvas&)>& confirm) {
    ASSERT_TRUE(pc);
    confirm(*pc);
    frames(2);
  }
  std::string arrowTarget() const {
    const auto* aim = game::PointerArrowAim::instance.get();
    const ct::GameObject* t = aim ? aim->liveTarget() : nullptr;
    return t ? t->name() : "none";
  }
  // What the log says the player was told, in order: "instruction: ..." and "arrow: ...".
  static std::vector<std::string> told() {
    std::vector<std::string> out;
    for (const auto& l : ct::log::captured())
      if (l.rfind("instruction: ", 0) == 0 || l.rfind("arrow: ", 0) == 0) out.push_back(l);
    return out;
  }
};

// Level 7 by hand: each step's line, and the arrow on the trail of that step, whatever was just
// picked up; the log tells the same story. At the bowl and on the track the arrow stays up.
TEST_F(CareLevels, LevelSevenSaysAndPointsWhereEachStepLeads) {
  load(7, 45);
  press("L7StartPopUp_OK");
  ct::log::clearCapture();
  buy([](game::PcCanvas& c) { c.DogFoodPurchaseConfirmed(); });
  walkInto("FoodRackTrigger");
  take("DogFoodItem1");
  EXPECT_EQ(instruction(), "Pick Food And Go To Inky's Cage") << "a pick-up keeps the level's line";
  EXPECT_EQ(arrowTarget(), "FoodRackToCageFootSteps");
  place({-0.05f, 0.02f, 20.2f});
  ASSERT_TRUE(flag(&game::ObjectivesHandling::DogFoodObjL7));
  EXPECT_EQ(arrowTarget(), "CageToWalkingTrackFootSteps") << "not back to the office";
  const ct::Vec3 trackStart = findObject("TrackStartVolumes")->transform().position();
  const auto* trail = game::FootstepTrail::newestShown();
  ASSERT_TRUE(trail);
  EXPECT_LT(glm::length(ct::Vec2(trail->destination().x - trackStart.x, trail->destination().z - trackStart.z)), 2.f);
  take("Inky");
  EXPECT_EQ(instruction(), "Pick Inky and Take Him To Walking Track");
  EXPECT_TRUE(shown("PointerArrow")) << "next to the cage, the arrow still leads on";
  place(trackStart);
  EXPECT_EQ(instruction(), "Walk Inky On Track");
  EXPECT_EQ(arrowTarget(), "TrackWalkFootSteps");
  const std::vector<std::string> want = {
      "instruction: Pick Dog Food From Food Rack",          "arrow: PCToFoodRackFootSteps",
      "instruction: Pick Food And Go To Inky's Cage",       "arrow: FoodRackToCageFootSteps",
      "instruction: Pick Inky and Take Him To Walking Track", "arrow: CageToWalkingTrackFootSteps",
      "instruction: Walk Inky On Track",                    "arrow: TrackWalkFootSteps",
  };
  EXPECT_EQ(told(), want);
}

// Level 10 (and the other racks): a bought supply taken from its table counts as being at the
// rack, so the guidance moves on to the animal even when the player never stepped into the rack's
// volume; and no pick-up in the care levels brings up the store's rack line.
TEST_F(CareLevels, TakingABoughtSupplyFromItsTableLeadsOnToTheAnimal) {
  load(10, 45);
  press("L10StartPopUp_OK");
  pc->TobbyAdopted();
  frames(2);
  buy([](game::PcCanvas& c) { c.HorseFoodPurchaseConfirmed(); });
  ASSERT_EQ(instruction(), "Pick Horse Food From Front Porch");
  take("HorseFoodItem1");
  EXPECT_EQ(instruction(), "Pick Food and Go To Stables");
  EXPECT_EQ(arrowTarget(), "HorseFoodRackToStables");
  EXPECT_FALSE(shown("L10HorseFoodRackTrigger"));

  load(9, 45);
  frames(400);
  press("ControlsInstructionDialog_OK");
  press("DogToBeAdoptedPopUp_OK");
  pc->CeasarAdopted();
  frames(2);
  buy([](game::PcCanvas& c) { c.CatFoodPurchaseConfirmed(); });
  take("CatFoodItem1");
  EXPECT_EQ(instruction(), "Pick Food and Go To Cat's Cage");
  EXPECT_EQ(arrowTarget(), "FoodRackToCatCage");
  for (const auto& l : told()) EXPECT_NE(l, "instruction: Place Items In Their Rack");
}

// Care a player can see, level 7: the food is poured into the bowl, which empties while Inky
// eats; carried to the end of the track he has not walked it, walked there on his lead he has;
// in the play area the ball flies and he runs after it.
TEST_F(CareLevels, LevelSevensCareShowsInTheBowlOnTheLeadAndWithTheBall) {
  load(7, 45);
  press("L7StartPopUp_OK");
  buy(&game::PcCanvas::DogFoodPurchaseConfirmed);
  walkInto("FoodRackTrigger");
  EXPECT_FALSE(shown("FoodDetectionCage2Contents")) << "the bowl starts empty";
  carry("DogFoodItem1", {-0.05f, 0.02f, 20.2f});
  frames(2);
  EXPECT_TRUE(shown("FoodDetectionCage2Contents")) << "poured in";
  EXPECT_FALSE(shown("DogFoodItem1")) << "the bag is used up";
  auto* bowl = findObject("FoodDetectionCage2")->getComponent<game::BowlContents>();
  ASSERT_TRUE(bowl);
  EXPECT_FLOAT_EQ(bowl->level(), 1.f);
  float was = bowl->level();
  bool sank = false;
  for (int s = 0; s < 30 && bowl->level() > 0; ++s) {
    frames(60);
    sank = sank || bowl->level() < was;
  }
  EXPECT_TRUE(sank) << "Inky eats it";
  EXPECT_FLOAT_EQ(bowl->level(), 0.f);
  EXPECT_FALSE(shown("FoodDetectionCage2Contents"));

  const ct::Vec3 start = findObject("TrackStartVolumes")->transform().position();
  const ct::Vec3 end = findObject("TrackEndVolumes")->transform().position();
  carry("Inky", end);
  frames(30);
  EXPECT_FALSE(flag(&game::ObjectivesHandling::DogWalkObjL7)) << "carried is not walked";
  carry("Inky", start);
  ASSERT_EQ(instruction(), "Walk Inky On Track");
  auto* lead = findObject("InkyLead")->getComponent<game::DogLead>();
  auto* fp = player->getComponent<ct::FirstPersonController>();
  const ct::Vec3 walkEnd = findObject("L7TrackWalkEnd")->transform().position();
  ct::Vec3 at = fp->transform().position();
  int onLead = 0, walkedFrames = 0;
  while (!flag(&game::ObjectivesHandling::DogWalkObjL7) && walkedFrames < 60 * 60) {
    const ct::Vec3 to = walkEnd - at;
    if (glm::length(ct::Vec2(to.x, to.z)) > 0.05f) at += glm::normalize(ct::Vec3(to.x, 0, to.z)) * 0.04f;
    fp->teleport({at.x, 0.05f, at.z});
    frames(1);
    ++walkedFrames;
    onLead += lead->shownNow() ? 1 : 0;
  }
  EXPECT_TRUE(flag(&game::ObjectivesHandling::DogWalkObjL7)) << "walked to the end";
  EXPECT_GT(onLead, walkedFrames / 2) << "on his lead most of the way";

  auto* game = findObject("PlayAreaVolumes")->getComponent<game::BallGame>();
  ASSERT_TRUE(game);
  const ct::Vec3 ball = findObject("Ball")->transform().position();
  carry("Inky", findObject("PlayAreaVolumes")->transform().position() + ct::Vec3(-2.f, -0.6f, 0.f));
  frames(150);
  EXPECT_GT(game->throws(), 0);
  EXPECT_GT(glm::length(findObject("Ball")->transform().position() - ball), 0.2f) << "the ball moved";
  // The completion dialog says what the level paid and cost.
  frames(400);
  ASSERT_TRUE(shown("LevelCompleteDialog"));
  auto* line = findObject("LevelCompleteCoins")->getComponent<ct::TextLabel>();
  EXPECT_EQ(line->text, "You earned 30 coins and spent 15");
}

// Level 8's bath: water and suds in the tub while it runs, gone after.
TEST_F(CareLevels, TheBathShowsWaterAndSudsWhileItRuns) {
  load(8, 45);
  frames(30);
  auto& o = oh();
  o.DogWaterObjL8 = o.CatFoodObjL8 = o.HorseFoodObjL8 = true;
  EXPECT_FALSE(shown("BathWater"));
  carry("Inky", {13.5f, 0.7f, 6.8f});
  frames(10);
  EXPECT_TRUE(shown("BathWater"));
  EXPECT_TRUE(shown("BathSuds"));
  frames(60 * 14);
  EXPECT_TRUE(flag(&game::ObjectivesHandling::DogBathObjL8));
  EXPECT_FALSE(shown("BathWater"));
}

// The computer's "In Shelter" page lists the animals standing in the shelter, one line each, and
// its pages close up when an entry goes: Inky adopted in level 9 leaves his cage and the lists.
TEST_F(CareLevels, TheComputerListsWhoIsInTheShelterWithoutGaps) {
  const std::vector<std::string> animals = {"Luna", "Tobby", "Blaze", "Inky", "Daisy", "Akiro"};
  auto listed = [&](const char* page) {
    std::vector<std::string> names;
    std::vector<float> ys;
    for (auto& r : findObject(page)->children()) {
      if (!r->activeSelf() || !r->getComponent<ct::UIRect>() || r->children().empty()) continue;
      const auto* label = r->child(0)->getComponent<ct::TextLabel>();
      if (!label) continue;
      names.push_back(label->text);
      ys.push_back(r->getComponent<ct::UIRect>()->anchoredPosition.y);
    }
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_FLOAT_EQ(ys[i - 1] - ys[i], 56.f) << page << " row " << i;
    if (!ys.empty()) {
      EXPECT_FLOAT_EQ(ys[0], -36.f) << page;
    }
    return names;
  };
  auto present = [&] {
    int n = 0;
    for (const auto& a : animals)
      if (shown(a)) ++n;
    return n;
  };
  load(9, 45);
  frames(400);
  press("ControlsInstructionDialog_OK");
  press("DogToBeAdoptedPopUp_OK");
  walkInto("PCDesk");
  press("UseComputerButton");
  press("PcAnimalsButton");
  press("ToBeAdoptedTab");
  const auto toAdopt = listed("ToBeAdoptedPanel");
  press("InShelterTab");
  const auto before = listed("InShelterPanel");
  EXPECT_EQ(static_cast<int>(before.size()), present());
  for (const auto& a : animals) {
    const bool onList = std::any_of(before.begin(), before.end(), [&](const std::string& t) { return t.rfind(a, 0) == 0; });
    EXPECT_EQ(onList, shown(a)) << a;
  }
  press("ToBeAdoptedTab");
  press("CeasarAdoptBtn");
  press("PcAnimalsButton");
  press("InShelterTab");
  EXPECT_FALSE(shown("Inky")) << "gone to his new home";
  const auto after = listed("InShelterPanel");
  EXPECT_EQ(after.size() + 1, before.size());
  for (const auto& t : after) EXPECT_NE(t.rfind("Inky", 0), 0u);
  press("ToBeAdoptedTab");
  EXPECT_LT(listed("ToBeAdoptedPanel").size(), toAdopt.size());
}

// Every footprint of every shelter trail lies on the walkable way: none runs through a wall or
// into a building.
TEST_F(CareLevels, FootprintTrailsFollowTheWalkableWay) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    load(level, 45);
    auto* root = game::gameManager::instance->AllLevelsData[level - 1].Levels.get();
    ASSERT_TRUE(root);
    std::vector<ct::GameObject*> trails;
    std::function<void(ct::GameObject&)> find = [&](ct::GameObject& o) {
      if (o.getComponent<game::FootstepTrail>()) trails.push_back(&o);
      for (auto& c : o.children()) find(*c);
    };
    find(*root);
    for (auto* t : trails) t->setActive(true);
    frames(2);
    auto* nav = ct::Engine::current().findSystem<ct::NavWorld>();
    ASSERT_TRUE(nav && nav->hasMesh());
    for (auto* t : trails) {
      EXPECT_TRUE(t->getComponent<game::FootstepTrail>()->laid()) << t->name();
      int off = 0;
      for (auto& print : t->children()) {
        if (!print->activeSelf()) continue;
        const ct::Vec3 p = print->transform().position();
        auto on = nav->nearestPoint(p, 1.f);
        if (!on || glm::length(ct::Vec2(on->x - p.x, on->z - p.z)) > 0.25f) ++off;
      }
      EXPECT_EQ(off, 0) << t->name() << " has prints off the walkable way";
    }
  }
}


// The typical care event: dog food bought, carried to Inky's bowl: the objective and its tick,
// the next instruction and ten coins in the save.
TEST_F(CareLevels, FoodInInkysBowlSetsTheObjectiveTicksGuidesOnAndPays) {
  load(7, 45);
  EXPECT_TRUE(shown("L7StartPopUp"));
  EXPECT_FALSE(canvasShown("ControllerCanvas"));
  press("L7StartPopUp_OK");
  EXPECT_EQ(instruction(), "Purchase Dog Food From Computer");
  EXPECT_FALSE(shown("FoodRackTrigger"));
  buy([](game::PcCanvas& c) { c.DogFoodPurchaseConfirmed(); });
  EXPECT_EQ(instruction(), "Pick Dog Food From Food Rack");
  EXPECT_TRUE(shown("PCToFoodRackFootSteps"));
  EXPECT_FALSE(shown("PCFootSteps"));
  walkInto("FoodRackTrigger");
  EXPECT_EQ(instruction(), "Pick Food And Go To Inky's Cage");
  EXPECT_FALSE(shown("FoodRackTrigger"));
  EXPECT_TRUE(shown("FoodRackToCageFootSteps"));
  EXPECT_EQ(coins(), 30);
  EXPECT_FALSE(findObject("L7DogTick1")->activeSelf());
  carry("DogFoodItem1", {-0.05f, 0.02f, 20.2f});
  EXPECT_TRUE(flag(&game::ObjectivesHandling::DogFoodObjL7));
  EXPECT_TRUE(findObject("L7DogTick1")->activeSelf());
  EXPECT_EQ(instruction(), "Pick Inky and Take Him To Walking Track");
  EXPECT_TRUE(shown("TrackPutBack"));
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(store.getInt(game::keys::Coins), 40);
  EXPECT_FALSE(gm->IsCompleted);
}

// All flags in any order; the level ends in the frame after the last one, and only once.
TEST_F(CareLevels, EachCareLevelCompletesOnceInTheFrameAfterItsLastFlag) {
  using OH = game::ObjectivesHandling;
  struct Case {
    int level;
    std::vector<bool OH::*> flags;
  };
  const Case cases[] = {
      {7, {&OH::DogWalkObjL7, &OH::DogPlayObjL7, &OH::DogFoodObjL7}},
      {8, {&OH::HorseFoodObjL8, &OH::DogBathObjL8, &OH::CatFoodObjL8, &OH::DogWaterObjL8}},
      {9, {&OH::HorseWaterObjL9, &OH::CatWaterObjL9, &OH::CatFoodObjL9, &OH::DogAdoptObjL9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    load(c.level, 45);
    frames(30);
    for (size_t i = 0; i < c.flags.size(); ++i) {
      oh().*c.flags[i] = true;
      frames(1);
      EXPECT_FALSE(gm->IsCompleted) << "after flag " << i;
    }
    frames(1);
    EXPECT_TRUE(gm->IsCompleted);
    frames(400);  // the completion dialog, the flags still set
    EXPECT_EQ(store.getInt(game::keys::Level_Number), c.level + 1);
    EXPECT_EQ(store.getInt(game::keys::levelsKey(0, c.level)), 1);
    EXPECT_EQ(store.getInt(game::keys::levelsKey(0, c.level + 1)), 0);
  }
}

// Level 8: dog water bought before the cat is fed changes nothing yet; feeding the cat then sends
// the player straight to the rack.
TEST_F(CareLevels, LevelEightRemembersDogWaterBoughtEarly) {
  load(8, 90);
  frames(30);
  EXPECT_EQ(instruction(), "Purchase Cat Food From Your Computer");
  buy([](game::PcCanvas& c) { c.DogWaterPurchaseConfirmed(); });
  auto* d = game::ObjectHandlingL8::instance.get();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->DogWaterPurchased);
  EXPECT_EQ(instruction(), "Purchase Cat Food From Your Computer");
  EXPECT_FALSE(shown("FoodRackTrigger"));
  // The rack does nothing while the cat food is not bought.
  walkInto("PCDesk");
  buy([](game::PcCanvas& c) { c.CatFoodPurchaseConfirmed(); });
  EXPECT_EQ(instruction(), "Pick Cat Food From Food Rack");
  walkInto("FoodRackTrigger");
  EXPECT_EQ(instruction(), "Pick Food And Go To Cat's Cage");
  carry("CatFoodItem1", {9.9f, 0.02f, 20.2f});
  EXPECT_TRUE(flag(&game::ObjectivesHandling::CatFoodObjL8));
  EXPECT_FALSE(flag(&game::ObjectivesHandling::CatFoodObjL9));
  EXPECT_EQ(instruction(), "Pick Dog Water From Food Rack");
  EXPECT_TRUE(shown("FoodRackTrigger"));
  EXPECT_TRUE(shown("CatCageToFoodRackFootSteps"));
  EXPECT_FALSE(shown("CatCageToPCFootSteps"));
}

// Level 9: at the rack with cat food bought and not served, the trail to the cat shows and the
// rack stays live; coming back repeats the same step.
TEST_F(CareLevels, LevelNineRackStaysLiveUntilTheCatIsFed) {
  load(9, 45);
  frames(400);  // this level opens with the controls' how-to over its popup
  press("ControlsInstructionDialog_OK");
  press("DogToBeAdoptedPopUp_OK");
  EXPECT_EQ(instruction(), "Get Inky Adopted From Your Computer");
  pc->CeasarAdopted();
  frames(2);
  EXPECT_TRUE(flag(&game::ObjectivesHandling::DogAdoptObjL9));
  EXPECT_EQ(instruction(), "Purchase Cat Food");
  buy([](game::PcCanvas& c) { c.CatFoodPurchaseConfirmed(); });
  EXPECT_EQ(instruction(), "Pick Cat Food From Food Rack");
  for (int visit = 0; visit < 2; ++visit) {
    walkInto("FoodRackTrigger");
    EXPECT_TRUE(shown("FoodRackTrigger")) << visit;
    EXPECT_TRUE(shown("FoodRackToCatCage")) << visit;
    EXPECT_FALSE(shown("PCToFoodRack")) << visit;
    EXPECT_EQ(instruction(), "Pick Food and Go To Cat's Cage");
    walkInto("PCDesk");
  }
  // The porch rack waits for both of the cat's servings.
  walkInto("HorseFoodRackTrigger");
  EXPECT_FALSE(shown("HorseFoodRackToStables"));
}

// Level 10: horse food bought before Luna's adoption does not count; the career ends on the last
// popup's button, once, and nothing is written past the last level.
TEST_F(CareLevels, LevelTenAsksForTheFoodAgainAfterTheAdoptionAndEndsTheCareer) {
  load(10, 45);
  press("L10StartPopUp_OK");
  EXPECT_EQ(instruction(), "Get Luna Adopted");
  EXPECT_FALSE(shown("Inky"));
  EXPECT_TRUE(shown("Luna"));
  buy([](game::PcCanvas& c) { c.HorseFoodPurchaseConfirmed(); });
  auto* d = game::ObjectHandlingL10::instance.get();
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->FoodPurchased);
  pc->TobbyAdopted();
  frames(2);
  EXPECT_EQ(instruction(), "Purchase Horse Food");
  EXPECT_FALSE(shown("L10HorseFoodRackTrigger"));
  buy([](game::PcCanvas& c) { c.HorseFoodPurchaseConfirmed(); });
  EXPECT_TRUE(d->FoodPurchased);
  EXPECT_EQ(instruction(), "Pick Horse Food From Front Porch");
  walkInto("L10HorseFoodRackTrigger");
  EXPECT_EQ(instruction(), "Pick Food and Go To Stables");
  carry("HorseFoodItem2", {27.2f, 0.02f, 17.4f});
  EXPECT_TRUE(flag(&game::ObjectivesHandling::HorseFoodObjL10));
  frames(2);
  EXPECT_TRUE(shown("GameEndsPopUp"));
  EXPECT_FALSE(gm->IsCompleted);
  press("GameEndsPopUp_OK");
  EXPECT_TRUE(gm->IsCompleted);
  EXPECT_FALSE(shown("GameEndsPopUp"));
  d->OK_GameEndsPopUp();  // a second press has no button to come from and changes nothing
  frames(400);
  EXPECT_TRUE(shown("GameCompleteDialog"));
  EXPECT_FALSE(shown("LevelCompleteDialog"));
  EXPECT_EQ(store.getInt(game::keys::Level_Number), 10);
  EXPECT_EQ(store.getInt(game::keys::levelsKey(0, 10)), 0);
}

}  // namespace
