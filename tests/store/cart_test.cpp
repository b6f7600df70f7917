// The shopping cart, the shopping list display and what taking an item means for the basket.
#include "store/interaction.h"
#include "store_fixture.h"

namespace {

using game::CartManager;
using game::ItemPicking;
using game::LevelController;

// Builds a shopping level from {itemID, quantity} pairs and keeps hold of its controller and of
// the interaction that decides what a picked object does. Items are made on demand and either put
// straight into the cart or passed through decide().
class CartTest : public StoreTest {
 protected:
  // A customer-mode level with a shopping list; a tile and a rack per requirement.
  void loadShopping(std::vector<LevelController::LevelRequirement> list, int level = 9) {
    load(level, [this, list](ct::Scene& s, ct::GameObject& root) {
      auto& lc = root.addComponent<LevelController>();
      lc.setLevel(level_, list);
      // Index j ties a requirement to its bar, tile and rack, so the three lists must be filled in
      // the same order as the shopping list.
      for (size_t j = 0; j < list.size(); ++j) {
        lc.ObjectivesBarUI.emplace_back(&obj(root, "Bar" + std::to_string(j)).addComponent<ct::Image>());
        auto& tile = obj(root, "Tile" + std::to_string(j));
        tile.addComponent<ct::Image>();
        // tileCount() reads the tile's first child, so the count text has to be created before any
        // other child.
        obj(tile, "Count").addComponent<ct::Text>().text = "0";
        lc.ItemsinGrid.emplace_back(&tile);
        auto& rack = obj(root, "Rack" + std::to_string(j));
        lc.Racks.emplace_back(&rack);
      }
      controller = &lc;
      auto& im = s.create("Interaction");
      im.addComponent<ct::InteractionManager>().buildHud = false;
      auto& si = im.addComponent<game::StoreInteraction>();
      si.Basket = gm->PlayerBasket;
      interaction = &si;
    });
    // Each rack starts outlined, so a missing outline later means the controller took it off.
    for (auto& r : controller->Racks) ct::Outline::add(*r);
  }
  // Each call makes a separate object, so two items with the same id are two things in the basket
  // but share one cart record.
  ct::GameObject& item(int id, float price) {
    auto& o = engine.createObject("Item" + std::to_string(id));
    auto& ip = o.addComponent<ItemPicking>();
    ip.itemID = id;
    ip.Price = price;
    o.addComponent<ct::Rigidbody>();
    o.addComponent<ct::PickUpObject>();
    return o;
  }
  ct::Color tileColor(size_t j) const { return controller->ItemsinGrid[j]->getComponent<ct::Image>()->color; }
  std::string tileCount(size_t j) const { return controller->ItemsinGrid[j]->child(0)->getComponent<ct::Text>()->text; }
  // The margin keeps white and grey from passing: for white, 1 > 1.2 is false.
  bool green(const ct::Color& c) const { return c.g > c.r + 0.2f; }

  int level_ = 9;
  ct::Ref<LevelController> controller;
  ct::Ref<game::StoreInteraction> interaction;
};

TEST_F(CartTest, SameIdentifierAddsUpInOneRecordWithATotalKeptOnCents) {
  loadShopping({});
  // Three items at 1.5 give one record with quantity 3 and a total of 4.5.
  for (int i = 0; i < 3; ++i) cart->AddItemToCart(item(4, 1.5f));
  ASSERT_EQ(cart->cartItems.size(), 1u);
  EXPECT_EQ(cart->cartItems[0].quantity, 3);
  EXPECT_FLOAT_EQ(cart->CalculateTotalPrice(), 4.5f);
  EXPECT_EQ(cart->TotalPriceTxt->text, "4.5");
  // Ten dimes make exactly a dollar more, where a plain float sum drifts off the cent.
  for (int i = 0; i < 10; ++i) cart->AddItemToCart(item(7, 0.1f));
  EXPECT_EQ(cart->TotalPriceTxt->text, "5.5");

  cart->RemoveItemFromCart(99, 1.f);  // not in the cart
  EXPECT_EQ(cart->cartItems.size(), 2u);
  // One of three is taken out: the record stays with quantity 2, and 5.5 - 1.5 leaves 4.
  cart->RemoveItemFromCart(4, 1.5f);
  EXPECT_EQ(cart->cartItems[0].quantity, 2);
  EXPECT_FLOAT_EQ(cart->totalPrice, 4.f);
}

TEST_F(CartTest, CounterSeatOpensWithTheItemThatCompletesTheList) {
  loadShopping({{1, 2}, {3, 1}});
  cart->AddItemToCart(item(1, 2.f));
  // After the next line the cart holds three items, as many as the list asks for, but one of them
  // is a stranger and item 1 is still one short. Matching goes by id, not by the number of items.
  cart->AddItemToCart(item(9, 1.f));  // not on the list
  cart->AddItemToCart(item(3, 1.f));
  EXPECT_FALSE(shownSelf(gm->CounterDock));
  EXPECT_EQ(instructionText(), "Add Mentioned Items In The Basket");
  cart->AddItemToCart(item(1, 2.f));
  EXPECT_TRUE(shownSelf(gm->CounterDock));
  EXPECT_EQ(instructionText(), "Proceed To The Cash Counter");
  EXPECT_TRUE(ct::Outline::has(*cart->CashCounter));
  EXPECT_TRUE(shownSelf(cart->CashCounterArrowIndication));
  // Completion is not latched: dropping below the list hides the counter seat again.
  cart->RemoveItemFromCart(3, 1.f);
  EXPECT_FALSE(shownSelf(gm->CounterDock));
  // An empty list counts as fulfilled.
  EXPECT_TRUE(cart->CheckLevelRequirements({}));
}

TEST_F(CartTest, ListTileTurnsGreenOnlyWhenItsCountIsReachedAndResetsToZero) {
  loadShopping({{5, 3}});
  controller->PendingMark = "circle";
  controller->ReachedMark = "tick";
  auto mark = [&] { return controller->ItemsinGrid[0]->getComponent<ct::Image>()->sprite; };
  cart->AddItemToCart(item(5, 1.f));
  cart->AddItemToCart(item(5, 1.f));
  EXPECT_FALSE(green(tileColor(0)));
  EXPECT_EQ(mark(), "circle");  // a tick would read as done
  EXPECT_EQ(tileCount(0), "2");
  EXPECT_TRUE(ct::Outline::has(*controller->Racks[0]));
  cart->AddItemToCart(item(5, 1.f));
  EXPECT_TRUE(green(tileColor(0)));
  EXPECT_EQ(mark(), "tick");
  EXPECT_TRUE(green(controller->ObjectivesBarUI[0]->color));
  EXPECT_EQ(tileCount(0), "3");
  EXPECT_FALSE(ct::Outline::has(*controller->Racks[0]));

  // Emptying the cart and resetting the list display are separate calls, and both are needed to
  // get back to the starting state.
  cart->EmptyBasket();
  controller->ResetObjectivesOnClearBasket();
  EXPECT_FALSE(green(tileColor(0)));
  EXPECT_EQ(mark(), "circle");
  EXPECT_EQ(tileCount(0), "0");
  EXPECT_TRUE(cart->cartItems.empty());
}

TEST_F(CartTest, ItemsNeedTheBasketFirstAndTheBasketHoldsFifteen) {
  // Asking for 20 keeps the list unfinished, so the limit of 15 is what ends the run.
  loadShopping({{1, 20}});
  auto& first = item(1, 1.f);
  // decide() returns true when it has dealt with the object itself, even if that only meant
  // refusing it. The item then stays on the shelf.
  EXPECT_TRUE(interaction->decide(first));
  EXPECT_TRUE(gm->BasketWarningText->gameObject().activeSelf());
  EXPECT_EQ(first.getComponent<ItemPicking>()->Status, ItemPicking::ItemStatus::OnShelf);
  EXPECT_TRUE(cart->Items.empty());

  // This object differs from the Carton at the end only in its name, yet it is taken as the
  // basket.
  auto& basket = engine.createObject("Basket");
  EXPECT_TRUE(interaction->decide(basket));
  EXPECT_TRUE(gm->basketPicked);
  EXPECT_FALSE(basket.activeSelf());
  EXPECT_TRUE(shownSelf(gm->PlayerBasket));
  EXPECT_EQ(instructionText(), "Add Mentioned Items In The Basket");

  for (int i = 0; i < 15; ++i) interaction->decide(item(1, 1.f));  // the 15th goes in: 14 were there
  EXPECT_EQ(cart->Items.size(), 15u);
  EXPECT_EQ(gm->gameStatus, game::GameStatus::GamePlaying);
  auto& last = item(1, 1.f);
  // With 15 already inside, the sixteenth is refused and the game is lost; the item keeps its
  // shelf status.
  interaction->decide(last);
  EXPECT_EQ(cart->Items.size(), 15u);
  EXPECT_EQ(gm->gameStatus, game::GameStatus::GameOver);
  EXPECT_EQ(last.getComponent<ItemPicking>()->Status, ItemPicking::ItemStatus::OnShelf);

  auto& plain = engine.createObject("Carton");  // the kit takes anything else into the hand
  EXPECT_FALSE(interaction->decide(plain));
}

}  // namespace
