/*
 * Finds what the player is looking at and carries out the interact action on it. Each late update
 * casts the view ray, stores the result as current target, outline and hint, and only then reads
 * input, so a key press acts on what was found that frame. With a full hand and no target, a press
 * puts down or tosses, and heldState_ keeps what must be restored on release. Completed actions
 * end in afterInteraction, which drops the target, ends the zoom and casts again. The HUD
 * functions at the end build and fill the prompt that showPrompt feeds.
 */
#include "platform/fpkit/fpkit.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {
// True for root itself as well as anything below it.
bool isUnder(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// World bounds of every collider of obj and its children; false when it has none.
bool boundsOf(GameObject& obj, phys::Aabb& out) {
  // The first box replaces out rather than merging with it, so whatever the caller left in out
  // does not widen the result.
  bool any = false;
  for (Collider* c : obj.getComponentsInChildren<Collider>(true)) {
    phys::Aabb b = c->worldShape().bounds();
    out = any ? out.merged(b) : b;
    any = true;
  }
  return any;
}
}  // namespace

// ---- set-up ----

void InteractionManager::onCreate() {
  if (!instance) instance = this;
  // What the crosshair offers comes before a HUD prompt's key (the seat a seated player sits on
  // does not: the prompt is what the seat is for).
  UISystem::get().worldTakesInteract = [](bool forHeldObject) {
    // Looked up through instance on each call instead of capturing this, so the callback follows
    // whichever manager is registered at that moment.
    InteractionManager* m = instance.get();
    if (!m || !m->isActiveAndEnabled()) return false;
    Interactable* c = m->currentHit();
    FirstPersonController* p = m->playerController();
    if (c && !(p && p->isDocked() && c == p->seat())) return true;
    // An object in the hand claims the key too, except when the caller asks on behalf of a prompt
    // that is itself for the held object.
    return m->heldObject() != nullptr && !forHeldObject;
  };
  if (!hud && buildHud) hud = &buildInteractionHud(gameObject());
}

void InteractionManager::onDisable() {
  // Takes our outline off the target; without it the object would stay highlighted while nothing
  // updates the view.
  setCurrent(nullptr);
  hint_.clear();
  // Ends a press under way, so re-enabling does not finish it as a put-down or toss.
  pressing_ = false;
  showPrompt();
}

FirstPersonController* InteractionManager::playerController() const {
  return player ? player.get() : FirstPersonController::instance.get();
}

TouchControls* InteractionManager::touchControls() const {
  if (FirstPersonController* p = playerController()) return p->controls();
  return TouchControls::instance.get();
}

bool InteractionManager::blocked() const {
  // The controller's test already covers the time scale, so the time check below serves only
  // scenes without a player.
  if (FirstPersonController* p = playerController()) return !p->acceptsInput();
  return Time::timeScale() <= 0;
}

// ---- rays ----

std::optional<Ray> InteractionManager::viewRay() const {
  // Goes through the controller's accessors, which build the camera rig if it is not there yet.
  // Without a player the main camera stands in.
  if (FirstPersonController* p = playerController()) return Ray{p->eyePosition(), p->lookDirection()};
  if (Camera* c = Camera::main()) return Ray{c->transform().position(), c->transform().forward()};
  return std::nullopt;
}

std::optional<Ray> InteractionManager::mouseRay() const {
  Camera* cam = nullptr;
  if (FirstPersonController* p = playerController()) cam = &p->camera();
  else cam = Camera::main();
  if (!cam) return std::nullopt;
  return cam->screenPointToRay(Input::mousePosition(), Screen::size());
}

bool InteractionManager::skipCollider(const Collider& c) const {
  // The eye sits within the player's own body and the held object hangs in front of it, so both
  // would otherwise block the ray before it reached the world.
  const GameObject* o = &c.gameObject();
  if (FirstPersonController* p = playerController())
    if (isUnder(o, &p->gameObject())) return true;
  if (GameObject* h = held_.get())
    if (isUnder(o, h)) return true;
  return false;
}

float InteractionManager::reach() const {
  if (GameObject* h = held_.get())
    if (auto* pk = h->getComponent<PickUpObject>()) return pk->interactionDistance;
  // An empty hand, or a held object without PickUpObject, uses the default distance of a fresh
  // Interactable, 2.5 m.
  return Interactable().interactionDistance;
}

bool PutDownZone::accepts(const GameObject& held) const {
  if (!isActiveAndEnabled()) return false;
  if (acceptTags.empty()) return true;
  return std::find(acceptTags.begin(), acceptTags.end(), held.tag()) != acceptTags.end();
}

// Walks the hits along the ray and stops at the first one that settles the matter: a usable
// target, an accepting zone in reach, or something solid. It relies on hits coming nearest first.
// An interactable that is unavailable, or not usable with a full hand, is treated like any other
// collider, so a held object can be set down on it.
InteractionManager::Aim InteractionManager::aim(const Ray& ray) const {
  Aim a;
  GameObject* heldObj = held_.get();
  const bool holding = heldObj != nullptr;
  const float handReach = reach();
  auto farther = [&](float d, const std::string& hint) {
    // Keeps only the first hint, which belongs to the nearest candidate. With farHintDistance at
    // 8, something at 5 m is announced and something at 9 m is not.
    if (a.farHint.empty() && d <= farHintDistance) a.farHint = hint;
  };
  const std::string putDownText = [&] {
    auto* pk = heldObj ? heldObj->getComponent<PickUpObject>() : nullptr;
    return pk ? pk->putDownHint : PickUpObject().putDownHint;
  }();
  for (const RaycastHit& h : Physics::raycastAll(ray, maxRayDistance, raycastMask, QueryTriggers::Collide)) {
    if (!h.collider || skipCollider(*h.collider)) continue;
    Interactable* it = h.collider->gameObject().getComponentInParent<Interactable>();
    if (it && it->available() && (!holding || it->usableWhileHolding)) {
      if (h.distance <= std::min(it->interactionDistance, maxRayDistance)) {
        a.target = it;
        return a;
      }
      // An object with a 2.5 m range hit at 4 m lands here: it is not a target, but its hint can
      // still be shown greyed.
      farther(h.distance, it->hint());
      // Out of its own range it still stands in the way of what lies behind it.
    } else if (h.collider->isTrigger) {
      if (holding)
        if (auto* z = h.collider->gameObject().getComponentInParent<PutDownZone>(); z && z->accepts(*heldObj)) {
          if (h.distance <= handReach) {
            a.zone = z;
            return a;
          }
          farther(h.distance, putDownText);
        }
      continue;  // volumes let the view through
    }
    // A plain surface out of reach says nothing: the floor far off is no place anyone meant.
    if (holding && !h.collider->isTrigger && h.distance <= handReach) {
      a.surface = true;
      a.surfaceHit = h;
    }
    return a;
  }
  return a;
}

std::optional<Vec3> InteractionManager::putBackSpotFor(const Ray& ray) const {
  GameObject* h = held_.get();
  auto* pk = h ? h->getComponent<PickUpObject>() : nullptr;
  if (!pk || !pk->putBackSpot) return std::nullopt;
  const Vec3 s = pk->putBackSpot->transform().position();
  // Distance along the ray to the point nearest the spot. Zero or less means the spot is behind
  // the eye; with a 2.5 m range and a 0.4 m snap radius, anything past 2.9 m is too far.
  const float t = glm::dot(s - ray.origin, ray.direction);
  if (t <= 0 || t > pk->interactionDistance + pk->putBackSnapRadius) return std::nullopt;
  // The sideways miss: how far the spot lies from the ray at its closest point.
  if (glm::length(s - ray.at(t)) > pk->putBackSnapRadius) return std::nullopt;
  return s;
}

// ---- highlight and prompt ----

void InteractionManager::setCurrent(Interactable* t) {
  // Compares objects, not components, so moving between two interactables on the same object
  // leaves the outline alone while current_ still changes.
  GameObject* obj = t ? &t->gameObject() : nullptr;
  if (highlighted_.get() != obj) {
    // Only take off an outline we put on; the game outlines objects for guidance too.
    if (GameObject* old = highlighted_.get(); old && outlineOurs_) Outline::remove(*old);
    highlighted_.reset(obj);
    outlineOurs_ = false;
    if (obj) {
      // Asked before adding, because afterwards the object has an outline in either case and
      // ownership could no longer be told.
      outlineOurs_ = !Outline::has(*obj);
      Outline::add(*obj);
    }
  }
  current_.reset(t);
}

void InteractionManager::showPrompt() {
  InteractionHud* h = hud.get();
  if (!h) return;
  const Key k = interactKey != Key::None ? interactKey : Bindings::key(Action::Interact);
  // Emptied when a gamepad was used last, so the prompt does not name a keyboard key to someone
  // holding a controller.
  h->keyName = Input::lastDevice() == InputDevice::Gamepad ? std::string() : std::string(ct::keyName(k));
  // Something counts as usable when there is a target or a full hand, since the button also puts
  // things down.
  h->showHint(hint_, current_ || held_, farHint_);
}

// Rebuilds target, zone and hint from scratch. The hint follows a fixed priority: the target's
// own, then the put-down text when the held object has a place to go, then the greyed text for
// what is out of reach, then nothing.
void InteractionManager::refreshHighlights() {
  if (!isActiveAndEnabled() || blocked()) {
    setCurrent(nullptr);
    hint_.clear();
    showPrompt();
    return;
  }
  FirstPersonController* p = playerController();
  std::string far;
  zone_.reset();
  if (p && p->isDocked()) {
    // No ray is cast while seated: the offer is the seat itself, whatever the crosshair rests on.
    setCurrent(p->seat());
  } else if (auto r = viewRay()) {
    Aim a = aim(*r);
    setCurrent(a.target);
    zone_ = a.zone;
    // Looked up only without a target, because a target takes the press before putting down is
    // considered.
    if (!a.target && held_) canPutDown_ = a.zone || a.surface || putBackSpotFor(*r).has_value();
    far = a.farHint;
  } else {
    setCurrent(nullptr);
  }
  farHint_ = false;
  if (Interactable* c = current_.get()) {
    hint_ = c->hint();
  } else if (GameObject* h = held_.get(); h && canPutDown_) {
    auto* pk = h->getComponent<PickUpObject>();
    hint_ = pk ? pk->putDownHint : PickUpObject().putDownHint;
  } else if (!far.empty()) {
    // Out of reach: said so, rather than nothing.
    hint_ = far + " - " + kMoveCloser;
    farHint_ = true;
  } else {
    hint_.clear();
  }
  // Valid for this one pass; left set, it could offer a put-down in a later pass that never
  // checked for a place.
  canPutDown_ = false;
  showPrompt();
}

void InteractionManager::clearCurrentInteractable() {
  setCurrent(nullptr);
  hint_.clear();
  showPrompt();
}

void InteractionManager::unZoom() {
  if (FirstPersonController* p = playerController()) p->unZoom();
}

void InteractionManager::resetSensitivity() {
  if (FirstPersonController* p = playerController()) p->resetSensitivity();
}

// The outline and hint go first because the interaction may have changed or disabled the target;
// the fresh cast comes last, so it uses the state the action left behind.
void InteractionManager::afterInteraction() {
  clearCurrentInteractable();
  unZoom();
  resetSensitivity();
  refreshHighlights();
}

// ---- actions ----

void InteractionManager::use(Interactable& t) {
  // The interaction runs game code that may remove this manager. The Ref is tested before touching
  // members again.
  Ref<InteractionManager> self(this);
  t.interact(*this);
  if (self) afterInteraction();
}

void InteractionManager::pickUp(PickUpObject& p) {
  if (held_) return;  // one object in the hand
  GameObject& obj = p.gameObject();
  if (pickUpDecision(obj)) return;  // the game took it over
  moveObjectToHand(obj);
}

void InteractionManager::moveObjectToHand(GameObject& obj) {
  FirstPersonController* p = playerController();
  if (!p) return;
  // Taking the same object twice would save its in-hand state, kinematic with trigger colliders,
  // as the state to restore.
  if (held_.get() == &obj) return;
  if (GameObject* prev = held_.get()) {
    // A second object pushed into a full hand: the first drops where it is.
    releaseHeld(*prev, true);
    held_.reset();
    // The hand is already empty when handlers run, so they do not see the dropped object as still
    // held.
    onPutDown.invoke(*prev);
  }
  heldState_ = Held{};
  // Parent, kinematic flag and trigger flags are saved before being changed; releaseHeld puts them
  // back from here.
  heldState_.parent.reset(obj.parent());
  if (auto* rb = obj.getComponent<Rigidbody>()) {
    heldState_.body.reset(rb);
    heldState_.wasKinematic = rb->isKinematic;
    rb->isKinematic = true;
    rb->velocity = Vec3(0.f);
  }
  // Triggers in the hand: the held object pushes nothing, not even the player.
  for (Collider* c : obj.getComponentsInChildren<Collider>(true)) {
    heldState_.triggers.emplace_back(Ref<Collider>(c), c->isTrigger);
    c->isTrigger = true;
  }
  obj.setParent(&p->handAnchor(), true);
  auto* pk = obj.getComponent<PickUpObject>();
  // Set after the parent change, since the offsets are local to the hand anchor.
  obj.transform().setLocalPosition(pk ? pk->holdOffset : Vec3(0.f));
  obj.transform().setLocalRotation(pk ? eulerDeg(pk->holdEuler) : identityQuat());
  held_.reset(&obj);
  onPickedUp.invoke(obj);
}

// Undoes moveObjectToHand apart from the position, which is left to the caller. toss passes false
// for restoreKinematic because it makes the body dynamic itself.
void InteractionManager::releaseHeld(GameObject& obj, bool restoreKinematic) {
  GameObject* parent = heldState_.parent.get();
  obj.setParent(parent, true);
  for (auto& [c, wasTrigger] : heldState_.triggers)
    if (c) c->isTrigger = wasTrigger;
  if (Rigidbody* rb = heldState_.body.get()) {
    if (restoreKinematic) rb->isKinematic = heldState_.wasKinematic;
    rb->velocity = Vec3(0.f);
  }
  heldState_ = Held{};
}

// Nothing is restored: an object that still exists stays parented to the hand, with its colliders
// as triggers.
void InteractionManager::clearHeldObject() {
  held_.reset();
  heldState_ = Held{};
}

// Returns the position for the object's origin, not its centre, such that its bounding box touches
// the surface. The box is measured in the object's present rotation, so the caller has to turn it
// first.
std::optional<Vec3> InteractionManager::surfacePlace(const RaycastHit& hit) const {
  GameObject* obj = held_.get();
  if (!obj) return std::nullopt;
  Vec3 n = glm::length(hit.normal) > 0 ? glm::normalize(hit.normal) : Vec3(0, 1, 0);
  phys::Aabb b;
  // Without colliders there is no size to allow for, so the origin goes straight to the hit point.
  if (!boundsOf(*obj, b)) return hit.point;
  const Vec3 half = (b.hi - b.lo) * 0.5f, centre = (b.hi + b.lo) * 0.5f;
  // Rest the object's box against the surface, a hair off it.
  const float out = std::abs(n.x) * half.x + std::abs(n.y) * half.y + std::abs(n.z) * half.z + 0.005f;
  // Half the box's extent along the normal plus 5 mm. A box 0.2 wide and 0.4 tall on a floor is
  // lifted 0.205; against a wall facing along x it stands off 0.105.
  const Vec3 newCentre = hit.point + n * out;
  // Moves the origin by the same step as the centre, which keeps an off-centre pivot right.
  return obj->transform().position() + (newCentre - centre);
}

// Inside the volume: on what lies at its middle (a bowl, the floor), else on its floor.
std::optional<Vec3> InteractionManager::zonePlace(PutDownZone& z) const {
  GameObject* obj = held_.get();
  if (!obj) return std::nullopt;
  phys::Aabb box;
  const bool hasBox = boundsOf(z.gameObject(), box);
  Vec3 mid = z.spot ? z.spot->transform().position() : hasBox ? (box.lo + box.hi) * 0.5f : z.transform().position();
  // Without colliders the zone is taken as 1 m tall around its middle.
  const float top = hasBox ? box.hi.y : mid.y + 0.5f;
  const float bottom = hasBox ? box.lo.y : mid.y - 0.5f;
  // Looks straight down from the top and half a metre past the bottom. A zone from 0.2 to 1.0
  // gives a 1.3 m ray ending at -0.3, which still finds a floor slightly below the volume.
  // Triggers are ignored, so zones do not count as something to rest on.
  for (const RaycastHit& h : Physics::raycastAll(Ray{Vec3(mid.x, top, mid.z), Vec3(0, -1, 0)}, top - bottom + 0.5f,
                                                 raycastMask, QueryTriggers::Ignore)) {
    if (!h.collider || skipCollider(*h.collider)) continue;
    return surfacePlace(h);
  }
  RaycastHit floor;
  floor.point = Vec3(mid.x, bottom, mid.z);
  floor.normal = Vec3(0, 1, 0);
  return surfacePlace(floor);
}

// Places the held object where the ray points and reports whether it found a place. A put-back
// spot near the ray wins over zones and surfaces and gives its exact position and rotation.
bool InteractionManager::putDownAlong(const Ray& ray) {
  GameObject* obj = held_.get();
  FirstPersonController* p = playerController();
  if (!obj) return false;
  Vec3 pos;
  Quat rot;
  if (auto* pk = obj->getComponent<PickUpObject>(); pk && putBackSpotFor(ray)) {
    pos = pk->putBackSpot->transform().position();
    rot = pk->putBackSpot->transform().rotation();
  } else {
    Aim a = aim(ray);
    if (!a.surface && !a.zone) return false;
    // Upright, facing the way the player looks.
    rot = eulerDeg(0.f, p ? p->yaw() : 0.f, 0.f);
    if (auto* pk2 = obj->getComponent<PickUpObject>()) rot = rot * eulerDeg(0.f, pk2->holdEuler.y, 0.f);
    // Turned before the place is computed, because surfacePlace measures the box as the object
    // stands now.
    obj->transform().setRotation(rot);
    auto place = a.zone ? zonePlace(*a.zone) : surfacePlace(a.surfaceHit);
    if (!place) return false;
    pos = *place;
  }
  // Released before the final pose is written, so the world position and rotation are set under
  // the original parent and no longer in the hand.
  releaseHeld(*obj, true);
  obj->transform().setPosition(pos);
  obj->transform().setRotation(rot);
  // Emptied before the event, so a handler may already put something new in the hand.
  held_.reset();
  onPutDown.invoke(*obj);
  return true;
}

bool InteractionManager::putDown() {
  auto r = viewRay();
  if (!r || !putDownAlong(*r)) return false;
  afterInteraction();
  return true;
}

// Releases the held object and pushes it along the view. The body stays dynamic afterwards, even
// if it was kinematic before the pick-up.
bool InteractionManager::toss() {
  GameObject* obj = held_.get();
  if (!obj) return false;
  Vec3 dir(0, 0, 1);
  if (auto r = viewRay()) dir = r->direction;
  auto* pk = obj->getComponent<PickUpObject>();
  const float force = pk ? pk->tossForce : PickUpObject().tossForce;
  releaseHeld(*obj, false);
  Rigidbody* rb = obj->getComponent<Rigidbody>();
  if (!rb) rb = &obj->addComponent<Rigidbody>();  // it has to fall somewhere
  // Made dynamic before the impulse, since a kinematic body is not moved by forces.
  rb->isKinematic = false;
  rb->velocity = Vec3(0.f);
  rb->addForce(dir * force, ForceMode::Impulse);
  held_.reset();
  onPutDown.invoke(*obj);
  afterInteraction();
  return true;
}

void InteractionManager::interact() {
  if (blocked()) return;
  // The call can come at any time, so the target is found afresh rather than taken from the last
  // frame.
  refreshHighlights();
  FirstPersonController* p = playerController();
  if (p && p->isDocked()) {
    use(*p->seat());
  } else if (Interactable* t = current_.get()) {
    use(*t);
  } else if (held_) {
    putDown();
  }
}

// ---- input ----

namespace {
// A set override replaces the binding entirely, controller buttons included.
bool actionDown(Key override, Action a) { return override != Key::None ? Input::getKeyDown(override) : Bindings::down(a); }
bool actionHeld(Key override, Action a) { return override != Key::None ? Input::getKey(override) : Bindings::held(a); }
}  // namespace

// Reports a press that began this frame, with the ray it aims along. Keys and buttons aim through
// the view's centre; a click aims through the mouse position unless the pointer is captured. Keys
// win when both happen in the same frame.
bool InteractionManager::pressDown(std::optional<Ray>& ray, bool& fromMouse) const {
  fromMouse = false;
  auto buttonDown = [](const TouchButton* b) { return b && b->isActiveAndEnabled() && b->downThisFrame(); };
  TouchControls* tc = touchControls();
  if (actionDown(interactKey, Action::Interact) || buttonDown(hud ? hud->interactButton.get() : nullptr) ||
      buttonDown(tc ? tc->interactButton.get() : nullptr)) {
    ray = viewRay();
    return true;
  }
  if (mouseClickInteracts && Input::getMouseButtonDown(mouse::Left)) {
    UISystem* ui = Engine::current().findSystem<UISystem>();
    if (ui && ui->pointerOverUI(Input::mousePosition())) return false;
    ray = FirstPersonController::pointerCapture ? viewRay() : mouseRay();
    fromMouse = true;
    return true;
  }
  return false;
}

bool InteractionManager::pressHeld() const {
  auto held = [](const TouchButton* b) { return b && b->held(); };
  TouchControls* tc = touchControls();
  // A press is followed on the device that began it, so holding the key does not prolong a click.
  if (pressFromMouse_) return Input::getMouseButton(mouse::Left);
  return actionHeld(interactKey, Action::Interact) || held(hud ? hud->interactButton.get() : nullptr) ||
         held(tc ? tc->interactButton.get() : nullptr);
}

// Turns presses into actions. A press on a target acts at once and is consumed; with a full hand
// and no target it stays open until it is released (put down) or lasts tossHoldSeconds (toss).
// Consuming matters: otherwise the press that picks an object up would put it down again on
// release.
void InteractionManager::handleInput() {
  if (blocked()) {
    pressing_ = false;
    return;
  }
  FirstPersonController* p = playerController();
  std::optional<Ray> ray;
  bool fromMouse = false;
  if (pressDown(ray, fromMouse)) {
    pressing_ = true;
    pressConsumed_ = false;
    pressFromMouse_ = fromMouse;
    pressStart_ = Time::realtimeSinceStartup();
    pressRay_ = ray;
    Interactable* target = nullptr;
    if (p && p->isDocked()) {
      // Seated, the keys and buttons stand up; a click only reaches what is under the mouse,
      // so tapping things on a counter never ends the sitting.
      if (!fromMouse) target = p->seat();
      else if (ray) target = aim(*ray).target;
      // Consumed even without a target, so a click or key press while seated neither puts down nor
      // tosses what is held.
      pressConsumed_ = true;
    } else if (ray) {
      // A click is aimed again because the mouse may point away from the crosshair; other presses
      // use the target found earlier this frame.
      target = fromMouse ? aim(*ray).target : current_.get();
    }
    if (target) {
      pressConsumed_ = true;
      use(*target);
    } else if (!held_) {
      pressConsumed_ = true;
    }
  }
  // With the default 0.6 s, a press begun at 10.0 and let go at 10.3 puts the object down, while
  // one still held at 10.6 tosses it without waiting for the release. Real time is used, so slow
  // motion does not stretch the wait.
  if (pressing_ && !pressConsumed_ && held_) {
    if (!pressHeld()) {
      // A short press puts the object down where the press aimed.
      std::optional<Ray> r = pressFromMouse_ ? pressRay_ : viewRay();
      pressConsumed_ = true;
      if (r && putDownAlong(*r)) afterInteraction();
    } else if (Time::realtimeSinceStartup() - pressStart_ >= tossHoldSeconds) {
      pressConsumed_ = true;
      toss();
    }
  }
  if (pressing_ && !pressHeld()) pressing_ = false;
  // The held_ test comes after the press handling, so an object tossed just above is not tossed
  // twice.
  if (held_ && actionDown(tossKey, Action::Toss) && !(p && p->isDocked())) toss();
}

void InteractionManager::lateUpdate() {
  if (!held_) heldState_ = Held{};  // the held object may have been removed
  refreshHighlights();
  handleInput();
}

// ---- HUD ----

void InteractionHud::showHint(const std::string& text, bool usable, bool greyed) {
  hint_ = text;
  greyed_ = greyed;
  // The on-screen Use button follows the touch controls: on a desktop it waits for a first touch.
  const bool touchWanted = !TouchControls::autoHide || TouchControls::alwaysVisible ||
                           (Engine::exists() && Engine::current().findSystem<InputSystem>() &&
                            Engine::current().findSystem<InputSystem>()->touchUsed());
  if (Text* t = prompt.get()) {
    // At a keyboard the prompt names the key that does it ("E  Pick up food").
    t->text = !text.empty() && !greyed && !touchWanted && !keyName.empty() ? keyName + "  " + text : text;
    t->color = greyed ? greyedColor : promptColor;
  }
  if (GameObject* o = promptObject.get()) {
    o->setActive(!text.empty());
    // The band grows with a long prompt ("... - Move closer") instead of letting it spill out.
    UIRect* r = o->getComponent<UIRect>();
    // Measures only when the shown text changed, as this runs every frame.
    if (Text* t = prompt.get(); r && t && t->text != bandFor_) {
      bandFor_ = t->text;
      // The text's width plus 48 for margins, kept between 420 and 1400: a 200 wide text keeps the
      // 420 band, a 500 wide one gets 548.
      r->setSize(Vec2(std::clamp(measureText(t->text, t->fontSize, t->bold).x + 48.f, kPromptWidth, 1400.f), r->sizeDelta.y));
    }
  }
  if (GameObject* b = buttonObject.get()) b->setActive(showButton && usable && touchWanted);
}

// Builds the overlay and stores each part in the hud component, through which showHint reaches
// them.
InteractionHud& buildInteractionHud(GameObject& parent) {
  GameObject& root = parent.createChild("InteractionHud");
  auto& cv = root.addComponent<Canvas>();
  cv.sortingOrder = 5;
  auto& hud = root.addComponent<InteractionHud>();
  hud.canvas = &cv;

  GameObject& cross = root.createChild("Crosshair");
  cross.addComponent<UIRect>().setSize(Vec2(10.f));
  auto& img = cross.addComponent<Image>();
  img.sprite = "circle";
  img.color = Color{1, 1, 1, 0.8f};
  img.raycastTarget = false;  // clicks at the centre still reach the world
  hud.crosshair = &img;

  GameObject& promptObj = root.createChild("Prompt");
  promptObj.addComponent<UIRect>().setSize(Vec2(InteractionHud::kPromptWidth, 48.f)).setPosition(Vec2(0.f, -56.f));
  // A dark band behind the words keeps them readable on white walls and bright floors.
  auto& band = promptObj.addComponent<Image>();
  band.sprite = "button";
  band.type = ImageType::Sliced;
  band.color = Color{0.12f, 0.09f, 0.07f, 0.55f};
  band.raycastTarget = false;
  GameObject& promptText = promptObj.createChild("PromptText");
  promptText.addComponent<UIRect>().stretch();
  auto& txt = promptText.addComponent<Text>();
  txt.fontSize = 26.f;
  txt.bold = true;
  hud.prompt = &txt;
  hud.promptObject = &promptObj;
  // Prompt and button start hidden, and showHint turns them on when there is something to offer.
  promptObj.setActive(false);

  GameObject& btn = root.createChild("InteractButton");
  btn.addComponent<UIRect>().anchorAt(Vec2(1.f, 0.5f)).setSize(Vec2(130.f)).setPosition(Vec2(-40.f, 0.f));
  auto& bimg = btn.addComponent<Image>();
  bimg.sprite = "circle";
  bimg.color = Color{1, 1, 1, 0.65f};
  GameObject& label = btn.createChild("Label");
  label.addComponent<UIRect>().stretch();
  auto& lt = label.addComponent<Text>();
  lt.text = "Use";
  lt.fontSize = 28.f;
  lt.bold = true;
  lt.color = Color{0.1f, 0.1f, 0.1f, 1};
  hud.interactButton = &btn.addComponent<TouchButton>();
  hud.buttonObject = &btn;
  btn.setActive(false);
  return hud;
}

}  // namespace ct
