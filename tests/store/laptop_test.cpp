// The laptop: paying from "Money", each level's catalogue lock-out, badges and purchase order.
#include "store/interaction.h"
#include "store/levels.h"
#include "store_fixture.h"

namespace {

using game::LaptopManager;
using game::ManagerModeLevelController;
using game::RefillingRacks;

// Checks the laptop shop by calling the handlers behind its buttons: add to cart, clear and buy. A
// purchase moves money in the saved preferences and sets flags on the level's controller, which in
// turn decide which catalogue entries can be pressed and which carry a badge. Tests load a level
// with loadManager or loadRefill, and those that look at the catalogue first let 2.1 s pass, since
// the laptop sets itself up after 2 s.
class LaptopTest : public StoreTest {
 protected:
  // A manager-mode level whose controller sells rack `rack` and product `product`.
  void loadManager(int level, int rack = 0, int product = 0) {
    load(level, [this, rack, product](ct::Scene&, ct::GameObject& root) {
      auto& m = root.addComponent<ManagerModeLevelController>();
      m.FurnitureToPurchase = rack;
      m.ItemToPurchase = product;
      m.LaptopIndication = &obj(root, "LaptopIndication");
      controller = &m;
    });
  }
  // Level 15 runs on a RefillingRacks component instead of the usual controller, so `refill` is
  // filled here and `controller` is not.
  void loadRefill() {
    load(15, [this](ct::Scene&, ct::GameObject& root) {
      auto& r = root.addComponent<RefillingRacks>();
      r.LaptopIndication = &obj(root, "LaptopIndication");
      for (auto* c : {&r.CoffeeCarton, &r.PotatoesCarton, &r.ChickenCarton, &r.EggsCarton})
        *c = &obj(root, "Carton", false);
      refill = &r;
    });
  }
  bool pressable(const std::vector<ct::Ref<ct::Button>>& list, int i) const { return list[size_t(i)]->interactable; }
  // Catalogue buttons are expected to carry an AttentionPulse; the component is used without a
  // null test.
  bool pulsing(const std::vector<ct::Ref<ct::Button>>& list, int i) const {
    return list[size_t(i)]->getComponent<game::AttentionPulse>()->enabled();
  }
  bool badge(const std::vector<ct::Ref<ct::Button>>& list, int i) const {
    return LaptopManager::badgeOf(list, i)->activeSelf();
  }
  bool buyPressable() const { return laptop->BuyButon->getComponent<ct::Button>()->interactable; }
  const std::vector<ct::Ref<ct::Button>>& racks() const { return laptop->FurnitureItemButtons; }
  const std::vector<ct::Ref<ct::Button>>& products() const { return laptop->ProductsItemButtons; }

  ct::Ref<ManagerModeLevelController> controller;
  ct::Ref<RefillingRacks> refill;
};

TEST_F(LaptopTest, PaysTheCartWhenTheBalanceCoversItAndRefusesItByOneDollarShort) {
  struct Case {
    int cart;
    bool bought;
    float moneyAfter;
  };
  for (const Case c : {Case{650, true, 0.f}, Case{651, false, 650.f}}) {
    SCOPED_TRACE(c.cart);
    save.setFloat(game::keys::Money, 650.f);
    save.setFloat(game::keys::HeldMoney, 0.f);
    loadManager(2);
    seconds(2.1);
    laptop->FurnitureAddToCart(c.cart);
    EXPECT_EQ(laptop->CartAmountText->text, "$ " + std::to_string(c.cart));
    const bool red = laptop->CartAmountText->color.r > laptop->CartAmountText->color.g;
    EXPECT_EQ(red, !c.bought);
    laptop->BuyButtonPressed();
    EXPECT_FLOAT_EQ(moneyNow(), c.moneyAfter);
    EXPECT_EQ(controller->RackPurchased, c.bought);
    EXPECT_EQ(shownSelf(permission), !c.bought);  // the rewarded-video offer
    EXPECT_EQ(laptop->UserBalanceText->text, c.bought ? "$ 0.00" : "$ 650.00");
    EXPECT_EQ(laptop->CartAmount, c.bought ? 0 : c.cart);
    EXPECT_EQ(ct::log::contains("You Don't Have Enough Money To Purchase These Items."), !c.bought);
    ct::log::clearCapture();
  }
}

TEST_F(LaptopTest, FirstRackLevelLocksFurnitureOnAddUnlocksOnClearAndBadgesThePurchase) {
  loadManager(2);
  EXPECT_FALSE(buyPressable());
  seconds(2.1);  // the laptop's own set-up runs after 2 s
  ASSERT_TRUE(pressable(racks(), 0));
  EXPECT_TRUE(pulsing(racks(), 0));
  EXPECT_TRUE(shownSelf(laptop->ItemsPanels[1]));
  // This level sells a rack, so all eight products stay locked from the start.
  for (int p = 0; p < 8; ++p) EXPECT_FALSE(pressable(products(), p));

  laptop->FurnitureAddToCart(200);
  EXPECT_TRUE(buyPressable());
  // Adding one rack locks all four, which limits the cart to a single rack until it is cleared or
  // bought.
  for (int f = 0; f < 4; ++f) EXPECT_FALSE(pressable(racks(), f)) << f;
  EXPECT_FALSE(pulsing(racks(), 0));

  laptop->Clear();
  EXPECT_TRUE(pressable(racks(), 0));
  EXPECT_FALSE(buyPressable());
  EXPECT_EQ(laptop->CartAmountText->text, "$ 0");

  laptop->FurnitureAddToCart(200);
  laptop->BuyButtonPressed();
  EXPECT_TRUE(controller->RackPurchased);
  EXPECT_TRUE(badge(racks(), 0));
  EXPECT_FALSE(pressable(racks(), 0));
  // The starting 650 less 200 leaves 450; the cart that was cleared earlier cost nothing.
  EXPECT_FLOAT_EQ(moneyNow(), 450.f);
  laptop->Clear();  // a bought rack stays locked
  EXPECT_FALSE(pressable(racks(), 0));
}

// What the laptop sells lives only in its level: a level that does not complete (left, failed,
// retried, or cut off by a kill: the next start finds it so) gives the money back, and one that
// completes keeps the purchase together with its unlock.
TEST_F(LaptopTest, APurchaseStandsOnlyWhenItsLevelCompletes) {
  loadManager(2);
  seconds(2.1);
  laptop->FurnitureAddToCart(200);
  laptop->BuyButtonPressed();
  EXPECT_FLOAT_EQ(moneyNow(), 450.f);
  EXPECT_FLOAT_EQ(save.getFloat(game::keys::HeldMoney), 200.f);  // in the same commit as the payment
  loadManager(2);  // the same level starts again without having completed
  EXPECT_FLOAT_EQ(moneyNow(), 650.f);
  EXPECT_EQ(laptop->UserBalanceText->text, "$ 650.00");
  EXPECT_FALSE(controller->RackPurchased);

  seconds(2.1);
  laptop->FurnitureAddToCart(200);
  laptop->BuyButtonPressed();
  gm->OnLevelComplete();
  seconds(4);
  EXPECT_TRUE(completed());
  EXPECT_EQ(save.getInt(game::keys::levelsKey(1, 3)), 1);
  EXPECT_FLOAT_EQ(save.getFloat(game::keys::HeldMoney), 0.f);
  loadManager(3);
  EXPECT_FLOAT_EQ(moneyNow(), 450.f);
}

TEST_F(LaptopTest, RestockLevelBuysTheRackFirstThenTheProductThenNothing) {
  loadManager(5, 1, 0);
  seconds(2.1);
  // The level's first purchase is taken as the rack (index 1) and the next one as the product
  // (index 0), so the order of these two steps matters.
  laptop->FurnitureAddToCart(80);
  laptop->BuyButtonPressed();
  EXPECT_TRUE(controller->RackPurchased);
  EXPECT_FALSE(controller->ItemPurchased);
  EXPECT_TRUE(badge(racks(), 1));

  laptop->ItemAddToCart(20);
  for (int p = 0; p < 8; ++p) EXPECT_FALSE(pressable(products(), p));
  laptop->BuyButtonPressed();
  EXPECT_TRUE(controller->ItemPurchased);
  EXPECT_TRUE(badge(products(), 0));

  // 650 - 80 - 20 - 20 = 530, so this cart is charged although the level has nothing more to sell.
  laptop->ItemAddToCart(20);
  laptop->BuyButtonPressed();
  EXPECT_FLOAT_EQ(moneyNow(), 530.f);  // the third purchase is paid but changes no flag or badge
  EXPECT_FALSE(badge(racks(), 2));
  EXPECT_FALSE(badge(products(), 7));
}

TEST_F(LaptopTest, LevelSetUpShowsTheBadgesOfEarlierLevels) {
  struct Case {
    int level;
    std::vector<int> racksBought, productsBought;
  };
  // Each row contains the row before it plus newer purchases. Level 6, for example, adds rack 1
  // and product 0, the pair that the restock test buys on level 5.
  for (const auto& c : {Case{3, {0}, {}}, Case{5, {0}, {2}}, Case{6, {0, 1}, {2, 0}}, Case{7, {0, 1, 2}, {2, 0, 7}}}) {
    SCOPED_TRACE(c.level);
    loadManager(c.level, c.level - 4, 0);
    // 1.9 s is just short of the set-up and the further 0.2 s takes it to 2.1 s, just past it.
    seconds(1.9);
    EXPECT_FALSE(badge(racks(), 0));  // not before the 2 s set-up
    seconds(0.2);
    for (int f = 0; f < 4; ++f)
      EXPECT_EQ(badge(racks(), f), std::find(c.racksBought.begin(), c.racksBought.end(), f) != c.racksBought.end()) << f;
    for (int p = 0; p < 8; ++p)
      EXPECT_EQ(badge(products(), p),
                std::find(c.productsBought.begin(), c.productsBought.end(), p) != c.productsBought.end())
          << p;
  }
}

TEST_F(LaptopTest, RefillLevelBuysCoffeePotatoesChickenEggsInOrderOnly) {
  struct Case {
    bool coffee, potatoes, chicken, eggs;
    int nextButton;          // re-enabled by Clear, -1 none
    bool markedPotatoes, markedChicken, markedEggs;
  };
  // Each row starts with the flags set before buying. With coffee done, Clear opens button 7 and
  // the purchase marks potatoes. With coffee and chicken but no potatoes, no step fits, so no
  // button opens and no flag changes. With three done, button 5 opens and eggs are marked.
  const Case cases[] = {
      {false, false, false, false, 3, false, false, false},
      {true, false, false, false, 7, true, false, false},
      {true, false, true, false, -1, false, true, false},  // a gap: nothing is bought
      {true, true, true, false, 5, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coffee << c.potatoes << c.chicken << c.eggs);
    loadRefill();
    seconds(2.1);
    EXPECT_TRUE(pressable(products(), 3));  // coffee is offered first
    // Everything is locked first, so any button that can be pressed afterwards was opened by
    // Clear.
    LaptopManager::lockEntries(products());
    refill->CoffeePurchased = c.coffee;
    refill->PotatoesPurchased = c.potatoes;
    refill->ChickenPurchased = c.chicken;
    refill->EggsPurchased = c.eggs;
    laptop->Clear();
    // No index equals -1, so for the gap row this expects all eight to stay locked.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(pressable(products(), p), p == c.nextButton) << p;
    laptop->ItemAddToCart(10);
    laptop->BuyButtonPressed();
    // Coffee ends up true in every row: bought in the first, set beforehand in the others.
    EXPECT_TRUE(refill->CoffeePurchased);
    EXPECT_EQ(refill->PotatoesPurchased, c.markedPotatoes);
    EXPECT_EQ(refill->ChickenPurchased, c.markedChicken);
    EXPECT_EQ(refill->EggsPurchased, c.markedEggs);
    EXPECT_FALSE(shownSelf(refill->LaptopIndication));
  }
}

TEST_F(LaptopTest, RefillLevelSellsOneCartonAProductAndDeliversTheOnePaidFor) {
  save.setFloat(game::keys::Money, 73.f);
  loadRefill();
  auto& seat = levelRoot->createChild("Seat").addComponent<game::StoreSeat>();
  seconds(2.1);
  ASSERT_TRUE(pressable(products(), 3));
  laptop->ItemAddToCart(20);  // coffee
  for (int p = 0; p < 8; ++p) EXPECT_FALSE(pressable(products(), p)) << p;  // one entry a cart
  laptop->BuyButtonPressed();
  EXPECT_FLOAT_EQ(moneyNow(), 53.f);
  // Bought and not yet unpacked: nothing is offered again, also not after Clear.
  laptop->Clear();
  for (int p = 0; p < 8; ++p) EXPECT_FALSE(pressable(products(), p)) << p;
  EXPECT_FALSE(buyPressable());
  seat.Undocked();
  EXPECT_TRUE(shownSelf(refill->CoffeeCarton));
  EXPECT_FALSE(shownSelf(refill->PotatoesCarton));
  EXPECT_TRUE(refill->CoffeePurchased);
  EXPECT_FALSE(refill->PotatoesPurchased);
  EXPECT_EQ(instructionText(), "Pick Up The Delivered Items");

  // Sitting down again without buying changes nothing the player sees.
  refill->ItemsPlaced = 1;
  refill->RefillStep();  // the coffee carton went into the bin: potatoes are asked for
  EXPECT_TRUE(shownSelf(refill->LaptopIndication));
  EXPECT_TRUE(pressable(products(), 7));
  seat.Undocked();
  EXPECT_TRUE(shownSelf(refill->LaptopIndication));
  EXPECT_FALSE(shownSelf(refill->PotatoesCarton));
  EXPECT_EQ(instructionText(), "Go To Your Laptop and Purchase Potatoes");
}

// The level can begin after the laptop's two seconds (a start-of-level ad holds it): the refill
// day still offers coffee once its controller is there.
TEST_F(LaptopTest, RefillSetUpWaitsForALevelThatBeginsLate) {
  ct::Ref<ct::GameObject> late;
  load(15, [&](ct::Scene&, ct::GameObject& root) {
    auto& o = obj(root, "LateLevel", false);
    auto& r = o.addComponent<RefillingRacks>();
    r.LaptopIndication = &obj(o, "LaptopIndication");
    for (auto* c : {&r.CoffeeCarton, &r.PotatoesCarton, &r.ChickenCarton, &r.EggsCarton}) *c = &obj(o, "Carton", false);
    late = &o;
  });
  seconds(3);
  EXPECT_FALSE(pressable(products(), 3));
  late->setActive(true);
  seconds(0.1);
  EXPECT_TRUE(pressable(products(), 3));
}

TEST_F(LaptopTest, RewardedMoneyRefreshesTheBalanceAndTheCartColour) {
  save.setFloat(game::keys::Money, 50.f);
  loadManager(3, 0, 2);
  // The cart is filled without waiting for the 2 s set-up, and its colour is already right: 120 is
  // more than 50, so it is red.
  laptop->ItemAddToCart(120);
  EXPECT_GT(laptop->CartAmountText->color.r, laptop->CartAmountText->color.g);
  // The new balance is written behind the laptop's back, so OnMoneyRewarded has to read it again;
  // 150 now covers the 120 and the colour changes.
  save.setFloat(game::keys::Money, 150.f);
  laptop->OnMoneyRewarded();
  EXPECT_EQ(laptop->UserBalanceText->text, "$ 150.00");
  EXPECT_LT(laptop->CartAmountText->color.r, laptop->CartAmountText->color.g);
}

}  // namespace
