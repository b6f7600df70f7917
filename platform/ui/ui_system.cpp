/*
 * Turns each frame's mouse, touch and key input into events and clicks on widgets. beginFrame
 * first lets shortcut buttons claim a key or the held pointer's click, then feeds mouse and
 * touches through pointerDown, pointerMove and pointerUp, then refreshes the hovered object and
 * runs key navigation. Pointer and key paths share one test of what can be reached: hitTest walks
 * the draw order backwards, eventTarget climbs to the handler, and isClickable asks whether a
 * widget wins at its own centre. Canvases, popups, presses and focus are held as Refs that can go
 * null, so they are checked before use.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {

bool underCanvas(const GameObject* o) { return o && o->getComponentInParent<Canvas>() != nullptr; }

// Sends one pointer step to every enabled component of the target.
template <class Step> void send(GameObject* target, const PointerEvent& e, Step step) {
  if (!target || !target->activeInHierarchy()) return;
  // The components are gathered as Refs before the first call, because a handler may remove
  // components or the whole object. Each is tested again just before its turn.
  std::vector<Ref<Component>> comps;
  target->forEachComponent([&](Component& c) { comps.emplace_back(&c); });
  for (auto& c : comps)
    if (c && c->isActiveAndEnabled()) ((*c).*step)(e);
}

// Pre-order walk, so a parent comes before its children and an earlier sibling before a later one.
// An inactive object or a disabled nested canvas drops its whole subtree, while an enabled nested
// canvas is listed with its parent. The root's own enabled flag is not looked at here; callers get
// their roots from canvasesBackToFront, which has already tested shown().
void collect(const GameObject& o, bool root, std::vector<GameObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (!root)
    if (auto* c = o.getComponent<Canvas>(); c && !c->enabled()) return;  // a hidden nested canvas
  out.push_back(const_cast<GameObject*>(&o));
  for (auto& ch : o.children()) collect(*ch, false, out);
}

}  // namespace

UISystem::UISystem() {
  // The UI reads the pointer from the input system; the frame order runs input first.
  Engine::current().system<InputSystem>();
}

UISystem& UISystem::get() { return Engine::current().system<UISystem>(); }

void UISystem::addCanvas(Canvas& c) {
  for (auto& r : canvases_)
    if (r.get() == &c) return;
  canvases_.emplace_back(&c);
}

void UISystem::removeCanvas(Canvas& c) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

std::vector<Canvas*> UISystem::canvasesBackToFront() const {
  std::vector<Canvas*> out;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c || !c->shown()) continue;
    // A canvas inside another draws as part of its parent.
    GameObject* p = c->gameObject().parent();
    if (p && p->getComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  // Creation order settles ties: canvases created 1st, 2nd and 3rd with sortingOrder 0, 5 and 0
  // come out as 1st, 3rd, 2nd.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sequence() < b->sequence();
  });
  return out;
}

void UISystem::collectDrawOrder(const Canvas& c, std::vector<GameObject*>& out) {
  collect(c.gameObject(), true, out);
}

GameObject* UISystem::hitTest(Vec2 pos) const {
  auto canvases = canvasesBackToFront();
  std::vector<GameObject*> order;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    order.clear();
    collectDrawOrder(**it, order);
    // Backwards through the draw order, so what is drawn last is asked first and a child is asked
    // before its parent.
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
      GameObject* obj = *o;
      bool target = false;
      for (auto* g : obj->getComponents<Graphic>())
        if (g->raycastTarget && g->enabled()) target = true;
      // An object whose groups let rays through does not end the search; whatever lies behind it
      // can still be hit.
      if (target && rectOf(*obj).contains(pos) && groupsBlockRaycasts(*obj)) return obj;
    }
  }
  return nullptr;
}

// Without an enabled PointerHandler on the way up, the hit object itself is the target, so a plain
// image still takes the press and keeps it from what is behind. A null hit gives null.
GameObject* UISystem::eventTarget(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    for (auto* h : o->getComponents<PointerHandler>())
      if (h->enabled()) return o;
  return hit;
}

// A press on the button's own label still counts, since eventTarget climbs from the label to the
// button. A widget whose centre is covered by something else fails, which also keeps the keys away
// from what a popup covers.
bool UISystem::isClickable(const Selectable& s) const {
  if (!s.pressableNow()) return false;
  return eventTarget(hitTest(rectOf(s.gameObject()).center())) == &s.gameObject();
}

// The cast selects the Selectable overload; without it this would call itself.
bool UISystem::isClickable(const Button& b) const { return isClickable(static_cast<const Selectable&>(b)); }

// World objects can hold a press too, so the target must also sit under a canvas to count as UI.
bool UISystem::pointerCaptured(int pointerId) const {
  for (auto& p : presses_)
    if (p.pointerId == pointerId && p.target && underCanvas(p.target.get())) return true;
  return false;
}

bool UISystem::isPressed(const GameObject& obj) const {
  for (auto& p : presses_)
    if (p.target.get() == &obj) return true;
  return false;
}

GameObject* UISystem::pick(Vec2 pos) const {
  if (GameObject* hit = hitTest(pos)) return hit;
  return worldPicker ? worldPicker(pos) : nullptr;
}

// One press per pointer: an older one with the same id is dropped without an up event. The new
// press is recorded before the event goes out, so isPressed is already true inside the handler. A
// press on nothing is stored with a null target and swept out at the next beginFrame.
void UISystem::pointerDown(int id, Vec2 pos) {
  std::erase_if(presses_, [id](const Press& p) { return p.pointerId == id; });
  GameObject* target = eventTarget(pick(pos));
  presses_.push_back({id, Ref<GameObject>(target), pos, pos});
  send(target, {pos, Vec2(0.f), id, target, pos}, &Component::onPointerDown);
}

// Drags go to the object that took the press, even after the pointer has left it. An unchanged
// position sends nothing.
void UISystem::pointerMove(int id, Vec2 pos) {
  for (auto& p : presses_) {
    if (p.pointerId != id) continue;
    if (pos == p.lastPos) return;
    Vec2 delta = pos - p.lastPos;
    p.lastPos = pos;
    GameObject* target = p.target.get();
    // Nothing reads p after this call, since a handler that leads to a scene unloading clears
    // presses_.
    send(target, {pos, delta, id, target, p.pressPos}, &Component::onDrag);
    return;
  }
}

void UISystem::pointerUp(int id, Vec2 pos, bool canceled) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [id](const Press& p) { return p.pointerId == id; });
  if (it == presses_.end()) return;
  // Copied and erased before any handler runs, so isPressed is already false during onPointerUp
  // and changes to presses_ cannot disturb the rest. The target is tested again before the click
  // because the up handler may have destroyed it. A canceled touch gets its up event but no click.
  Press press = *it;
  presses_.erase(it);
  GameObject* target = press.target.get();
  if (!target) return;
  PointerEvent e{pos, pos - press.lastPos, id, target, press.pressPos};
  send(target, e, &Component::onPointerUp);
  // A click is a release over the object that took the press.
  if (!canceled && press.target && eventTarget(pick(pos)) == press.target.get())
    send(press.target.get(), e, &Component::onPointerClick);
}

void UISystem::beginFrame() {
  auto* in = Engine::current().findSystem<InputSystem>();
  if (!in) return;
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::erase_if(presses_, [](const Press& p) { return !p.target; });

  Vec2 m = in->mousePosition();
  // Must come before the mouse is read: a shortcut taken by the held pointer's click swallows the
  // left button, which would otherwise start a press below as well.
  const bool shortcut = pressShortcut(*in);
  if (in->mouseButtonDown(mouse::Left)) pointerDown(-1, m);
  else if (in->mouseButton(mouse::Left)) pointerMove(-1, m);
  // Not an else: a button that went down and up within one frame gets both steps, and so its
  // click.
  if (in->mouseButtonUp(mouse::Left)) pointerUp(-1, m, false);

  auto touches = in->touches();  // handlers may feed input; work on this frame's copy
  for (auto& t : touches) {
    if (t.fromMouse) continue;  // the mouse itself already went through
    switch (t.phase) {
      case TouchPhase::Began: pointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: pointerMove(t.fingerId, t.position); break;
      case TouchPhase::Ended: pointerUp(t.fingerId, t.position, false); break;
      case TouchPhase::Canceled: pointerUp(t.fingerId, t.position, true); break;
      case TouchPhase::Stationary: break;
    }
  }
  // Worked out after the events, since their handlers may have moved, shown or removed widgets.
  hovered_ = eventTarget(hitTest(in->mousePosition()));
  // One input acts once: a frame that clicked a shortcut does no navigation.
  if (shortcut) return;
  // Only the ring is hidden; the focus stays. This precedes navigate so that a key in the same
  // frame can show the ring again.
  if (in->mouseDelta() != Vec2(0.f) || in->mouseButtonDown(mouse::Left)) focusShown_ = false;
  navigate(*in);
}

// ---- keyboard and controller navigation ----

namespace {
// E may also be the interact key. pressShortcut runs earlier in the frame, so a prompt gets it
// before it can confirm the focus.
constexpr Key kConfirmKeys[] = {Key::Enter, Key::Space, Key::E, Key::PadA};
constexpr Key kCancelKeys[] = {Key::Escape, Key::PadB};
constexpr float kStickRepeatSeconds = 0.28f;
}  // namespace

// A focus that is covered or disabled reads as null but is kept in focus_, so it returns once the
// widget can be reached again.
Selectable* UISystem::focused() const {
  Selectable* f = focus_.get();
  return f && isClickable(*f) ? f : nullptr;
}

void UISystem::setFocus(Selectable* s) { focus_ = s; }

bool UISystem::focusVisible() const { return focusShown_ && focused() && navigationActive(); }

std::vector<Selectable*> UISystem::navigable() const {
  std::vector<Selectable*> out;
  std::vector<GameObject*> order;
  for (Canvas* c : canvasesBackToFront()) {
    order.clear();
    collectDrawOrder(*c, order);
    for (GameObject* o : order)
      for (auto* sel : o->getComponents<Selectable>())
        if (sel->enabled() && isClickable(*sel)) out.push_back(sel);
  }
  // Reading order, rows first; items within a few pixels of one height count as one row.
  std::stable_sort(out.begin(), out.end(), [](Selectable* a, Selectable* b) {
    Vec2 pa = rectOf(a->gameObject()).center(), pb = rectOf(b->gameObject()).center();
    if (std::abs(pa.y - pb.y) > 4.f) return pa.y < pb.y;
    return pa.x < pb.x;
  });
  return out;
}

// The list comes in the caller's order, so the earliest match wins. Null only for an empty list.
Selectable* UISystem::defaultFocus(const std::vector<Selectable*>& all) const {
  for (Selectable* s : all)
    if (auto* b = dynamic_cast<Button*>(s); b && b->isDefault) return s;
  // Not the way back: a first key press should not be one Enter away from leaving.
  for (Selectable* s : all)
    if (auto* b = dynamic_cast<Button*>(s); !b || !b->isCancel) return s;
  return all.empty() ? nullptr : all.front();
}

// The direction is in screen pixels with y down. With no usable focus the direction is ignored and
// the default is focused. True means there was something to focus, even if nothing lay that way
// and the focus stayed.
bool UISystem::moveFocus(Vec2 dir) {
  auto all = navigable();
  if (all.empty()) return false;
  Selectable* cur = focused();
  if (!cur) {
    focus_ = defaultFocus(all);
    return true;
  }
  // The nearest selectable that lies in that direction, preferring ones in line with this one.
  Vec2 from = rectOf(cur->gameObject()).center();
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : all) {
    if (s == cur) continue;
    Vec2 d = rectOf(s->gameObject()).center() - from;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1.f) continue;
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Sideways distance costs double. Moving right from (100,100), a widget at (200,140) scores
    // 100 + 2*40 = 180 and one at (260,100) scores 160, so the one in line wins although it is
    // farther off.
    float score = along + 2.f * across;
    if (!best || score < bestScore) best = s, bestScore = score;
  }
  if (best) focus_ = best;
  return true;
}

// With a focus, presses it. Without one, presses the default button if there is one, and otherwise
// only places the focus and shows the ring. False, with the key left unswallowed, when there is
// nothing to focus.
bool UISystem::confirm(InputSystem& in, Key k) {
  Selectable* f = focused();
  if (!f) {
    auto all = navigable();
    Selectable* d = defaultFocus(all);
    auto* b = dynamic_cast<Button*>(d);
    if (!b || !b->isDefault) {
      // Nothing to confirm yet: the first press shows where the focus is.
      if (!d) return false;
      focus_ = d;
      focusShown_ = true;
      in.swallow(k);
      return true;
    }
    f = d;
  }
  focus_ = f;
  in.swallow(k);
  // Stands in for a mouse click at the widget's centre. It goes straight to the selectable, with
  // no down or up event and no other component of the object told.
  PointerEvent e;
  e.position = e.pressPosition = rectOf(f->gameObject()).center();
  e.target = &f->gameObject();
  f->onPointerClick(e);
  return true;
}

void ModalPanel::onEnable() {
  auto& ui = UISystem::get();
  for (auto& m : ui.modals_)
    if (m.get() == this) return;
  ui.modals_.emplace_back(this);
}

void ModalPanel::onDisable() {
  if (!Engine::exists()) return;
  if (auto* ui = Engine::current().findSystem<UISystem>())
    std::erase_if(ui->modals_, [this](const Ref<ModalPanel>& m) { return !m || m.get() == this; });
}

// A popup without any canvas above it counts as shown as long as it is active.
bool UISystem::modalShown() const {
  for (auto& r : modals_) {
    ModalPanel* m = r.get();
    if (!m || !m->gameObject().activeInHierarchy()) continue;
    Canvas* c = m->gameObject().getComponentInParent<Canvas>();
    if (!c || c->shown()) return true;
  }
  return false;
}

Button* UISystem::cancelButton() const {
  // The frontmost one: a dialog's cancel wins over the HUD's pause button under it.
  auto canvases = canvasesBackToFront();
  std::vector<GameObject*> order;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    order.clear();
    collectDrawOrder(**it, order);
    for (auto o = order.rbegin(); o != order.rend(); ++o)
      for (auto* b : (*o)->getComponents<Button>())
        if (b->isCancel && b->enabled() && isClickable(*b)) return b;
  }
  return nullptr;
}

namespace {
// Shortcut buttons front to back that a press could reach now.
template <class Pred> Button* frontmostShortcut(const UISystem& ui, Pred pred) {
  auto canvases = ui.canvasesBackToFront();
  std::vector<GameObject*> order;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    order.clear();
    UISystem::collectDrawOrder(**it, order);
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
      auto* k = (*o)->getComponent<KeyShortcut>();
      // The cheap tests run first; isClickable below does a full hit test.
      if (!k || !k->enabled() || !pred(*k)) continue;
      if (auto* b = (*o)->getComponent<Button>(); b && b->enabled() && ui.isClickable(*b)) return b;
    }
  }
  return nullptr;
}
}  // namespace

// A shortcut with a fixed key is passed over here, whatever its action says.
Button* UISystem::shortcutButton(Action a) const {
  return frontmostShortcut(*this, [a](const KeyShortcut& k) { return k.key == Key::None && k.action == a; });
}

Button* UISystem::shortcutButton(Key key) const {
  // A shortcut that has given way reports None as its current key, so None would match it.
  if (key == Key::None) return nullptr;
  return frontmostShortcut(*this, [key](const KeyShortcut& k) { return k.currentKey() == key; });
}

bool UISystem::pressShortcut(InputSystem& in) {
  if (keyCatcher) return false;
  // The click of a held pointer lands at the crosshair; with no UI there it is the prompt's.
  const bool click = in.pointerHeld() && in.mouseButtonDown(mouse::Left) && !hitTest(in.mousePosition());
  if (!click && !in.anyKeyDown()) return false;
  Button* b = nullptr;
  Key pressed = Key::None;
  for (size_t i = 1; i < static_cast<size_t>(Key::Count) && !b; ++i) {
    const Key k = static_cast<Key>(i);
    if (!in.keyDown(k)) continue;
    // A controller button stands for the action it is fixed to.
    Key as = k;
    // Lets a prompt bound to a keyboard key answer to the pad as well. If several actions share a
    // pad button, the last one decides.
    if (isPadButton(k))
      for (size_t a = 0; a < static_cast<size_t>(Action::Count); ++a)
        if (Bindings::padButton(static_cast<Action>(a)) == k) as = Bindings::key(static_cast<Action>(a));
    b = shortcutButton(as);
    // Keeps the key that physically went down, not the one it stands for, because that is the one
    // to swallow.
    if (b) pressed = k;
  }
  if (!b && click) b = shortcutButton(Action::Interact);
  if (!b) return false;
  // Leaves without swallowing anything, so the world can still read the key or click. Shortcuts
  // with a fixed key never wait for the world.
  auto* ks = b->getComponent<KeyShortcut>();
  if (ks && ks->key == Key::None && ks->action == Action::Interact && worldTakesInteract &&
      worldTakesInteract(ks->forHeldObject))
    return false;
  if (pressed != Key::None) in.swallow(pressed);
  else in.swallowMouseButton(mouse::Left);
  focus_.reset();
  // Last use of b, as its listeners may destroy it.
  b->click();
  return true;
}

void UISystem::navigate(InputSystem& in) {
  if (keyCatcher) {
    Key k = in.firstKeyDown();
    if (k == Key::None) return;
    in.swallow(k);
    // Taken out and cleared before the call, so the catcher can install a new one for another key
    // without it being wiped.
    auto catcher = std::move(keyCatcher);
    keyCatcher = nullptr;
    catcher(k);
    return;
  }
  // Back works while walking too: it is how a player reaches the pause screen.
  for (Key k : kCancelKeys) {
    if (!in.keyDown(k)) continue;
    if (Button* b = cancelButton()) {
      in.swallow(k);
      focus_.reset();
      b->click();
      return;
    }
  }
  if (!navigationActive()) {
    // Focus does not survive walking; the next popup starts from its default.
    focus_.reset();
    return;
  }
  for (Key k : kConfirmKeys)
    if (in.keyDown(k) && confirm(in, k)) return;

  Vec2 dir(0.f);
  if (in.keyDown(Key::Up) || in.keyDown(Key::PadUp)) dir = {0, -1};
  else if (in.keyDown(Key::Down) || in.keyDown(Key::PadDown)) dir = {0, 1};
  else if (in.keyDown(Key::Left) || in.keyDown(Key::PadLeft)) dir = {-1, 0};
  else if (in.keyDown(Key::Right) || in.keyDown(Key::PadRight)) dir = {1, 0};
  // The stick moves the focus once per push, then again while held.
  Vec2 stick(in.padAxis(PadAxis::LeftX), in.padAxis(PadAxis::LeftY));
  Vec2 stickDir(0.f);
  // The stronger axis wins beyond a 0.6 dead zone: (0.7, -0.8) becomes (0, -1), which is up.
  if (std::abs(stick.x) > 0.6f || std::abs(stick.y) > 0.6f)
    stickDir = std::abs(stick.x) > std::abs(stick.y) ? Vec2(stick.x > 0 ? 1.f : -1.f, 0.f)
                                                     : Vec2(0.f, stick.y > 0 ? 1.f : -1.f);
  // Unscaled time keeps the repeat going while game time is slowed or stopped. A new direction
  // acts at once, a held one every 0.28 s, and letting go resets stickDir_ so the next push acts
  // at once.
  stickRepeat_ -= static_cast<float>(Time::unscaledDeltaTime());
  if (stickDir != Vec2(0.f) && (stickDir != stickDir_ || stickRepeat_ <= 0)) {
    dir = stickDir;
    stickRepeat_ = kStickRepeatSeconds;
  }
  stickDir_ = stickDir;

  // A focused slider takes left and right for its value.
  if (auto* sl = dynamic_cast<Slider*>(focused()); sl && dir.y == 0 && dir.x != 0) {
    // A range of 0 to 10 moves by 0.5 per press, or by 1 with wholeNumbers. Up and down are not
    // taken, so they still leave the slider.
    float step = sl->wholeNumbers ? 1.f : (sl->maxValue - sl->minValue) / 20.f;
    sl->setValue(sl->value() + dir.x * step);
    focusShown_ = true;
    return;
  }
  if (in.keyDown(Key::Tab)) {
    auto all = navigable();
    // Stable, so reading order survives within each tab group.
    std::stable_sort(all.begin(), all.end(), [](Selectable* a, Selectable* b) { return a->tabGroup < b->tabGroup; });
    if (all.empty()) return;
    // Wraps at both ends: with three widgets, Tab on the third goes to the first and Shift+Tab on
    // the first goes to the third.
    auto it = std::find(all.begin(), all.end(), focused());
    bool back = in.key(Key::Shift);
    if (it == all.end()) focus_ = defaultFocus(all);
    else if (back) focus_ = it == all.begin() ? all.back() : *(it - 1);
    else focus_ = (it + 1 == all.end()) ? all.front() : *(it + 1);
    focusShown_ = true;
    return;
  }
  if (dir != Vec2(0.f) && moveFocus(dir)) focusShown_ = true;
}

// Presses end here without up events. Of the popups only dead ones are dropped, so one that is
// still alive keeps holding the input.
void UISystem::sceneUnloading(Scene&) {
  presses_.clear();
  std::erase_if(modals_, [](const Ref<ModalPanel>& m) { return !m; });
  hovered_.reset();
}

}  // namespace ct
