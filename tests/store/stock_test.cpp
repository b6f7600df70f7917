// Cartons onto the rack's slots, the trash bin and the refill level's four products.
#include "platform/tween/tween.h"
#include "store/levels.h"
#include "store_fixture.h"

namespace {

using game::ItemsCarton;
using game::Placement;
using game::RefillingRacks;

// Pairs cartons with rack spots and drives them by direct calls, with hold taking the place of
// picking a carton up. Each load builds new objects and points the delivery and controller at
// them.
class StockTest : public StoreTest {
 protected:
  struct Delivery {
    ct::Ref<ItemsCarton> carton;
    ct::Ref<Placement> spot;
  };
  // A carton of n items and a rack spot with n slots 1 m apart along x.
  Delivery delivery(ct::GameObject& root, int n, const std::string& tag = "") {
    // The spot starts inactive because opening the carton is what reveals it.
    auto& spotObj = obj(root, "Spot" + tag, false);
    spotObj.addComponent<ct::BoxCollider>(ct::Vec3(1.f)).isTrigger = true;
    auto& spot = spotObj.addComponent<Placement>();
    spot.PlacementIndication = &obj(spotObj, "Arrow");
    spot.Mesh = &obj(spotObj, "Mesh");
    auto& box = obj(root, "Carton" + tag);
    box.transform().setPosition({0, 1, -5});
    obj(box, "Closed");
    auto& open = obj(box, "Open", false);
    auto& c = box.addComponent<ItemsCarton>();
    c.RackPlacement = &spotObj;
    for (int i = 0; i < n; ++i) {
      // Slot i and item i are added in the same pass, so equal indexes belong together. atSlot and
      // the order checks rely on that pairing.
      auto& slot = obj(spotObj, "Slot" + std::to_string(i));
      slot.transform().setPosition({float(i), 1.f, 3.f});
      spot.Positions.emplace_back(&slot);
      c.Items.emplace_back(&obj(open, "Item" + std::to_string(i)));
    }
    return {&c, &spot};
  }
  void loadManager(int level, int n = 6) {
    load(level, [this, n](ct::Scene&, ct::GameObject& root) {
      auto& m = root.addComponent<game::ManagerModeLevelController>();
      m.CutSceneComponents = &obj(root, "PlacementCutscene", false);
      controller = &m;
      d = delivery(root, n);
    });
  }
  void hold(ct::GameObject* o) { gm->CurrentHeldObject = o; }
  // Compares positions and not parents, so an item counts as landed only once its flight has
  // brought it to the slot.
  bool atSlot(int i) const {
    auto* item = d.carton->Items[size_t(i)].get();
    return glm::length(item->transform().position() - d.spot->Positions[size_t(i)]->transform().position()) < 1e-4f;
  }

  Delivery d;
  ct::Ref<game::ManagerModeLevelController> controller;
};

TEST_F(StockTest, SixItemsFlyOneEveryFifthOfASecondIntoTheirSlotsInOrder) {
  loadManager(3);
  d.carton->Opened();
  EXPECT_TRUE(d.spot->gameObject().activeSelf());
  EXPECT_EQ(instructionText(), "Place Items In Rack");
  // The spot accepts work only while a carton is in hand, so this has to come before
  // StartPlacingItems.
  hold(&d.carton->gameObject());
  d.spot->StartPlacingItems();
  EXPECT_FALSE(controllerOn());
  // With its collider off, the spot cannot be triggered again while items are in flight.
  EXPECT_FALSE(d.spot->getComponent<ct::Collider>()->enabled());
  EXPECT_FALSE(shownSelf(d.spot->PlacementIndication));
  EXPECT_FALSE(shownSelf(d.spot->Mesh));

  const double t0 = engine.time();
  double lastLanded = -1, placedAt = -1;
  // Ticks until both moments are recorded, for at most 3 s. If one never comes, its value stays -1
  // and the timing checks below fail.
  engine.tickUntil(
      [&] {
        if (lastLanded < 0 && atSlot(5)) lastLanded = engine.time() - t0;
        if (placedAt < 0 && d.spot->ItemsPlaced) placedAt = engine.time() - t0;
        return lastLanded >= 0 && placedAt >= 0;
      },
      3.0, kDt);
  EXPECT_NEAR(placedAt, 6 * Placement::kItemInterval, 0.02);
  // Item 0 leaves at once, so item 5 leaves after five intervals and lands one flight later.
  // ItemsPlaced follows a sixth interval, independent of the landing. The tolerance is two ticks.
  EXPECT_NEAR(lastLanded, 5 * Placement::kItemInterval + Placement::kFlightSeconds, 0.02);
  ASSERT_EQ(d.spot->Items.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(d.spot->Items[size_t(i)].get(), d.carton->Items[size_t(i)].get()) << i;
    EXPECT_EQ(d.carton->Items[size_t(i)]->parent(), d.spot->Positions[size_t(i)].get());
  }
  EXPECT_TRUE(d.carton->isEmpty);
  EXPECT_TRUE(ct::Outline::has(*trashBin));
  // The fixture builds the bin with its collider off, so finding it on shows that emptying the
  // carton opened the bin for use.
  EXPECT_TRUE(trashBin->getComponent<ct::Collider>()->enabled());
  EXPECT_EQ(instructionText(), "Dispose The Empty Carton In Trash Bin Outside");
  // Level 3 plays its placement cutscene, which takes the controls away again.
  EXPECT_TRUE(shownSelf(controller->CutSceneComponents));
  EXPECT_FALSE(controllerOn());

  d.carton->Closed();
  d.carton->Opened();  // its spot is unloaded now
  EXPECT_EQ(instructionText(), "Dispose Empty Box In The Trash Bin");
}

TEST_F(StockTest, SpotWithoutACartonInHandWarnsAndStaysUsable) {
  loadManager(3);
  // Covers an empty hand and a held object that is no carton. The cast gives both entries one
  // type, without which the loop could not deduce its list.
  for (ct::GameObject* held : {static_cast<ct::GameObject*>(nullptr), &obj(*levelRoot, "Broom")}) {
    hold(held);
    d.spot->StartPlacingItems();
    EXPECT_TRUE(gm->PickItemsWarningText->gameObject().activeSelf());
    // A refused attempt must leave the collider on, or the player could not come back with the
    // right carton.
    EXPECT_TRUE(d.spot->getComponent<ct::Collider>()->enabled());
    EXPECT_TRUE(controllerOn());
    seconds(1.1);
    EXPECT_FALSE(d.spot->ItemsPlaced);
  }
}

TEST_F(StockTest, BinTakesOnlyAnUnloadedCartonAndThatEndsTheLevel) {
  loadManager(3, 2);
  // The script is called directly, so its refusals can be tested even though the bin's collider is
  // still off.
  auto& bin = *trashBin->getComponent<game::TrashBin>();
  struct Case {
    ct::GameObject* held;
    const char* warning;
  };
  for (const Case c : {Case{nullptr, "You Have Nothing To Dispose"}, Case{&d.carton->gameObject(), "The Box is Not Empty"}}) {
    hold(c.held);
    bin.DisposeCarton();
    EXPECT_EQ(gm->TrashBinWarningText->text, c.warning);
    EXPECT_TRUE(gm->TrashBinWarningText->gameObject().activeSelf());
  }
  // Neither refusal may have moved the carton into the bin.
  EXPECT_NE(d.carton->gameObject().parent(), bin.BinTransform.get());

  hold(&d.carton->gameObject());
  d.carton->Opened();
  d.spot->StartPlacingItems();
  // Two items need two intervals before the carton counts as empty. The assertion stops the test
  // here because the bin would refuse a full carton.
  seconds(0.5);
  ASSERT_TRUE(d.carton->isEmpty);
  bin.DisposeCarton();
  EXPECT_FALSE(ct::Outline::has(*trashBin));
  EXPECT_FALSE(gm->CurrentHeldObject);
  // The hand is freed at once, but completion waits for the carton to vanish: not yet after 0.65
  // s, done by 0.75 s.
  seconds(0.65);
  EXPECT_FALSE(completed());
  seconds(0.1);
  EXPECT_TRUE(completed());
  EXPECT_FLOAT_EQ(d.carton->gameObject().transform().localScale().x, 0.f);
  EXPECT_FALSE(trashBin->getComponent<ct::Collider>()->enabled());
  EXPECT_TRUE(ct::log::contains("Carton Moving"));
  EXPECT_TRUE(ct::log::contains("Carton Scale 0"));
}

// Reuses the delivery builder for four cartons on level index 15, the last one the fixture has.
class RefillTest : public StockTest {
 protected:
  void loadRefill() {
    load(15, [this](ct::Scene&, ct::GameObject& root) {
      auto& r = root.addComponent<RefillingRacks>();
      r.LaptopIndication = &obj(root, "LaptopIndication", false);
      // The order coffee, potatoes, chicken, eggs is shared with the flags in restock and with the
      // deliveries list, so one product number selects the same item in all three.
      ct::Ref<ct::GameObject>* cartons[] = {&r.CoffeeCarton, &r.PotatoesCarton, &r.ChickenCarton, &r.EggsCarton};
      for (int i = 0; i < 4; ++i) {
        // The script keeps a reference to the carton object and not to the list element, so growth
        // of the vector does no harm.
        deliveries.push_back(delivery(root, 2, std::to_string(i)));
        *cartons[i] = &deliveries.back().carton->gameObject();
      }
      refill = &r;
    });
  }
  // Buys the next product, unloads its carton and throws it away.
  void restock(int product) {
    *std::array<bool*, 4>{&refill->CoffeePurchased, &refill->PotatoesPurchased, &refill->ChickenPurchased,
                          &refill->EggsPurchased}[size_t(product)] = true;
    auto& dl = deliveries[size_t(product)];
    hold(&dl.carton->gameObject());
    dl.carton->Opened();
    dl.spot->StartPlacingItems();
    seconds(0.5);
    trashBin->getComponent<game::TrashBin>()->DisposeCarton();
    // Disposal ends the step only after the carton has shrunk away, so the wait has to outlast
    // that.
    seconds(0.8);
  }
  std::vector<Delivery> deliveries;
  ct::Ref<RefillingRacks> refill;
};

TEST_F(RefillTest, EachCartonAsksForTheNextProductAndTheFourthEndsWithWelldone) {
  loadRefill();
  EXPECT_EQ(instructionText(), "Go To Your Laptop and Purchase Coffee");
  const char* asks[] = {"Go To Your Laptop and Purchase Potatoes", "Go To Your Laptop and Purchase Chicken",
                        "Go To Your Laptop and Purchase Eggs"};
  // Entry p is the laptop button of the product asked for after carton p, so it lines up with the
  // texts above: carton 0 leads to potatoes and button 7.
  const int buttons[] = {7, 4, 5};
  for (int p = 0; p < 3; ++p) {
    restock(p);
    EXPECT_EQ(instructionText(), asks[p]);
    EXPECT_TRUE(shownSelf(refill->LaptopIndication));
    EXPECT_TRUE(laptop->ProductsItemButtons[size_t(buttons[p])]->interactable);
    EXPECT_EQ(refill->ItemsPlaced, p + 1);
    EXPECT_FALSE(completed());
    // Switched off by hand so that the next round proves the script shows it again.
    refill->LaptopIndication->setActive(false);
  }
  restock(3);
  EXPECT_EQ(instructionText(), "Welldone!");
  EXPECT_TRUE(completed());
}

TEST_F(RefillTest, PlacementCutsceneFollowsTheLastProductBoughtAndNoneWithAGap) {
  loadRefill();
  auto& r = *refill;
  ct::GameObject* scenes[4];
  ct::Ref<ct::GameObject>* refs[] = {&r.CoffeePlacementCutScene, &r.PotatoesPlacementCutScene,
                                     &r.ChickenPlacementCutScene, &r.EggsPlacementCutScene};
  for (int i = 0; i < 4; ++i) {
    scenes[i] = &obj(*levelRoot, "Cutscene" + std::to_string(i), false);
    *refs[i] = scenes[i];
  }
  r.PlayCutScene();  // nothing bought
  // Chicken is bought without potatoes, so the purchases do not form an unbroken run from coffee
  // and no cutscene plays.
  r.CoffeePurchased = r.ChickenPurchased = true;
  r.PlayCutScene();  // a gap
  for (auto* s : scenes) EXPECT_FALSE(s->activeSelf());
  // Closing the gap makes products 0 to 2 a full run, so the scene of the last one, index 2, plays
  // and the earlier ones stay off.
  r.PotatoesPurchased = true;
  r.PlayCutScene();
  EXPECT_TRUE(scenes[2]->activeSelf());
  EXPECT_FALSE(scenes[0]->activeSelf());
}

}  // namespace
