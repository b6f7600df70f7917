/*
 * Decides what taking an object does in the store and what happens when the player takes or leaves
 * a seat. A store item, the basket or the broom is dealt with here, while anything else is left to
 * the interaction manager, whose picked-up event then records the held object. Items taken from
 * the shelves join the cart's list, and the checkout seat later empties that same list from the
 * front, one item per call. Both classes reach the level through shared instances and test each
 * for null, since a scene may lack some of them.
 */
#include "store/interaction.h"

#include "ads/mob_ads_network.h"
#include "base/progress.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "store/cart.h"
#include "store/checkout.h"
#include "store/customers.h"
#include "store/cleaning.h"
#include "store/common.h"
#include "store/items.h"
#include "store/levels.h"
#include "store/stock.h"

namespace game {

using store::gm;

namespace {

// An object without a rigid body is left as it is.
void setBody(ct::GameObject& obj, ct::CollisionDetection mode, bool kinematic) {
  if (auto* rb = obj.getComponent<ct::Rigidbody>()) {
    rb->collisionDetection = mode;
    rb->isKinematic = kinematic;
  }
}

// A layer belongs to one object only, so the children are walked too; otherwise parts of a model
// would keep their old layer.
void setLayerTree(ct::GameObject& o, int layer) {
  o.setLayer(layer);
  for (auto& c : o.children()) setLayerTree(*c, layer);
}

}  // namespace

// ---------------------------------------------------------------- taking objects

void StoreInteraction::onCreate() {
  instance = this;
  if (auto* m = im()) {
    ct::Ref<StoreInteraction> self(this);
    // Both handlers test their Ref before using it. With an empty one the decision answers false,
    // which leaves the object to the kit.
    m->onPickUpDecision = [self](ct::GameObject& obj) { return self && self->decide(obj); };
    m->onPickedUp.addListener(*this, [self](ct::GameObject& go) {
      if (self) self->pickedUp(go);
    });
  }
}

void StoreInteraction::update() {
  auto* g = gm();
  auto* m = im();
  if (!g || !g->InteractionButton || !m) return;
  const bool on = m->currentHit() != nullptr;
  // The state is compared first so that setActive runs only on a change, not on every frame.
  if (g->InteractionButton->activeSelf() != on) g->InteractionButton->setActive(on);
}

ct::InteractionManager* StoreInteraction::im() const {
  return manager ? manager.get() : getComponent<ct::InteractionManager>();
}

// True means "claimed", not "taken": an item touched before the basket is picked up only brings
// the warning, yet the kit must still keep it out of the hand. An object with ItemPicking is
// treated as an item even if it is also named or tagged as basket or broom.
bool StoreInteraction::decide(ct::GameObject& obj) {
  auto* item = obj.getComponent<ItemPicking>();
  const bool basket = obj.name() == "Basket";
  const bool broom = obj.compareTag("Broom");
  if (!item && !basket && !broom) return false;
  auto* g = gm();
  if (!g) return true;
  if (item) {
    if (!g->basketPicked) {
      g->ShowBasketWarning();
    } else {
      auto* cart = CartManager::instance.get();
      // The size is read before the item is added. With 14 items in the cart the fifteenth still
      // goes in; reaching for one more at 15 fails the level.
      if (cart && cart->Items.size() >= kBasketCapacity) g->OnLevelFail();
      else MoveObjectToBasket(obj);
    }
    return true;
  }
  if (basket) BasketPicked(obj);
  else BroomPicked(obj);
  return true;
}

void StoreInteraction::BasketPicked(ct::GameObject& obj) {
  auto* g = gm();
  if (!g) return;
  obj.setActive(false);
  ct::setShown(g->PlayerBasket, true);
  // This flag opens the item branch of decide; until it is set, items only trigger the warning.
  g->basketPicked = true;
  store::showAll(g->PickableBaskets, false);
  store::instruction(g->LevelNumber > 0 ? "Add Mentioned Items In The Basket" : "Add Any Item Into The Basket");
  if (auto* lc = LevelController::instance.get()) {
    for (auto& r : lc->Racks)
      if (r) ct::Outline::add(*r);
    lc->CloseMarketDoors();
  }
}

void StoreInteraction::BroomPicked(ct::GameObject& obj) {
  auto* g = gm();
  if (!g) return;
  obj.setActive(false);
  ct::setShown(g->Broom, true);
  store::instruction("Clean The Garbage Using Broom");
  if (auto* c = Cleaning::instance.get()) c->ActivateParticles();
}

// Status picks the route: a shelf item flies to the basket and joins the cart, one already picked
// goes to the hand. At the counter or during scanning only the body settings change.
void StoreInteraction::MoveObjectToBasket(ct::GameObject& obj) {
  auto* item = obj.getComponent<ItemPicking>();
  if (!item) return;
  setBody(obj, ct::CollisionDetection::Continuous, false);
  switch (item->Status) {
    case ItemPicking::ItemStatus::OnShelf: {
      if (auto* p = obj.getComponent<ct::PickUpObject>()) p->gameObject().removeComponent(*p);
      if (BasketTransform) ct::tween::moveTo(obj, BasketTransform->transform().position(), 0.3f).setEase(ct::Ease::InSine);
      if (Basket) obj.setParent(Basket.get(), true);
      item->Status = ItemPicking::ItemStatus::IsPicked;
      if (auto* cart = CartManager::instance.get()) {
        cart->AddItemToCart(obj);
        // Appending keeps the list in picking order, so the checkout brings out the first item
        // taken first.
        cart->Items.emplace_back(&obj);
      }
      break;
    }
    case ItemPicking::ItemStatus::IsPicked: moveObjectToPlayersHand(obj); break;
    default: break;
  }
}

void StoreInteraction::PlaceItems(ct::GameObject& obj) {
  if (auto* p = obj.getComponent<Placement>()) p->StartPlacingItems();
}

void StoreInteraction::moveObjectToPlayersHand(ct::GameObject& go) {
  // Reverses the non-kinematic setting made in MoveObjectToBasket, so that forces and gravity do
  // not move the object while it is held.
  setBody(go, ct::CollisionDetection::Discrete, true);
  if (auto* m = im()) m->moveObjectToHand(go);  // the additions follow in pickedUp
}

void StoreInteraction::pickedUp(ct::GameObject& go) {
  auto* g = gm();
  if (!g) return;
  g->CurrentHeldObject = &go;
  // The rack line is the store's; in the shelter the level's own step says what the thing is for.
  if (progress::career() == static_cast<int>(Career::Store)) store::instruction("Place Items In Their Rack");
  setLayerTree(go, 17);
}

// ---------------------------------------------------------------- seats

void StoreSeat::SwitchToCashier() {
  // Turns the shopper into the cashier. All three instances are needed, and the check comes before
  // the first change so that a missing one cannot leave the switch half done.
  auto* g = gm();
  auto* lc = LevelController::instance.get();
  auto* cart = CartManager::instance.get();
  if (!g || !lc || !cart) return;
  ct::setShown(lc->CounterCube, true);
  // The pick is used as an index, so an empty list must be skipped.
  if (!CustomerCharacters.empty()) {
    const size_t pick = static_cast<size_t>(ct::Random::range(0, static_cast<int>(CustomerCharacters.size())));
    ct::setShown(CustomerCharacters[pick], true);
  }
  if (g->PlayerBasket && BasketPosition) {
    // The basket leaves its parent before it is placed, so it stays on the counter instead of
    // moving along with the player's rig.
    g->PlayerBasket->setParent(nullptr, true);
    g->PlayerBasket->transform().setPosition(BasketPosition->transform().position());
    g->PlayerBasket->transform().setRotation(BasketPosition->transform().rotation());
  }
  ct::setShown(Cashier, false);
  if (cart->CashCounter) ct::Outline::remove(*cart->CashCounter);
  ct::setShown(cart->CashCounterArrowIndication, false);
  store::showAll(UIToDisable, false);
  // Must run before ItemOutOfTheBasket, which takes the first item off the list; run afterwards,
  // this loop would miss that item and leave its body unchanged.
  for (auto& o : cart->Items)
    if (o) {
      if (auto* ip = o->getComponent<ItemPicking>()) ip->Status = ItemPicking::ItemStatus::AtCounter;
      setBody(*o, ct::CollisionDetection::Continuous, false);
    }
  ItemOutOfTheBasket();
  ct::setShown(lc->TopGridPanel, false);
  for (auto& r : lc->Racks)
    if (r) ct::Outline::remove(*r);
  store::instruction("Tap Items One By One To Calculate The Bill");
  if (auto* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
}

// Brings one item forward per call, and the call that finds the list empty moves on to payment.
// With three items, calls one to three present them and the fourth starts the card machine.
void StoreSeat::ItemOutOfTheBasket() {
  auto* g = gm();
  auto* cart = CartManager::instance.get();
  if (!g || !cart) return;
  if (!cart->Items.empty()) {
    for (auto& o : cart->Items)
      if (o) o->setLayer(0);
    if (g->PlayerBasket)
      for (size_t i : {size_t(1), size_t(2)})
        if (auto* c = g->PlayerBasket->child(i)) c->setLayer(0);
    // Copied before the erase, which destroys the list's own element; a reference to the front
    // would dangle.
    ct::Ref<ct::GameObject> first = cart->Items.front();
    cart->Items.erase(cart->Items.begin());
    if (first) {
      if (auto* ip = first->getComponent<ItemPicking>()) ip->Status = ItemPicking::ItemStatus::BeingScanned;
      ct::Outline::add(*first);
      // Without an ItemPosition the item moves to where it already is, so the tween still
      // completes and the tap hint still appears.
      const ct::Vec3 to = ItemPosition ? ItemPosition->transform().position() : first->transform().position();
      ct::Ref<ct::GameObject> tap = g->TapItemIndication;
      ct::tween::moveTo(*first, to, 0.5f).onComplete([tap] { ct::setShown(tap, true); });
    }
    return;
  }
  ct::log::line("All Items Scanned");
  if (auto* cc = CashCounterManager::instance.get()) cc->CardMachinePickup();
  store::instruction("Enter The Correct Total Amount And Press OK.");
  ct::setShown(g->TapItemIndication, false);
}

void StoreSeat::SitOnLaptop() {
  auto* g = gm();
  if (!g) return;
  ct::setShown(g->LaptopPanel, true);
  store::enableControllerCanvas(false);
  store::showHud(false);
}

// Gives back the controls and HUD that SitOnLaptop took away, then uses the level number and what
// was bought to choose the next step. Where the laptop has done its job, its dock is hidden as
// well.
void StoreSeat::Undocked() {
  auto* g = gm();
  if (!g) return;
  ct::setShown(g->LaptopPanel, false);
  store::enableControllerCanvas(true);
  store::showHud(true);
  auto* m = ManagerModeLevelController::instance.get();
  auto* r = RefillingRacks::instance.get();
  const int l = g->LevelNumber;
  if (l == 2 && m) {
    if (m->RackPurchased) {
      m->PlayCutScene();
      ct::setShown(g->LaptopDock, false);
    } else if (!m->ItemPurchased) {
      g->AnimateInstructionText();
    }
  } else if (l == 3 && m) {
    if (m->ItemPurchased) {
      m->ItemRackPurchased();
      ct::setShown(g->LaptopDock, false);
    } else {
      g->AnimateInstructionText();
    }
  } else if (l >= 5 && l <= 7 && m) {
    // Three outcomes for levels 5 to 7: rack and item together finish the shopping, a rack alone
    // plays its placement scene but keeps the laptop available, and anything less repeats the
    // instruction.
    if (m->RackPurchased && m->ItemPurchased) {
      m->RackAndItemPurchased();
      ct::setShown(g->LaptopDock, false);
    } else if (m->RackPurchased) {
      m->PlayRackPlacementCutScene();
    } else {
      g->AnimateInstructionText();
    }
  } else if (l == 15 && r) {
    const int n = r->boughtPrefix();
    // The count becomes an index: after three purchases the carton at index 2 is looked up. With
    // none bought there is no carton.
    auto* c = n >= 1 ? r->carton(n - 1) : nullptr;
    // A visit without a purchase neither re-delivers the last carton nor drops the laptop marker.
    if (c && !c->activeSelf()) {
      c->setActive(true);
      ct::setShown(r->LaptopIndication, false);
      store::instruction("Pick Up The Delivered Items");
    }
  }
}

void StoreSeat::ManagerSitOnCounter() {
  auto* g = gm();
  if (!g) return;
  if (auto* mc = ManagerModeCounterManager::instance.get()) mc->ManagerAtCounter = true;
  store::instruction("Calculate Customer Bill");
  // The tap hint appears only if a customer is already waiting at the till.
  if (auto* t = CashCounterTrigger::instance.get(); t && t->customer) ct::setShown(g->TapItemIndication, true);
  if (g->LevelNumber == 4) {
    ct::setShown(g->LeaveCheckoutButton, true);
    if (auto* d = DealingCustomers::instance.get()) store::showAll(d->ControlsToDeactivate, false);
  }
}

void StoreSeat::UndockedFromManagerCounter() {
  auto* g = gm();
  if (!g) return;
  ct::setShown(g->LeaveCheckoutButton, false);
  store::instruction("Calculate Customer's Bill");
  ct::setShown(g->TapItemIndication, false);
  if (auto* mc = ManagerModeCounterManager::instance.get()) mc->ManagerAtCounter = false;
  // Sitting down hides these controls on level 4 only, but getting up shows them on every level.
  if (auto* d = DealingCustomers::instance.get()) store::showAll(d->ControlsToDeactivate, true);
}

}  // namespace game
