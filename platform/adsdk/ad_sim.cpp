/*
 * Runs simulated ads on the engine's real-time clock: events wait in a queue ordered by due time,
 * and at most one full-screen show is in progress. Each deliver pass runs the due events and moves
 * the show on through opened, clicked, rewarded and closed. closeShowing and clickShowing only
 * record a request, which a later pass acts on. Handlers may schedule more work or begin another
 * show, so a pass repeats until nothing is due or its budget runs out.
 */
#include "platform/adsdk/ad_sim.h"

#include "platform/adsdk/beacon_ads.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"

#include <algorithm>

namespace ct {

namespace {
// Slack for time comparisons, so rounding doesn't put off by a frame something due right now.
constexpr double kEps = 1e-9;
// A callback chain that keeps scheduling zero-delay work is cut off rather than hanging a frame.
constexpr int kMaxEventsPerPass = 10000;

void collectActive(GameObject& o, std::vector<Ref<Component>>& out) {
  if (!o.activeInHierarchy()) return;
  o.forEachComponent([&](Component& c) { out.emplace_back(&c); });
  for (auto& ch : o.children()) collectActive(*ch, out);
}
}  // namespace

const char* toString(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app open";
  }
  return "?";
}

const char* toString(AdNetwork n) { return n == AdNetwork::Beacon ? "first network" : "second network"; }

AdSimSystem* AdSimSystem::get() { return Engine::exists() ? &Engine::current().system<AdSimSystem>() : nullptr; }

double AdSimSystem::now() const { return Engine::exists() ? Engine::current().realtime() : 0; }

// The two ends are settled without drawing from Random, so 0 and 1 are certain and leave the
// random sequence untouched.
bool AdSimSystem::roll(float p) {
  if (p <= 0) return false;
  if (p >= 1) return true;
  return Random::chance(p);
}

void AdSimSystem::logThrow(const char* what, const char* msg) {
  log::error("ad sdk: {} handler threw: {}", what, msg);
}

// The sequence number breaks ties, so events due at the same time run in the order they were
// scheduled. A negative delay counts as zero.
void AdSimSystem::schedule(double realSeconds, std::function<void()> fn) {
  queue_.emplace(std::make_pair(now() + std::max(0.0, realSeconds), seq_++), std::move(fn));
}

// Returns false while another show is running. No handler is called from here; opened is reported
// by the next advanceShow.
bool AdSimSystem::beginShow(FullScreenShow ad) {
  if (show_) return false;
  if (Engine::exists()) Engine::current().system<AdFocusGate>();
  Show s;
  s.ad = std::move(ad);
  s.start = now();
  show_ = std::move(s);
  return true;
}

// Works from the clock, so an ad counts as ended here even before a pass has marked it. With a
// length of 30 and closableAfter of 5, at 12 seconds it has 18 remaining and can be closed.
std::optional<ShowingAd> AdSimSystem::showing() const {
  if (!show_) return std::nullopt;
  const auto& s = *show_;
  double el = now() - s.start;
  bool ended = s.ended || el + kEps >= s.ad.length;
  return ShowingAd{s.ad.format,
                   s.ad.network,
                   s.ad.id,
                   s.ad.length,
                   std::max(0.0, s.ad.length - el),
                   ended || el + kEps >= s.ad.closableAfter,
                   s.ad.rewardable && !ended};
}

// Keeps the time of the first press only. advanceShow measures against that time, so an ad of 30
// seconds closed at 6 stays unwatched even if the next pass comes at 31.
bool AdSimSystem::closeShowing() {
  auto info = showing();
  if (!info || !info->closable) return false;
  if (!show_->closeRequested) show_->closedAt = now() - show_->start;
  show_->closeRequested = true;
  return true;
}

bool AdSimSystem::clickShowing() {
  if (!show_ || show_->clickedSent) return false;
  // Reported from the frame loop like every other event.
  show_->ad.viewerClicksAt = 0;
  return true;
}

void AdSimSystem::deliver() {
  // A handler that calls deliver again returns here instead of starting a nested pass.
  if (delivering_) return;
  delivering_ = true;
  auto due = [&] { return !queue_.empty() && queue_.begin()->first.first <= now() + kEps; };
  int budget = kMaxEventsPerPass;
  bool more = true;
  while (more) {
    while (due() && --budget >= 0) {
      // The event leaves the queue before it runs, because it may add events of its own.
      auto fn = std::move(queue_.begin()->second);
      queue_.erase(queue_.begin());
      guard("ad event", fn);
    }
    const bool hadShow = show_.has_value();
    advanceShow();
    // A closed handler may have scheduled due work or begun the next show.
    more = due() || (hadShow && show_.has_value() && !show_->openedSent);
    // Events and outer rounds draw on the same budget, so a chain of shows that keep starting one
    // another is bounded too. Whatever is still due stays queued for the next pass.
    if (--budget < 0) {
      log::warn("ad sdk: event chain cut off after {} events in one pass", kMaxEventsPerPass);
      break;
    }
  }
  delivering_ = false;
}

void AdSimSystem::advanceShow() {
  if (!show_) return;
  if (!show_->openedSent) {
    show_->openedSent = true;
    focusLost_ = true;
    if (show_->ad.opened) guard("ad opened", show_->ad.opened);
    appPause(true);
    if (!show_) return;
  }
  // A close pressed at the end card still counts the content as watched.
  double el = show_->closeRequested ? show_->closedAt : now() - show_->start;
  const double length = show_->ad.length;
  if (show_->ad.viewerClicksAt >= 0 && !show_->clickedSent && el + kEps >= show_->ad.viewerClicksAt) {
    show_->clickedSent = true;
    if (show_->ad.clicked) guard("ad clicked", show_->ad.clicked);
  }
  // A headless viewer who leaves early does so before the end, however long the frame was.
  double leaveAt = show_->ad.viewerLeavesAt;
  if (!overlay_ && leaveAt >= 0 && leaveAt < length && el + kEps >= leaveAt) {
    finishShow();
    return;
  }
  if (!show_->ended && el + kEps >= length) {
    show_->ended = true;
    if (show_->ad.rewardable && show_->ad.rewarded) guard("ad reward", show_->ad.rewarded);
  }
  // With an overlay, a finished ad stays up until a close is requested; without one it closes by
  // itself.
  if (show_->closeRequested || (!overlay_ && show_->ended)) finishShow();
}

// Clears show_ before calling closed, so that handler can begin the next show. Such a show is
// opened in a later round of deliver, which puts its pause after the resume at the end of this
// method.
void AdSimSystem::finishShow() {
  Show s = std::move(*show_);
  show_.reset();
  lastShowEnded_ = now();
  if (s.ad.closed) {
    auto closed = std::move(s.ad.closed);
    bool watched = s.ended;
    guard("ad closed", [&] { closed(watched); });
  }
  focusLost_ = false;
  appPause(false);
}

// A set pauseHandler_ replaces the walk over the engine's components. The walk gathers its targets
// as Refs before calling any of them, so a handler that destroys objects can't upset it, and
// components gone by their turn are skipped.
void AdSimSystem::appPause(bool paused) {
  if (!settings_.pauseAppDuringFullScreen) return;
  if (pauseHandler_) {
    guard("app pause", [&] { pauseHandler_(paused); });
    return;
  }
  if (!Engine::exists()) return;
  std::vector<Ref<Component>> targets;
  Engine::current().forEachRoot([&](GameObject& r) { collectActive(r, targets); });
  for (auto& c : targets)
    if (c) guard("app pause", [&] { c->onApplicationPause(paused); });
}

// Banners are held weakly, so being tracked doesn't keep a view alive; expired entries are dropped
// whenever a new one is added.
void AdSimSystem::trackBanner(const std::shared_ptr<BannerView>& view) {
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(view);
}

std::vector<BannerFrame> AdSimSystem::visibleBanners() const {
  std::vector<BannerFrame> out;
  for (auto& w : banners_)
    if (auto v = w.lock(); v && v->isVisible()) out.push_back(v->frame());
  return out;
}

bool AdSimSystem::clickBanner(BannerView& view) {
  if (!view.isVisible()) return false;
  view.click();
  return true;
}

void AdFocusGate::beginFrame() {
  auto* sim = Engine::current().findSystem<AdSimSystem>();
  auto* in = Engine::current().findSystem<InputSystem>();
  if (!sim || !in || !sim->isShowing()) return;
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (key == Key::F11 || key == Key::F12) continue;  // the window's own (fullscreen, screenshot)
    // Held and released keys are swallowed as well as fresh presses, so a key already down when
    // the ad opened is kept from the game too.
    if (in->key(key) || in->keyDown(key) || in->keyUp(key)) in->swallow(key);
  }
}

}  // namespace ct
