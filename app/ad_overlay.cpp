/*
 * Builds a hidden ad page once, then copies the ad simulator's state onto it every update. The
 * component sits on the root object, which stays active while the page below it is switched on and
 * off. Pressing the close button only asks the simulator to end the ad; the page goes away in the
 * next update that finds nothing showing.
 */
#include "app/ad_overlay.h"

#include "platform/adsdk/ad_sim.h"

#include <cmath>

namespace app {

namespace {
ct::GameObject& box(ct::GameObject& parent, const char* name, ct::Color color) {
  auto& o = parent.createChild(name);
  o.addComponent<ct::UIRect>();
  o.addComponent<ct::Image>().color = color;
  return o;
}

ct::TextLabel& label(ct::GameObject& parent, const char* name, float size, ct::Vec2 pos, ct::Vec2 extent) {
  auto& o = parent.createChild(name);
  auto& r = o.addComponent<ct::UIRect>();
  r.setSize(extent).setPosition(pos);
  auto& t = o.addComponent<ct::Text>();
  t.fontSize = size;
  t.color = {1, 1, 1, 1};
  return t;
}
}  // namespace

AdOverlay& AdOverlay::create(ct::Engine& engine) {
  auto& root = engine.createObject("AdOverlay");
  engine.dontDestroyOnLoad(root);
  auto& canvas = root.addComponent<ct::Canvas>();
  canvas.sortingOrder = 10000;
  root.addComponent<ct::UIRect>().stretch();

  auto& pageObj = box(root, "AdPage", ct::Color{0.05f, 0.06f, 0.09f, 1.f});
  pageObj.getComponent<ct::UIRect>()->stretch();
  auto& t = label(pageObj, "AdTitle", 44, {0, 60}, {900, 80});
  t.text = "Advertisement";
  t.bold = true;
  auto& c = label(pageObj, "AdCountdown", 28, {0, -10}, {900, 60});

  auto& btnObj = box(pageObj, "AdClose", ct::Color{0.95f, 0.55f, 0.2f, 1});
  auto* br = btnObj.getComponent<ct::UIRect>();
  br->anchorAt({1, 1});
  // The offset is counted from the corner anchored above, so the negative values move the button
  // 24 units inwards on both axes.
  br->setSize({200, 64}).setPosition({-24, -24});
  auto& btn = btnObj.addComponent<ct::Button>();
  auto& bl = label(btnObj, "Label", 26, {0, 0}, {200, 64});
  bl.text = "Close";

  auto& o = root.addComponent<AdOverlay>();
  o.page = &pageObj;
  o.title = &t;
  o.countdown = &c;
  o.close = &btn;
  btn.onClick.addListener(o, [&o] { o.CloseAd(); });
  pageObj.setActive(false);
  // Tells the simulator that a close button exists, so that ads wait for it to be pressed.
  if (auto* sim = ct::AdSimSystem::get()) sim->setOverlayAttached(true);
  return o;
}

void AdOverlay::update() {
  auto* sim = ct::AdSimSystem::get();
  auto showing = sim ? sim->showing() : std::nullopt;
  if (page && page->activeSelf() != showing.has_value()) page->setActive(showing.has_value());
  if (!showing) return;
  // Rounding up keeps the count at 1 until the time has run out: 4.2 s left reads as 5, 0.3 s as
  // 1, and the closing text comes only at zero.
  int secs = static_cast<int>(std::ceil(showing->remaining));
  std::string what = showing->format == ct::AdFormat::Rewarded ? "Rewarded video" : "Advertisement";
  if (title) title->text = what;
  if (countdown) {
    if (secs > 0)
      countdown->text = (showing->rewardPending ? "Reward in " : "Ends in ") + std::to_string(secs) + " s";
    else
      countdown->text = showing->rewardPending ? "Reward earned" : "Thanks for watching";
  }
  // The simulator decides when the ad may be closed; until then the button is shown but takes no
  // press.
  if (close) close->interactable = showing->closable;
}

void AdOverlay::CloseAd() {
  if (auto* sim = ct::AdSimSystem::get()) sim->closeShowing();
}

}  // namespace app
