/*
 * Runs the two checkout counters and the scanning between them. When an unbilled customer enters
 * the till's volume, arrived() makes them the current customer, sets the basket down and has
 * ItemOutOfTheBasket lay out the first item. A tap then bills that item through tapAt, slides it
 * away and calls ItemOutOfTheBasket again, so the tween callbacks drive the loop until the
 * customer's PickedItems is empty and the card machine comes up. An item's Status and a check for
 * a running tween keep it from being billed twice. The components find each other through their
 * static instance references, which are tested before use.
 */
#include "store/checkout.h"

#include "base/money.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "store/cart.h"
#include "store/common.h"
#include "store/customers.h"
#include "store/interaction.h"
#include "store/items.h"
#include "store/keypad.h"

namespace game {

using store::gm;

namespace {

// The running total goes through money::add and is shown through money::label, the same formatter
// that later gives the keypad its expected amount, so the bill and the expected entry read alike.
// A missing label doesn't stop the billing.
void addToBill(float& total, const ct::Ref<ct::TextLabel>& label, float price) {
  total = money::add(total, price);
  if (label) label->text = money::label(total);
}

// The machine rises to the player; the keypad takes input once it is there.
void raise(const ct::Ref<ct::GameObject>& machine, const ct::Ref<ct::GameObject>& pose) {
  if (!machine) return;
  if (auto* face = machine->child(0)) face->setActive(true);
  if (pose) {
    // Input is enabled in the completion callback, half a second later, while the rotation below
    // is applied at once. The keypad is looked up again inside the callback because it may have
    // changed by then.
    ct::tween::moveTo(*machine, pose->transform().position(), 0.5f).onComplete([] {
      if (auto* k = Keypad::instance.get()) k->EnableInput();
    });
    machine->transform().setRotation(pose->transform().rotation());
  } else if (auto* k = Keypad::instance.get()) {
    // With no pose there is no tween to wait for, so input has to be enabled here or it would stay
    // off.
    k->EnableInput();
  }
}

// Hides the machine's face and sends it back. It returns the running tween so that the caller can
// attach its follow-up, or null when there is no machine or no pose, in which case the caller must
// run the follow-up itself.
ct::Tween* lower(const ct::Ref<ct::GameObject>& machine, const ct::Ref<ct::GameObject>& pose) {
  if (!machine) return nullptr;
  if (auto* face = machine->child(0)) face->setActive(false);
  if (!pose) return nullptr;
  machine->transform().setRotation(pose->transform().rotation());
  return &ct::tween::moveTo(*machine, pose->transform().position(), 0.5f);
}

void setBody(ct::GameObject& o) {
  if (auto* rb = o.getComponent<ct::Rigidbody>()) rb->isKinematic = true;  // lies still on the counter
}

}  // namespace

// ---------------------------------------------------------------- the self-checkout

void CashCounterManager::ItemScanned(float price) { addToBill(Total, TotalTxt, price); }

void CashCounterManager::CardMachinePickup() {
  raise(CardMachine, CardMachinePickupPosition);
  if (TouchControlsCanvas)
    if (auto* c = TouchControlsCanvas->getComponent<ct::Canvas>()) c->setEnabled(false);
  ct::setShown(KeypadPanel, true);
  // The expected amount is stored as formatted text and not as a number, so it has to be taken
  // after the last scan.
  if (auto* k = Keypad::instance.get()) k->correctAmount = money::label(Total);
}

// The returned tween is ignored because nothing here waits for the machine to get back; the till's
// version below does wait.
void CashCounterManager::MachinePutBack() { lower(CardMachine, CardMachinePuBackPosition); }

void CashCounterManager::refs(ct::SceneRefs& c) {
  c.require("TotalTxt", TotalTxt);
  c.require("CardMachine", CardMachine);
  c.require("KeypadPanel", KeypadPanel);
}

// ---------------------------------------------------------------- the manager's till

void ManagerModeCounterManager::ItemScanned(float price) { addToBill(Total, TotalTxt, price); }

void ManagerModeCounterManager::CardMachinePickup() {
  raise(CardMachine, CardMachinePickupPosition);
  store::enableControllerCanvas(false);
  store::showInteractionHud(false);
  if (auto* k = Keypad::instance.get()) k->correctAmount = money::label(Total);
}

// The bill, the keypad and the player's controls are reset only once the machine is back down.
// Controls restored earlier would let the player move while it is still sinking.
void ManagerModeCounterManager::MachinePutBack() {
  ct::Ref<ManagerModeCounterManager> self(this);
  auto after = [self] {
    // This can run half a second after the call, so the till is tested again before it is touched.
    if (!self) return;
    if (auto* k = Keypad::instance.get()) k->Clear();
    self->Total = 0;
    if (self->TotalTxt) self->TotalTxt->text = money::label(0);  // money reads with two decimals everywhere
    store::enableControllerCanvas(true);
    store::showInteractionHud(true);
  };
  // lower() returns null when nothing moves; the reset then runs directly, otherwise the controls
  // would stay disabled.
  if (auto* t = lower(CardMachine, CardMachinePuBackPosition)) t->onComplete(after);
  else after();
}

// One step of the till's loop: it lays the front item on the counter, or raises the card machine
// when none is left. It is called on arrival and again after each scanned item has slid away, so
// three items take four calls, the fourth finding the list empty. A customer who picked nothing
// goes straight to payment.
void ManagerModeCounterManager::ItemOutOfTheBasket() {
  auto* trig = CashCounterTrigger::instance.get();
  CustomerAI* c = trig ? trig->customer.get() : nullptr;
  if (!c) return;
  auto* g = gm();
  if (c->PickedItems.empty()) {
    ct::log::line("All Items Scanned");
    CardMachinePickup();
    store::instruction("Enter The Correct Total Amount And Press OK.");
    if (g) ct::setShown(g->TapItemIndication, false);
    return;
  }
  for (auto& o : c->PickedItems)
    if (o) o->setLayer(0);
  ct::Ref<ct::GameObject> first = c->PickedItems.front();
  // An item that no longer exists is dropped and the step repeats. Each repeat shortens the list,
  // so the recursion ends at a live item or at the empty case above.
  if (!first) {
    c->PickedItems.erase(c->PickedItems.begin());
    ItemOutOfTheBasket();
    return;
  }
  // This status is what makes the item scannable. It is set before the item has landed, which is
  // why tapAt also refuses items that are still tweening.
  if (auto* ip = first->getComponent<ItemPicking>()) ip->Status = ItemPicking::ItemStatus::BeingScanned;
  ct::Outline::add(*first);
  setBody(*first);
  // Without a counter position the item's own position is the target, so the tween still completes
  // and its callback still takes the item off the list.
  const ct::Vec3 to = ItemsCounterPosition ? ItemsCounterPosition->transform().position() : first->transform().position();
  ct::Ref<ct::GameObject> anchor = ItemsCounterPosition;
  ct::Ref<CustomerAI> who(c);
  ct::Ref<ManagerModeCounterManager> self(this);
  // Out of the basket at its own size again.
  ct::tween::scaleTo(*first, first->transform().localScale() / RackTrigger::kInBasketScale, 0.5f);
  ct::tween::moveTo(*first, to, 0.5f).onComplete([first, anchor, who, self] {
    if (first && anchor) first->transform().setRotation(anchor->transform().rotation());
    // The item leaves PickedItems only on landing. Comparing it with the front first keeps the
    // callback from erasing a different item if the list changed during the move.
    if (who && !who->PickedItems.empty() && who->PickedItems.front() == first)
      who->PickedItems.erase(who->PickedItems.begin());
    // The tap hint appears only if the manager is at the counter when the item lands, since tapAt
    // ignores the till otherwise.
    if (self && self->ManagerAtCounter)
      if (auto* g2 = gm()) ct::setShown(g2->TapItemIndication, true);
  });
}

void ManagerModeCounterManager::refs(ct::SceneRefs& c) {
  c.require("TotalTxt", TotalTxt);
  c.require("CardMachine", CardMachine);
  c.require("ItemsCounterPosition", ItemsCounterPosition);
  c.require("ItemsScannedPosition", ItemsScannedPosition);
}

// ---------------------------------------------------------------- the arrival volume

void CashCounterTrigger::onTriggerEnter(ct::Collider& other) {
  auto& o = other.gameObject();
  static constexpr const char* kTags[] = {"Customer", "FruitCustomer", "FruitCustomer2", "FruitCustomer3",
                                          "FruitCustomer4"};
  bool counts = false;
  for (const char* t : kTags) counts = counts || o.compareTag(t);
  if (!counts) return;
  if (auto* c = o.getComponent<CustomerAI>()) arrived(*c);
}

void CashCounterTrigger::arrived(CustomerAI& c) {
  // A customer who has paid and walks out past the counter is no longer served here: the one at
  // the counter stays the till's customer.
  if (c.isBilled) return;
  // Must be set before ItemOutOfTheBasket runs below, because that method reads the customer back
  // from this trigger.
  customer = &c;
  c.isAtCounter = true;
  c.isAtRack = false;
  auto* mc = ManagerModeCounterManager::instance.get();
  if (c.CustomerBasket && mc && mc->CustomerBasketPosition) {
    // Detached so that the basket stays on the counter when its owner walks off. The picked items
    // are its children and move with it, so this has to come before the first one is tweened out.
    c.CustomerBasket->setParent(nullptr, true);
    c.CustomerBasket->transform().setPosition(mc->CustomerBasketPosition->transform().position());
    c.CustomerBasket->transform().setRotation(mc->CustomerBasketPosition->transform().rotation());
  }
  if (mc) mc->ItemOutOfTheBasket();
  istriggered = true;
  // The front of the queue is removed without comparing it with c, so customers must arrive in
  // queue order. The next releaseFront then shows the one behind.
  if (auto* d = DealingCustomers::instance.get(); d && !d->Customers.empty()) d->Customers.erase(d->Customers.begin());
  if (mc && mc->ManagerAtCounter) store::instruction("Tap Items To Calculate Bill", false);
  store::animateInstruction();
  if (c.animator) c.animator->setBool("IsWalking", false);
}

// The customer is passed by value, so the routine remembers who was at the counter at the time of
// the call even if the member changes during the wait.
void CashCounterTrigger::RemoveLastTriggeredCustomer() { startRoutine(forgetCustomer(customer)); }

ct::Routine CashCounterTrigger::forgetCustomer(ct::Ref<CustomerAI> served) {
  co_await ct::seconds(2);
  // The next customer may have reached the counter meanwhile: only the one who paid is let go.
  if (customer.get() == served.get()) customer.reset();
}

// ---------------------------------------------------------------- tapping to scan

void ItemsRemovalInteraction::update() {
  bool tap = ct::Input::getMouseButtonDown(0);
  ct::Vec2 at = ct::Input::mousePosition();
  // A touch replaces the mouse position only in the frame it begins, so holding or dragging a
  // finger doesn't scan again. Only the first touch counts.
  if (ct::Input::touchCount() > 0) {
    const ct::Touch t = ct::Input::getTouch(0);
    tap = tap || t.phase == ct::TouchPhase::Began;
    if (t.phase == ct::TouchPhase::Began) at = t.position;
  }
  if (tap) {
    tapAt(at);
    return;
  }
  // Seated, the interact key scans the item under the crosshair; elsewhere it stands the player up.
  if (ct::Bindings::down(ct::Action::Interact) && ct::DockSeat::occupied()) {
    const ct::Vec2 crosshair(ct::Screen::width() * 0.5f, ct::Screen::height() * 0.5f);
    // Tested before the key is swallowed: with nothing to scan, the press is left alone and can
    // still stand the player up.
    if (scannableAt(crosshair)) {
      if (auto* in = ct::Engine::current().findSystem<ct::InputSystem>()) {
        in->swallow(ct::Bindings::key(ct::Action::Interact));
        in->swallow(ct::Bindings::padButton(ct::Action::Interact));
      }
      tapAt(crosshair);
    }
  }
}

// Uses the same ray and item lookup as tapAt but changes nothing. It doesn't test for a tween, so
// a press on an item still sliding into place is swallowed without scanning it, and the player
// stays seated.
bool ItemsRemovalInteraction::scannableAt(ct::Vec2 point) const {
  auto* cam = ct::Camera::main();
  if (!cam) return false;
  ct::RaycastHit hit;
  if (!ct::Physics::raycast(cam->screenPointToRay(point, {ct::Screen::width(), ct::Screen::height()}), 50.f, hit, ~0u,
                            ct::QueryTriggers::Collide) ||
      !hit.collider)
    return false;
  ct::GameObject* obj = &hit.collider->gameObject();
  if (!obj->compareTag("Item")) return false;
  ItemPicking* ip = obj->getComponent<ItemPicking>();
  if (!ip && obj->parent()) ip = obj->parent()->getComponent<ItemPicking>();
  return ip && ip->Status == ItemPicking::ItemStatus::BeingScanned;
}

void ItemsRemovalInteraction::tapAt(ct::Vec2 point) {
  auto* cam = ct::Camera::main();
  if (!cam) return;
  const ct::Ray ray = cam->screenPointToRay(point, {ct::Screen::width(), ct::Screen::height()});
  ct::RaycastHit hit;
  if (!ct::Physics::raycast(ray, 50.f, hit, ~0u, ct::QueryTriggers::Collide) || !hit.collider) return;
  // The item's collider may sit on a child of the object that carries the item record.
  ct::GameObject* obj = &hit.collider->gameObject();
  // The tag is read from the object that was hit, so a child collider needs it too; only the item
  // record may sit one level up.
  if (!obj->compareTag("Item")) return;
  ItemPicking* ip = obj->getComponent<ItemPicking>();
  if (!ip && obj->parent()) ip = obj->parent()->getComponent<ItemPicking>();
  if (!ip) return;
  ct::GameObject& item = ip->gameObject();
  // Only an item laid out for scanning gets past this switch; the other states end the tap without
  // billing.
  switch (ip->Status) {
    case ItemPicking::ItemStatus::IsPicked: ct::log::line("Object Removed"); return;
    case ItemPicking::ItemStatus::OnShelf: ct::log::line("Item On Shelf"); return;
    case ItemPicking::ItemStatus::AtCounter: return;
    case ItemPicking::ItemStatus::BeingScanned: break;
  }
  ct::log::line("Item On Counter");
  auto* g = gm();
  const int level = store::levelNumber();
  ct::Ref<ct::GameObject> ref(&item);
  auto* cc = CashCounterManager::instance.get();
  auto* mc = ManagerModeCounterManager::instance.get();
  // Above index 7 the self-checkout; otherwise (and on the later queue days, which have no
  // self-checkout) the manager's till.
  if (level > 7 && cc) {
    if (ct::tween::isTweening(item)) return;  // still on its way onto the counter
    // Changed before the move starts, so a second tap is stopped by the switch above even while
    // the item is sliding away.
    ip->Status = ItemPicking::ItemStatus::AtCounter;  // one scan per item
    cc->ItemScanned(ip->Price);
    store::playSound(&SoundsManager::ItemsScanSound);
    if (g) ct::setShown(g->TapItemIndication, false);
    ct::Vec3 to = item.transform().position();
    ct::Ref<StoreSeat> seat;
    if (auto* ds = ct::DockSeat::instance.get()) seat = ds->getComponent<StoreSeat>();
    // Without a seat position the item stays where it is for the half second and is then hidden.
    if (seat && seat->ItemScannedPosition) to = seat->ItemScannedPosition->transform().position();
    ct::tween::moveTo(item, to, 0.5f).onComplete([ref, seat] {
      if (ref) ref->setActive(false);
      if (seat) seat->ItemOutOfTheBasket();
    });
  } else if (mc && mc->ManagerAtCounter) {
    if (ct::tween::isTweening(item)) return;
    ip->Status = ItemPicking::ItemStatus::AtCounter;
    mc->ItemScanned(ip->Price);
    if (g) ct::setShown(g->TapItemIndication, false);
    store::playSound(&SoundsManager::ItemsScanSound);
    ct::Ref<ManagerModeCounterManager> m(mc);
    const ct::Vec3 to = mc->ItemsScannedPosition ? mc->ItemsScannedPosition->transform().position()
                                                 : item.transform().position();
    // Closes the loop: the scanned item is hidden first, then the till lays out the next one or
    // asks for payment.
    ct::tween::moveTo(item, to, 0.5f).onComplete([ref, m] {
      if (ref) ref->setActive(false);
      if (m) m->ItemOutOfTheBasket();
    });
  }
}

}  // namespace game
