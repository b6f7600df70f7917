/*
 * Carries goods from carton to rack to bin, and runs the level that repeats this for four
 * products. Placement moves the held carton's items onto its positions, marks the carton empty and
 * prepares the bin. TrashBin accepts only such a carton, shrinks it away and then completes the
 * level or, on level 15, calls RefillingRacks::RefillStep for the next purchase. The steps are
 * tied together by the gameplay manager's CurrentHeldObject, the carton's isEmpty and the four
 * purchase flags.
 */
#include "store/stock.h"

#include "shell/world_sounds.h"

#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "store/common.h"
#include "store/laptop.h"
#include "store/levels.h"

namespace game {

using store::gm;
using store::levelNumber;

// ---------------------------------------------------------------- cartons

void ItemsCarton::onCreate() { instance = this; }

void ItemsCarton::refs(ct::SceneRefs& c) {
  c.require("RackPlacement", RackPlacement);
  c.requireAll("Items", Items);
}

// The carton keeps its state in its children: child 0 is the closed look and child 1 the open one.
// Reordering them in the scene would break this test as well as Opened and Closed.
bool ItemsCarton::isOpen() const {
  auto* open = gameObject().child(1);
  return open && open->activeSelf();
}

void ItemsCarton::Opened() {
  game::playAt(gameObject(), "Carton");
  if (auto* o = gameObject().child(1)) o->setActive(true);
  if (auto* c = gameObject().child(0)) c->setActive(false);
  ct::setShown(RackPlacement, true);
  // A carton opened again after its items were placed points to the bin instead of the rack.
  // Without a Placement on the spot, the text is the one for placing.
  auto* spot = RackPlacement ? RackPlacement->getComponent<Placement>() : nullptr;
  store::instruction(spot && spot->ItemsPlaced ? "Dispose Empty Box In The Trash Bin" : "Place Items In Rack", false);
}

void ItemsCarton::Closed() {
  game::playAt(gameObject(), "Carton");
  if (auto* o = gameObject().child(1)) o->setActive(false);
  if (auto* c = gameObject().child(0)) c->setActive(true);
  store::instruction("Pick Up The Items Box", false);
}

// ---------------------------------------------------------------- the placement spot

void Placement::refs(ct::SceneRefs& c) { c.requireAll("Positions", Positions); }

void Placement::StartPlacingItems() {
  auto* g = gm();
  // The carton is whatever the player holds at this moment; holding nothing, or something that is
  // not a carton, ends in the warning.
  ItemsCarton* carton = g && g->CurrentHeldObject ? g->CurrentHeldObject->getComponent<ItemsCarton>() : nullptr;
  if (!carton) {
    if (g) g->ShowPickItemsWarning();
    return;
  }
  placing_ = startRoutine(placeItems(carton));
  store::scaleMovementButtons(0.f);
  store::enableControllerCanvas(false);
  // Keeps the spot from being used a second time while the items are still being placed.
  if (auto* c = getComponent<ct::Collider>()) c->setEnabled(false);
  ct::setShown(PlacementIndication, false);
  // Hides only the look, through the separate Mesh object or else this object's own renderer. The
  // object itself stays active while its routine runs.
  if (Mesh) Mesh->setActive(false);
  else if (auto* r = getComponent<ct::MeshRenderer>()) r->setEnabled(false);
}

// Places one item per kItemInterval. The carton is held as a Ref and checked again after the
// waits, since it may be gone by then.
ct::Routine Placement::placeItems(ct::Ref<ItemsCarton> carton) {
  // The carton's own list, taken now: it is the hand's carton at the moment of use.
  const std::vector<ct::Ref<ct::GameObject>> items = carton ? carton->Items : std::vector<ct::Ref<ct::GameObject>>{};
  for (size_t i = 0; i < items.size(); ++i) {
    ct::GameObject* item = items[i].get();
    // An item beyond the last position has no slot: with 6 items and 4 positions, the last two
    // stay where they are but still take their sound and interval.
    ct::GameObject* slot = i < Positions.size() ? Positions[i].get() : nullptr;
    if (item && slot) {
      // Parenting to the slot is what lets the pass over Positions below find the item as the
      // slot's first child.
      item->setParent(slot, true);
      ct::tween::moveTo(*item, slot->transform().position(), kFlightSeconds);
      item->transform().setRotation(slot->transform().rotation());
    }
    store::playSound(&SoundsManager::ItemsPlacementSound);
    co_await ct::seconds(kItemInterval);
  }
  // Set only after the last interval; ItemsCarton::Opened reads it to choose its instruction.
  ItemsPlaced = true;
  for (auto& s : Positions)
    if (s && s->child(0)) Items.emplace_back(s->child(0));
  // Without this mark TrashBin::DisposeCarton refuses the carton.
  if (carton) carton->isEmpty = true;

  auto* g = gm();
  ct::GameObject* bin = g ? g->TrashBin.get() : nullptr;
  // The outline doubles as the mark of a bin already waiting for a carton. DisposeCarton removes
  // it, so the next carton prepares the bin again.
  if (bin && !ct::Outline::has(*bin)) {
    if (auto* c = bin->getComponent<ct::Collider>()) c->setEnabled(true);
    ct::Outline::add(*bin);
    store::instruction("Dispose The Empty Carton In Trash Bin Outside", false);
    store::enableControllerCanvas(true);
    store::scaleMovementButtons(1.f);
  }
  const int l = levelNumber();
  if (l == 3 || (l >= 5 && l <= 7)) {
    // Has to follow the bin step, which gives the controls back: the cutscene then hides them
    // again.
    if (auto* m = ManagerModeLevelController::instance.get()) m->PlayCutScene();
  } else if (l == 15) {
    // Counts unloaded cartons for the total that RefillStep compares with 4.
    if (auto* r = RefillingRacks::instance.get()) r->ItemsPlaced += 1;
  }
}

// ---------------------------------------------------------------- the trash bin

void TrashBin::DisposeCarton() {
  auto* g = gm();
  if (!g) return;
  ct::GameObject* c = g->CurrentHeldObject.get();
  auto* carton = c ? c->getComponent<ItemsCarton>() : nullptr;
  // Three cases are refused: empty hands, an object that is not a carton, and a carton still
  // holding items. The first gets its own text and the other two share one.
  if (!c || !carton || !carton->isEmpty) {
    // Something other than an unloaded carton is not thrown away either: only cartons go in.
    if (g->TrashBinWarningText) g->TrashBinWarningText->text = c ? "The Box is Not Empty" : "You Have Nothing To Dispose";
    g->ShowTrashBinWarning();
    return;
  }
  store::playSound(&SoundsManager::CartonDroppingIntoTrashSound);
  store::scaleMovementButtons(0.f);
  store::enableControllerCanvas(false);
  // The held object is recorded in two places, and both must let go before the carton moves. The
  // interaction manager is cleared only if it holds this very object.
  if (auto* im = ct::InteractionManager::instance.get())
    if (im->heldObject() == c) im->clearHeldObject();
  g->CurrentHeldObject.reset();
  ct::GameObject* anchor = BinTransform ? BinTransform.get() : &gameObject();
  c->setParent(anchor, true);
  ct::Outline::remove(gameObject());
  // The tweens finish later, when the bin or the carton may already be gone, so the callbacks hold
  // Refs and test them instead of using raw pointers.
  ct::Ref<TrashBin> self(this);
  ct::Ref<ct::GameObject> cartonRef(c);
  // The shrink starts only when the move has ended: 0.5 s of flight and 0.2 s of scaling, so
  // afterShrink comes about 0.7 s after the carton is let go.
  ct::tween::moveTo(*c, anchor->transform().position(), 0.5f).onComplete([self, cartonRef] {
    if (!self || !cartonRef) return;
    ct::log::line("Carton Moving");
    ct::tween::scaleTo(*cartonRef, 0.f, 0.2f).onComplete([self] {
      if (self) self->afterShrink();
    });
  });
}

void TrashBin::afterShrink() {
  ct::log::line("Carton Scale 0");
  ct::Outline::remove(gameObject());
  const int l = levelNumber();
  if (l == 3 || (l >= 5 && l <= 7)) {
    // One carton ends these levels, so the bin closes for good. Level 15 leaves the collider on,
    // because more cartons follow.
    if (auto* c = getComponent<ct::Collider>()) c->setEnabled(false);
    if (auto* g = gm()) g->OnLevelComplete();
  } else if (l == 15) {
    if (auto* r = RefillingRacks::instance.get()) r->RefillStep();
  }
}

// ---------------------------------------------------------------- the refill level

void RefillingRacks::refs(ct::SceneRefs& c) {
  c.require("LaptopIndication", LaptopIndication);
  c.require("CoffeeCarton", CoffeeCarton);
  c.require("PotatoesCarton", PotatoesCarton);
  c.require("ChickenCarton", ChickenCarton);
  c.require("EggsCarton", EggsCarton);
}

void RefillingRacks::start() {
  instance = this;
  store::instruction("Go To Your Laptop and Purchase Coffee");
}

// Pointers to the flags in buying order, so that markNextBought can write by index. The order must
// match boughtPrefix, kProductButtons and carton().
std::array<bool*, 4> RefillingRacks::flags() {
  return {&CoffeePurchased, &PotatoesPurchased, &ChickenPurchased, &EggsPurchased};
}

// Counts products bought in order from coffee on, or gives -1 if a later one is set after a gap.
// Coffee and potatoes give 2; coffee and chicken stop at 1, then find chicken set and give -1.
int RefillingRacks::boughtPrefix() const {
  const bool f[4] = {CoffeePurchased, PotatoesPurchased, ChickenPurchased, EggsPurchased};
  int n = 0;
  while (n < 4 && f[n]) ++n;
  for (int i = n; i < 4; ++i)
    if (f[i]) return -1;
  return n;
}

// Gives the index of the product to buy next. The count serves as the index because products are
// numbered from 0: after 2 purchases the next is 2, chicken. All four bought, or a gap, gives -1.
int RefillingRacks::nextProduct() const {
  const int n = boughtPrefix();
  return n >= 0 && n < 4 ? n : -1;
}

void RefillingRacks::markNextBought() {
  const int n = nextProduct();
  // With -1 no flag changes, so a call after the fourth purchase has no effect.
  if (n >= 0) *flags()[static_cast<size_t>(n)] = true;
}

ct::GameObject* RefillingRacks::carton(int product) const {
  switch (product) {
    case 0: return CoffeeCarton.get();
    case 1: return PotatoesCarton.get();
    case 2: return ChickenCarton.get();
    case 3: return EggsCarton.get();
    default: return nullptr;
  }
}

namespace {
// Opens the entry without touching its pulse.
void enableProduct(int button) {
  if (auto* lm = LaptopManager::instance.get()) LaptopManager::setEntry(lm->ProductsItemButtons, button, true, false);
}
}  // namespace

void RefillingRacks::EnableCoffeeButton() { enableProduct(kProductButtons[0]); }
void RefillingRacks::EnablePotatoesButton() { enableProduct(kProductButtons[1]); }
void RefillingRacks::EnableChickenButton() { enableProduct(kProductButtons[2]); }
void RefillingRacks::EnableEggsButton() { enableProduct(kProductButtons[3]); }

// Takes 1 to 3 only, as the value indexes the texts. Coffee, product 0, has a blank there because
// start() already asks for it.
void RefillingRacks::ask(int product) {
  static const char* const texts[] = {"", "Go To Your Laptop and Purchase Potatoes",
                                      "Go To Your Laptop and Purchase Chicken", "Go To Your Laptop and Purchase Eggs"};
  // More than a pointer for the player: LaptopManager::Clear offers the next product only while
  // this marker is active.
  ct::setShown(LaptopIndication, true);
  store::instruction(texts[product]);
  // The carton went into the bin with the controls hidden; the player must walk back to the laptop.
  store::restoreControls();
  enableProduct(kProductButtons[static_cast<size_t>(product)]);
}

void RefillingRacks::RefillStep() {
  // Called once a carton is in the bin, when the count of bought products is also the index of the
  // next one. After coffee it is 1, which asks for potatoes. With 0 or -1 nothing is asked.
  const int n = boughtPrefix();
  auto* g = gm();
  if (n == 1 || n == 2 || n == 3) {
    ask(n);
  } else if (n == 4) {
    store::instruction("Welldone!");
    if (g) g->OnLevelComplete();
  }
  if (ItemsPlaced == 4) {
    store::instruction("Welldone!");
    if (g) g->OnLevelComplete();
  }
}

void RefillingRacks::PlayCutScene() {
  static const int none = -1;
  const int n = boughtPrefix();
  // Offset by one, because the count already includes the product just bought: 1 plays the coffee
  // scene and 4 the eggs scene. A scene that is not set is skipped.
  ct::GameObject* scenes[] = {nullptr, CoffeePlacementCutScene.get(), PotatoesPlacementCutScene.get(),
                              ChickenPlacementCutScene.get(), EggsPlacementCutScene.get()};
  if (n <= 0 || n == none) return;
  if (auto* s = scenes[n]) s->setActive(true);
}

}  // namespace game
