#include "platform/ui/ui.h"

#include <algorithm>

namespace ct {

namespace {

bool underCanvas(const GameObject* o) { return o && o->getComponentInParent<Canvas>() != nullptr; }

// Sends one pointer step to every enabled component of the target.
template <class Step> void send(GameObject* target, const PointerEvent& e, Step step) {
  if (!target || !target->activeInHierarchy()) return;
  std::vector<Ref<Component>> comps;
  target->forEachComponent([&](Component& c) { comps.emplace_back(&c); });
  for (auto& c : comps)
    if (c && c->isActiveAndEnabled()) ((*c).*step)(e);
}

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
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
      GameObject* obj = *o;
      bool target = false;
      for (auto* g : obj->getComponents<Graphic>())
        if (g->raycastTarget && g->enabled()) target = true;
      if (target && rectOf(*obj).contains(pos) && groupsBlockRaycasts(*obj)) return obj;
    }
  }
  return nullptr;
}

GameObject* UISystem::eventTarget(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    for (auto* h : o->getComponents<PointerHandler>())
      if (h->enabled()) return o;
  return hit;
}

bool UISystem::isClickable(const Selectable& s) const {
  if (!s.pressableNow()) return false;
  return eventTarget(hitTest(rectOf(s.gameObject()).center())) == &s.gameObject();
}

bool UISystem::isClickable(const Button& b) const { return isClickable(static_cast<const Selectable&>(b)); }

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

void UISystem::pointerDown(int id, Vec2 pos) {
  std::erase_if(presses_, [id](const Press& p) { return p.pointerId == id; });
  GameObject* target = eventTarget(pick(pos));
  presses_.push_back({id, Ref<GameObject>(target), pos, pos});
  send(target, {pos, Vec2(0.f), id, target, pos}, &Component::onPointerDown);
}

void UISystem::pointerMove(int id, Vec2 pos) {
  for (auto& p : presses_) {
    if (p.pointerId != id) continue;
    if (pos == p.lastPos) return;
    Vec2 delta = pos - p.lastPos;
    p.lastPos = pos;
    GameObject* target = p.target.get();
    send(target, {pos, delta, id, target, p.pressPos}, &Component::onDrag);
    return;
  }
}

void UISystem::pointerUp(int id, Vec2 pos, bool canceled) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [id](const Press& p) { return p.pointerId == id; });
  if (it == presses_.end()) return;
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
  if (in->mouseButtonDown(mouse::Left)) pointerDown(-1, m);
  else if (in->mouseButton(mouse::Left)) pointerMove(-1, m);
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
  hovered_ = eventTarget(hitTest(in->mousePosition()));
}

void UISystem::sceneUnloading(Scene&) {
  presses_.clear();
  hovered_.reset();
}

}  // namespace ct
