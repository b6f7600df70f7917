// The customers of the queue days, the counters' bill, the card machine's keypad and the spawner.
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/nav/nav.h"
#include "store/basket.h"
#include "store/checkout.h"
#include "store/customers.h"
#include "store/interaction.h"
#include "store/keypad.h"
#include "store_fixture.h"

namespace {

using game::CustomerAI;
using game::DealingCustomers;
using game::ItemPicking;
using game::Keypad;
using Status = game::ItemPicking::ItemStatus;

// A keypad with one button per character and an OK button, and both popups at scale 0.
Keypad& keypadOn(ct::GameObject& root) {
  auto& k = root.createChild("Keypad").addComponent<Keypad>();
  k.inputText = &root.createChild("KeypadDisplay").addComponent<ct::Text>();
  // The tests type through OnButtonPress(), so the digits without a button here can still be
  // entered.
  for (const char* c : {"0", "1", ".", "OK"}) k.KeypadButtons.emplace_back(&root.createChild(c).addComponent<ct::Button>());
  k.Successful = &root.createChild("Successful");
  k.InvalidAmount = &root.createChild("InvalidAmount");
  // A popup counts as hidden at scale 0. The tests follow its appearance and disappearance by
  // reading the scale.
  k.Successful->transform().setLocalScale(ct::Vec3(0.f));
  k.InvalidAmount->transform().setLocalScale(ct::Vec3(0.f));
  return k;
}

// The item keeps its default status, which the tests expect to be OnShelf until the till puts it
// on the counter.
ct::GameObject& shelfItem(ct::GameObject& parent, const std::string& name, float price) {
  auto& o = parent.createChild(name);
  o.setTag("Item");
  o.addComponent<ItemPicking>().Price = price;
  auto& c = o.addComponent<ct::BoxCollider>(ct::Vec3(0.3f));
  c.isTrigger = true;
  return o;
}

// Takes customers through a whole purchase: releaseFront() activates the one in front, take()
// fills the basket from the rack, arrived() starts the unloading, and scanning, typing and OK
// settle the bill. The tests call take() and arrived() themselves, so no customer has to walk
// anywhere.
class QueueTest : public StoreTest {
 protected:
  // A queue day: a rack of `stock` items, `customers` customers wanting `want` items each, the
  // till with its anchors, the keypad and the card machine.
  void loadQueue(int level, int customers, int want, int stock, std::vector<float> prices = {}) {
    load(level, [=, this](ct::Scene& s, ct::GameObject& root) {
      auto& rackObj = obj(root, "Rack");
      auto& pl = rackObj.addComponent<game::Placement>();
      for (int i = 0; i < stock; ++i) {
        // Item i costs prices[i]; items beyond the end of the list cost 1.
        auto& it = shelfItem(rackObj, "Item" + std::to_string(i), i < static_cast<int>(prices.size()) ? prices[i] : 1.f);
        // The same object is entered as the place and as the item on it, so both lists have one
        // entry per stock item.
        pl.Positions.emplace_back(&it);
        pl.Items.emplace_back(&it);
        allItems.emplace_back(&it);
      }
      rack = &pl;
      auto& rt = obj(root, "RackVolume").addComponent<game::RackTrigger>();
      rt.placement = &pl;
      rackTrigger = &rt;

      auto& mc = obj(root, "Till").addComponent<game::ManagerModeCounterManager>();
      mc.TotalTxt = &obj(root, "Bill").addComponent<ct::Text>();
      mc.CardMachine = &obj(root, "CardMachine");
      obj(*mc.CardMachine, "Raised", false);
      mc.CardMachinePickupPosition = &obj(root, "MachineUp");
      mc.CardMachinePuBackPosition = &obj(root, "MachineRest");
      mc.CustomerBasketPosition = &obj(root, "BasketSpot");
      mc.ItemsCounterPosition = &obj(root, "ItemSpot");
      mc.ItemsCounterPosition->transform().setPosition({5, 0, 0});
      mc.ItemsScannedPosition = &obj(root, "ScannedSpot");
      mc.ItemsScannedPosition->transform().setPosition({6, 0, 0});
      // The manager's view of the counter, and the taps on it.
      auto& eye = obj(root, "TillView");
      eye.setTag("MainCamera");
      // The view stands three units in front of the counter spot at {5, 0, 0}, so an item lying
      // there is straight ahead and can be tapped. The scanned spot is one unit to the side.
      eye.transform().setPosition({5, 0, -3});
      camera = &eye.addComponent<ct::Camera>();
      taps = &obj(root, "Taps").addComponent<game::ItemsRemovalInteraction>();
      till = &mc;
      auto& arrival = obj(root, "Arrival");
      // The arrival volume starts switched off, so finding it enabled later shows that a customer
      // heading for the counter turned it on.
      arrival.addComponent<ct::BoxCollider>(ct::Vec3(1.f)).setEnabled(false);
      trigger = &arrival.addComponent<game::CashCounterTrigger>();
      keypad = &keypadOn(root);

      auto& dc = obj(root, "Queue").addComponent<DealingCustomers>();
      dc.CustomersToDeal = customers;
      dc.CounterTrigger = &arrival;
      // Starts hidden, so that seeing it shown proves the queue's set-up ran for this level.
      dc.CustomerCounter = &obj(root, "Served", false);
      dc.ServedCustomersText = &obj(root, "ServedText").addComponent<ct::Text>();
      dc.TotalCustomersText = &obj(root, "TotalText").addComponent<ct::Text>();
      for (int i = 0; i < customers; ++i) {
        // Customers wait inactive, and an active one has therefore been released by the queue or
        // by the test itself.
        auto& c = obj(root, "Customer" + std::to_string(i), false);
        // The rack serves this tag; passers-by tagged "Customer" are ignored.
        c.setTag("FruitCustomer");
        auto& ai = c.addComponent<CustomerAI>();
        ai.ItemsQuantityToPick = want;
        ai.rackPosition = &rackObj;
        ai.counterPosition = &arrival;
        ai.exitPosition = &obj(root, "Exit" + std::to_string(i));
        ai.CustomerBasket = &obj(c, "Basket");
        ai.PickedItemsPosition = &obj(*ai.CustomerBasket, "Inside");
        ai.ShoppingBag = &obj(c, "Bag", false);
        // The queue's own list shrinks as customers are served, while people keeps each of them at
        // a fixed index for the tests.
        dc.Customers.emplace_back(&c);
        people.emplace_back(&ai);
      }
      queue = &dc;
      (void)s;
    });
  }
  // The manager at the till serves the customer in front: every item scanned, the bill typed.
  void serve(CustomerAI& c, const std::string& typed) {
    trigger->arrived(c);
    seconds(0.6);  // the first item comes onto the counter
    // Each pass taps one item away and waits long enough for the next to be laid down. With a
    // shorter wait the counter could look empty between two items, and the bill would be typed too
    // early.
    while (auto* item = onCounter()) {
      // The item's world position is projected to the screen, so the scan goes through the same
      // tap handling as a player's touch.
      const ct::Vec3 p = camera->worldToScreenPoint(item->transform().position(),
                                                    {ct::Screen::width(), ct::Screen::height()});
      taps->tapAt({p.x, p.y});
      seconds(1.2);
    }
    seconds(0.6);  // the machine rises
    type(typed);
    keypad->EnterAmount();
    seconds(1.5);  // the popup, the closing routine, the machine back down
  }
  // The item lying on the counter to be scanned, if any.
  ct::GameObject* onCounter() {
    // Entries may refer to destroyed items, hence the null check. Inactive items are passed over
    // because a scanned one is switched off once it has flown away.
    for (auto& o : allItems)
      if (o && o->activeSelf() && o->getComponent<ItemPicking>()->Status == Status::BeingScanned) return o.get();
    return nullptr;
  }
  void type(const std::string& s) {
    // One press per character, without OK; the caller confirms with EnterAmount().
    for (char c : s) keypad->OnButtonPress(std::string(1, c));
  }

  ct::Ref<game::Placement> rack;
  ct::Ref<game::RackTrigger> rackTrigger;
  ct::Ref<game::ManagerModeCounterManager> till;
  ct::Ref<game::CashCounterTrigger> trigger;
  ct::Ref<Keypad> keypad;
  ct::Ref<DealingCustomers> queue;
  std::vector<ct::Ref<CustomerAI>> people;
  // Holds the whole stock, including items that have left the rack's list, so onCounter() can
  // still find them.
  std::vector<ct::Ref<ct::GameObject>> allItems;
  ct::Ref<ct::Camera> camera;
  ct::Ref<game::ItemsRemovalInteraction> taps;
};

TEST_F(QueueTest, ARackOfFourSharedTwoTwoNoneAndEveryoneGoesToTheCounter) {
  // Four items for three customers wanting two each: the third finds the rack empty and must still
  // move on to the counter instead of waiting there.
  loadQueue(8, 3, 2, 4);
  for (auto& p : people) p->gameObject().setActive(true);
  // A copy, because take() removes entries from the rack's list and the checks below need the
  // original order.
  const std::vector<ct::Ref<ct::GameObject>> shelf = rack->Items;
  std::vector<size_t> took;
  for (auto& p : people) {
    rackTrigger->take(*p);
    took.push_back(p->PickedItems.size());
    EXPECT_TRUE(p->ItemsPicked);
    EXPECT_TRUE(p->isAtCounter);
    EXPECT_FALSE(p->isAtRack);
  }
  EXPECT_EQ(took, (std::vector<size_t>{2, 2, 0}));
  EXPECT_EQ(people[0]->PickedItems[0], shelf[0]);  // in list order, into the customer's basket
  EXPECT_EQ(people[1]->PickedItems[1], shelf[3]);
  EXPECT_EQ(shelf[2]->parent(), people[1]->CustomerBasket.get());
  EXPECT_EQ(shelf[0]->getComponent<ItemPicking>()->Status, Status::OnShelf);  // items keep their status
  EXPECT_TRUE(queue->CounterTrigger->getComponent<ct::Collider>()->enabled());
}

TEST_F(QueueTest, TakenItemsLieApartInTheBasketAndGetTheirSizeBackAtTheTill) {
  loadQueue(4, 1, 3, 3, {1.f, 1.f, 1.f});
  auto& c = *people[0];
  c.gameObject().setActive(true);
  // Moving the inside of the basket away from the origin makes sure the items are placed relative
  // to it and not to the world.
  c.PickedItemsPosition->transform().setPosition({1, 1, 1});
  rackTrigger->take(c);
  ASSERT_EQ(c.PickedItems.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.PickedItems[i]->transform().localScale().x, game::RackTrigger::kInBasketScale, 1e-4f);
    const ct::Vec3 off = c.PickedItems[i]->transform().position() - ct::Vec3(1, 1, 1);
    // Two limits work together: at most 0.15 from the middle along x keeps an item in the basket,
    // and more than 0.1 between any two keeps them from lying in one spot.
    EXPECT_LE(std::abs(off.x), 0.15f) << "inside the basket";
    for (size_t j = i + 1; j < 3; ++j)
      EXPECT_GT(glm::distance(c.PickedItems[i]->transform().position(), c.PickedItems[j]->transform().position()), 0.1f)
          << i << " and " << j << " overlap";
  }
  trigger->arrived(c);
  seconds(0.6);
  ASSERT_TRUE(onCounter());
  // The shrinking applies to the basket only; on the counter the item is back at scale 1.
  EXPECT_NEAR(onCounter()->transform().localScale().x, 1.f, 1e-3f);
}

TEST_F(QueueTest, ItemsGoneFromTheSceneAreNotCountedAndOtherTagsAreIgnored) {
  loadQueue(8, 1, 2, 3);
  // The rack's entry stays behind as an empty reference, which is why the list still has three
  // entries below.
  engine.destroyImmediate(*rack->Items[0]);
  auto& c = *people[0];
  c.gameObject().setActive(true);
  auto& stranger = obj(*levelRoot, "Stranger");
  stranger.setTag("Customer");
  auto& col = stranger.addComponent<ct::BoxCollider>(ct::Vec3(1.f));
  rackTrigger->onTriggerEnter(col);  // a passer-by: not this rack's customer
  EXPECT_EQ(rack->Items.size(), 3u);
  rackTrigger->take(c);
  // The customer wants two and gets the two that still exist. The dead entry is skipped without
  // using up one of the picks, and it leaves the list as well.
  ASSERT_EQ(c.PickedItems.size(), 2u);
  EXPECT_TRUE(c.PickedItems[0] && c.PickedItems[1]);
  EXPECT_TRUE(rack->Items.empty());
}

TEST_F(QueueTest, SetUpShowsTheServedCountOnQueueDaysOnly) {
  // Index 4 is a queue day and index 5, used in the next test, is not. The laptop's dock is hidden
  // on the first and shown on the second.
  loadQueue(4, 3, 1, 3);
  EXPECT_TRUE(shownSelf(queue->CustomerCounter));
  EXPECT_EQ(queue->ServedCustomersText->text, "0");
  EXPECT_EQ(queue->TotalCustomersText->text, "/ 3");
  EXPECT_EQ(instructionText(), "Open The Market");
  EXPECT_FALSE(shownSelf(gm->LaptopDock));
  EXPECT_TRUE(gm->OpenClose->getComponent<ct::Collider>()->enabled());
}

TEST_F(QueueTest, OnADayWithoutAQueueTheSetUpOnlyPublishes) {
  loadQueue(5, 3, 1, 3);
  // The instance is set even without a queue, so code that looks it up finds it on such days too.
  EXPECT_EQ(DealingCustomers::instance.get(), queue.get());
  EXPECT_FALSE(shownSelf(queue->CustomerCounter));
  EXPECT_EQ(queue->TotalCustomersText->text, "");
  EXPECT_TRUE(shownSelf(gm->LaptopDock));
}

TEST_F(QueueTest, ThreeCustomersPaidGreatJobAndCompletionThreeSecondsLaterNoFourth) {
  loadQueue(4, 4, 2, 8, {1.5f, 2.25f, 1.5f, 2.25f, 1.5f, 2.25f});
  // The target is one lower than the number of people waiting, so the day must end on the count
  // and not on an empty queue.
  queue->CustomersToDeal = 3;  // a fourth stands in the queue
  till->ManagerAtCounter = true;
  queue->releaseFront();
  for (int i = 0; i < 3; ++i) {
    auto& c = *people[static_cast<size_t>(i)];
    ASSERT_TRUE(c.gameObject().activeSelf()) << "customer " << i << " released";
    if (i + 1 < 3) {
      // The next customer is held back until the current one has paid.
      EXPECT_FALSE(people[static_cast<size_t>(i) + 1]->gameObject().activeSelf());
    }
    seconds(2.5);  // walking in takes longer than the till's 2 s hold on the last customer
    rackTrigger->take(c);
    // Each customer takes two neighbouring items from the rack, 1.50 and 2.25, so all three bills
    // come to 3.75.
    serve(c, "3.75");
    EXPECT_TRUE(c.isBilled);
    EXPECT_TRUE(shownSelf(c.ShoppingBag));
    EXPECT_EQ(queue->CustomersDealed, i + 1);
    EXPECT_EQ(queue->ServedCustomersText->text, std::to_string(i + 1));
    if (i < 2) {
      EXPECT_EQ(instructionText(), "Wait for Next Customer");
    }
  }
  // The win was noticed with the third payment, 0.75 s into serve()'s last 1.5 s.
  EXPECT_EQ(instructionText(), "Great Job!");
  // About 0.75 s have passed since the win. Two more seconds make 2.75, still short of the
  // three-second delay; another half second makes 3.25, and the level is complete.
  EXPECT_FALSE(completed());
  seconds(2.0);
  EXPECT_FALSE(completed());
  seconds(0.5);
  EXPECT_TRUE(completed());
  EXPECT_FALSE(people[3]->gameObject().activeSelf());
  // Served customers leave the queue's list, and only the fourth is left in it.
  EXPECT_EQ(queue->Customers.size(), 1u);
  // Level index 4 pays every bill into the store's money.
  EXPECT_FLOAT_EQ(moneyNow(), 650.f + 3 * 3.75f);
}

// A payment leaves the till holding its customer for two more seconds. When that time runs out, it
// may let go only of the one who paid, not of somebody who has arrived since.
TEST_F(QueueTest, TheNextCustomerReachingTheCounterWithinTwoSecondsOfAPaymentIsStillServed) {
  loadQueue(4, 2, 1, 2, {1.5f, 2.25f});
  till->ManagerAtCounter = true;
  queue->releaseFront();
  auto& first = *people[0];
  rackTrigger->take(first);
  serve(first, "1.50");
  ASSERT_TRUE(first.isBilled);
  auto& next = *people[1];
  ASSERT_TRUE(next.gameObject().activeSelf());
  rackTrigger->take(next);
  trigger->arrived(next);  // at the counter 1.5 s after the payment
  // An arrival of someone already billed must not displace the customer being served.
  trigger->arrived(first);  // the one who paid walks out past the counter
  // 1.5 s at the end of serve() plus this second make 2.5 s since the first payment, past the
  // two-second hold.
  seconds(1.0);            // the paid customer's 2 s are over
  EXPECT_EQ(trigger->customer.get(), &next) << "the till kept hold of the customer at its counter";
  seconds(0.6);
  ASSERT_NE(onCounter(), nullptr);
  const ct::Vec3 p = camera->worldToScreenPoint(onCounter()->transform().position(),
                                                {ct::Screen::width(), ct::Screen::height()});
  taps->tapAt({p.x, p.y});
  // Covers what serve() waits in two steps: 1.2 s for the scanned item and 0.6 s for the machine
  // to rise.
  seconds(1.8);
  type("2.25");
  keypad->EnterAmount();
  seconds(1.5);
  EXPECT_TRUE(next.isBilled);
  EXPECT_EQ(queue->CustomersDealed, 2);
  // With the 1.5 s before it, this is 4 s after the second payment, so the hold is over and nobody
  // has followed.
  seconds(2.5);
  EXPECT_FALSE(trigger->customer) << "and let go of it once it had paid";
}

TEST_F(QueueTest, OnOtherQueueDaysTheBillsPayNothing) {
  // Index 8 is a queue day as well, but its bills leave the store's money at 650.
  loadQueue(8, 1, 2, 2, {1.5f, 2.25f});
  till->ManagerAtCounter = true;
  queue->releaseFront();
  rackTrigger->take(*people[0]);
  serve(*people[0], "3.75");
  EXPECT_EQ(queue->CustomersDealed, 1);
  EXPECT_FLOAT_EQ(moneyNow(), 650.f);
  EXPECT_EQ(till->Total, 0.f);  // the machine back, the bill reset
  EXPECT_EQ(till->TotalTxt->text, "0.00");
}

TEST_F(QueueTest, ACustomerArrivingWhileTheTillIsEmptySetsDownAndWaits) {
  loadQueue(8, 1, 2, 2);
  // ManagerAtCounter is left unset here, which is what makes the till empty.
  queue->releaseFront();
  auto& c = *people[0];
  rackTrigger->take(c);
  // Set by hand, so that finding the same line afterwards shows the arrival did not replace it.
  gm->InstructionText->text = "Sit At The Cash Counter and Wait For Customers";
  trigger->arrived(c);
  seconds(0.6);
  // The basket no longer belongs to the customer: it has been set down and has no parent.
  EXPECT_EQ(c.CustomerBasket->parent(), nullptr);
  EXPECT_EQ(instructionText(), "Sit At The Cash Counter and Wait For Customers");
  // The customer took two items; one has moved to the counter, and the other waits in the basket
  // for its turn.
  EXPECT_EQ(c.PickedItems.size(), 1u);  // the first item is on the counter
  EXPECT_FALSE(shown(gm->TapItemIndication));
  EXPECT_FALSE(c.animator && c.animator->getBool("IsWalking"));
}

// ---------------------------------------------------------------- the keypad and the bill

class KeypadTest : public StoreTest {
 protected:
  // The checkout where the player is the one paying: a CashCounterManager with its own keypad
  // panel, and no queue, rack or customers. Tests feed it prices directly through ItemScanned().
  void loadCounter(int level) {
    load(level, [this](ct::Scene&, ct::GameObject& root) {
      auto& cc = obj(root, "Checkout").addComponent<game::CashCounterManager>();
      cc.TotalTxt = &obj(root, "Bill").addComponent<ct::Text>();
      cc.CardMachine = &obj(root, "CardMachine");
      // Has to be the machine's first child, since the tests read child(0) to see whether the
      // machine is up.
      obj(*cc.CardMachine, "Raised", false);
      cc.KeypadPanel = &obj(root, "KeypadPanel", false);
      cc.CardMachinePickupPosition = &obj(root, "MachineUp");
      cc.CardMachinePuBackPosition = &obj(root, "MachineRest");
      counter = &cc;
      keypad = &keypadOn(root);
    });
  }
  void type(const std::string& s) {
    for (char c : s) keypad->OnButtonPress(std::string(1, c));
  }
  ct::Color shownColor() const { return keypad->inputText->color; }
  ct::Ref<game::CashCounterManager> counter;
  ct::Ref<Keypad> keypad;
};

TEST_F(KeypadTest, BillShowsTwoDecimalsAndTheLengthOfTheBillTriggersTheCheck) {
  loadCounter(11);
  std::vector<std::string> shown;
  for (float p : {1.5f, 2.25f, 3.1f}) {
    counter->ItemScanned(p);
    shown.push_back(counter->TotalTxt->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1.50", "3.75", "6.85"}));
  EXPECT_FALSE(keypad->KeypadButtons[0]->interactable);  // input waits for the machine
  counter->CardMachinePickup();
  EXPECT_TRUE(counter->CardMachine->child(0)->activeSelf());
  // Input opens only after the machine has risen, and the amount to match is then the bill's text
  // with both decimals.
  seconds(0.6);
  EXPECT_TRUE(keypad->KeypadButtons[0]->interactable);
  EXPECT_EQ(keypad->correctAmount, "6.85");

  struct Case {
    std::string typed;
    bool checked, green;
  };
  // The bill "6.85" has four characters. "6.8" has three and is not judged, "6.85" matches and
  // turns green, and "6.86" is long enough but wrong and turns red.
  for (const Case& c : {Case{"6.8", false, false}, Case{"6.85", true, true}, Case{"6.86", true, false}}) {
    keypad->Clear();
    // The colour is put back by hand so that no row passes on the colour left by the row before.
    keypad->inputText->color = keypad->Neutral;
    type(c.typed);
    EXPECT_EQ(keypad->inputText->text, c.typed);
    const ct::Color want = !c.checked ? keypad->Neutral : c.green ? keypad->Correct : keypad->Wrong;
    EXPECT_EQ(shownColor().r, want.r) << c.typed;
    EXPECT_EQ(shownColor().g, want.g) << c.typed;
  }
  EXPECT_FALSE(completed());  // a right amount waits for OK
}

TEST_F(KeypadTest, ShortAmountAndOkIsInvalidClearsAndTurnsWhiteAgain) {
  loadCounter(11);
  counter->ItemScanned(6.85f);
  counter->CardMachinePickup();
  seconds(0.6);
  type("6.8");
  keypad->EnterAmount();
  EXPECT_EQ(shownColor().r, keypad->Wrong.r);
  // OK on a wrong amount discards the entry at once, while the red colour and the popup last a
  // little longer.
  EXPECT_EQ(keypad->typed(), "");
  EXPECT_EQ(keypad->inputText->text, "");
  // Halfway through, the popup is visible; after 0.6 s in all it is back at scale 0 and the text
  // is neutral again.
  seconds(0.3);
  EXPECT_GT(keypad->InvalidAmount->transform().localScale().x, 0.1f);
  seconds(0.3);
  EXPECT_EQ(shownColor().g, keypad->Neutral.g);
  EXPECT_EQ(keypad->InvalidAmount->transform().localScale().x, 0.f);
  // The total must survive a failed attempt, because the same bill is typed again right below.
  EXPECT_EQ(counter->Total, 6.85f);  // the bill stays
  type("6.85");
  keypad->EnterAmount();
  seconds(1.0);
  EXPECT_TRUE(completed());
  EXPECT_FALSE(shownSelf(counter->KeypadPanel));
  EXPECT_FLOAT_EQ(moneyNow(), 650.f);  // the shopper pays, the store's money does not move
}

TEST_F(KeypadTest, ASixthCharacterIsIgnored) {
  loadCounter(11);
  counter->ItemScanned(12.5f);
  counter->CardMachinePickup();
  seconds(0.6);
  // Six characters go in, and the entry stops at five. "12.50" is then as long as the bill and
  // matches it, so it is green.
  type("12.500");
  EXPECT_EQ(keypad->typed(), "12.50");
  EXPECT_EQ(shownColor().g, keypad->Correct.g);
}

TEST_F(KeypadTest, AnEntryLongerThanTheBillIsRedAndTheSameSumWithoutCentsSaysSo) {
  loadCounter(11);
  counter->ItemScanned(6.f);
  counter->CardMachinePickup();
  seconds(0.6);
  keypad->InvalidAmountText = &obj(*levelRoot, "InvalidText").addComponent<ct::Text>();
  type("6.00");
  EXPECT_EQ(shownColor().g, keypad->Correct.g);
  // The check is not limited to equal lengths: an entry that has grown past the bill is judged
  // too.
  type("0");  // "6.000" is not the bill: it must not stay green
  EXPECT_EQ(shownColor().r, keypad->Wrong.r);
  EXPECT_EQ(shownColor().g, keypad->Wrong.g);

  struct Case {
    std::string typed, line;
  };
  // "6", "6.0" and "6.000" have the right value in the wrong form and get the hint with the
  // expected text. A different value, a malformed number and an empty entry get the plain message.
  for (const Case& c : {Case{"6", "Type the cents too: 6.00"}, Case{"6.0", "Type the cents too: 6.00"},
                        Case{"6.000", "Type the cents too: 6.00"}, Case{"7", "Invalid Amount"},
                        Case{"6..0", "Invalid Amount"}, Case{"", "Invalid Amount"}}) {
    keypad->Clear();
    type(c.typed);
    keypad->EnterAmount();
    EXPECT_EQ(keypad->InvalidAmountText->text, c.line) << c.typed;
    // Lets the popup and the colour finish before the next row starts.
    seconds(0.6);
  }
  EXPECT_FALSE(completed());
}

TEST_F(KeypadTest, TheKeyboardTypesOnTheRaisedMachineOnly) {
  loadCounter(11);
  counter->ItemScanned(6.85f);
  auto& in = ct::InputSystem::get();
  // The key is fed as down for one frame and up for the next, so the same key twice in a row
  // counts as two presses.
  auto press = [&](ct::Key k) {
    in.feedKey(k, true);
    engine.tick(kDt);
    in.feedKey(k, false);
    engine.tick(kDt);
  };
  press(ct::Key::Num6);
  EXPECT_EQ(keypad->typed(), "") << "the machine is still down";
  counter->CardMachinePickup();
  seconds(0.6);
  for (ct::Key k : {ct::Key::Num6, ct::Key::Period, ct::Key::Num8, ct::Key::Num8}) press(k);
  EXPECT_EQ(keypad->typed(), "6.88");
  press(ct::Key::Backspace);
  EXPECT_EQ(keypad->typed(), "6.8");
  // Backspace leaves three characters against the bill's four, so the red of "6.88" goes back to
  // neutral.
  EXPECT_EQ(shownColor().g, keypad->Neutral.g) << "a shorter entry is not judged";
  press(ct::Key::Delete);
  EXPECT_EQ(keypad->typed(), "");
  // An emptied entry is displayed as "0", while typed() stays an empty string.
  EXPECT_EQ(keypad->inputText->text, "0");
  // The comma key enters a decimal point, so the entry matches the bill's "6.85".
  for (ct::Key k : {ct::Key::Num6, ct::Key::Comma, ct::Key::Num8, ct::Key::Num5}) press(k);
  EXPECT_EQ(keypad->typed(), "6.85");
  press(ct::Key::Enter);
  seconds(1.0);
  EXPECT_TRUE(completed());
}

TEST_F(KeypadTest, AnEmptyBasketGoesStraightToTheCardMachine) {
  loadCounter(11);
  auto& seat = obj(*levelRoot, "Seat").addComponent<game::StoreSeat>();
  gm->TapItemIndication = &obj(*levelRoot, "TapHint");
  // Nothing was scanned, so there is no item to tap: the machine comes up at once, the tap hint
  // goes away and the amount to type is "0.00".
  seat.ItemOutOfTheBasket();
  EXPECT_TRUE(counter->CardMachine->child(0)->activeSelf());
  EXPECT_EQ(instructionText(), "Enter The Correct Total Amount And Press OK.");
  EXPECT_FALSE(shownSelf(gm->TapItemIndication));
  EXPECT_EQ(keypad->correctAmount, "0.00");
}

TEST_F(KeypadTest, TappingScansTheItemOnTheCounterOnceAndNothingElse) {
  loadCounter(11);
  auto& camObj = obj(*levelRoot, "Camera");
  camObj.setTag("MainCamera");
  camObj.addComponent<ct::Camera>();
  auto& tap = obj(*levelRoot, "Taps").addComponent<game::ItemsRemovalInteraction>();
  auto& item = shelfItem(*levelRoot, "Chips", 3.f);
  item.transform().setPosition({0, 0, 3});  // straight ahead of the camera
  seconds(0.05);
  const ct::Vec3 p = camObj.getComponent<ct::Camera>()->worldToScreenPoint({0, 0, 3}, {ct::Screen::width(), ct::Screen::height()});
  const ct::Vec2 middle(p.x, p.y);
  tap.tapAt(middle);  // on the shelf: nothing
  EXPECT_EQ(counter->Total, 0.f);
  // The status decides whether a tap counts. The same tap on the same spot did nothing while the
  // item was on the shelf.
  item.getComponent<ItemPicking>()->Status = Status::BeingScanned;
  tap.tapAt(middle);
  tap.tapAt(middle);  // a second tap while it flies off counts for nothing
  // Two taps and still 3, not 6: the first one already ended the item's BeingScanned state.
  EXPECT_EQ(counter->Total, 3.f);
  seconds(0.6);
  EXPECT_FALSE(item.activeSelf());
}

// ---------------------------------------------------------------- the full basket

TEST_F(StoreTest, AFullBasketOffersToEmptyItOnce) {
  ct::Ref<game::BasketFullPrompt> prompt;
  load(11, [&](ct::Scene&, ct::GameObject& root) {
    root.addComponent<game::LevelController>();
    prompt = &root.addComponent<game::BasketFullPrompt>();
  });
  // The popup is attached after loading and starts hidden, so only the prompt can be what shows
  // it.
  gm->BasketFullWarningPopup = &obj(*levelRoot, "BasketFullPopup", false);
  // Fourteen items are one below the limit and must not bring up the popup; the fifteenth, added
  // below, does.
  for (int i = 0; i < 14; ++i) cart->Items.emplace_back(&obj(*levelRoot, "InBasket" + std::to_string(i)));
  seconds(0.05);
  EXPECT_FALSE(shownSelf(gm->BasketFullWarningPopup));
  cart->Items.emplace_back(&obj(*levelRoot, "Fifteenth"));
  seconds(0.05);
  EXPECT_TRUE(shownSelf(gm->BasketFullWarningPopup));
  // Declining leaves all fifteen items in the basket. The prompt must not come back half a second
  // later just because the basket is still full.
  gm->No_BasketFullPopup();
  seconds(0.5);
  EXPECT_FALSE(shownSelf(gm->BasketFullWarningPopup)) << "once per filling";
  gm->BasketFullWarningPopup->setActive(false);
  gm->Yes_BasketFullPopup();
  EXPECT_TRUE(cart->Items.empty());
  // Accepting clears the cart's list and also switches off the objects that were in it.
  EXPECT_FALSE(levelRoot->findChild("Fifteenth")->activeSelf());
}

// ---------------------------------------------------------------- passers-by

TEST_F(StoreTest, SpawnerMakesOneCustomerEveryFiveSecondsUpToTen) {
  ct::Ref<game::CustomerSpawner> spawner;
  load(10, [&](ct::Scene&, ct::GameObject& root) {
    // The template carries the "Customer" tag itself but is inactive; the count of 0 before the
    // first spawn shows that it is not included.
    auto& tmpl = obj(root, "PasserBy", false);
    tmpl.setTag("Customer");
    tmpl.addComponent<ct::NavAgent>();
    tmpl.addComponent<ct::Animator>();
    auto& sp = obj(root, "Spawner").addComponent<game::CustomerSpawner>();
    sp.customerTemplate = &tmpl;
    sp.waypoints = {&obj(root, "Waypoint")};
    spawner = &sp;
  });
  auto count = [&] { return engine.findAllWithTag("Customer").size(); };
  // The first customer comes after a full interval, not at the start: none at 4.9 s, one at 5.1 s
  // and two at 10.1 s.
  seconds(4.9);
  EXPECT_EQ(count(), 0u);
  seconds(0.2);
  EXPECT_EQ(count(), 1u);
  seconds(5.0);
  EXPECT_EQ(count(), 2u);
  // Twelve more intervals would bring the count to 14, so stopping at 10 shows the limit at work.
  seconds(5.0 * 12);
  EXPECT_EQ(count(), 10u);
  EXPECT_TRUE(ct::log::contains("IsWalking: false"));
}

}  // namespace
