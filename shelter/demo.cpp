/*
 * Plays the first-play demonstration while the value stored under keys::Demo is zero. Demo shows
 * one page per OnDemo() call, the first a second after start(). DemoController reveals its tap
 * button after three seconds and stops time when the completion popup opens.
 */
#include "shelter/demo.h"

#include "base/keys.h"
#include "platform/prefs/prefs.h"

namespace game {

namespace {

bool demoSeen() { return ct::prefs().getInt(std::string(keys::Demo)) != 0; }
void setDemoSeen(bool seen) {
  ct::prefs().setInt(std::string(keys::Demo), seen ? 1 : 0);
}

}  // namespace

// ---- the slideshow ----

void Demo::start() {
  if (demoSeen()) return;
  setShown(DemoObj, true);
  ct::Ref<Demo> self(this);
  firstPage_ = invoke([self] {
    if (self) self->OnDemo();
  }, 1.0);
}

void Demo::refs(ct::SceneRefs& c) {
  c.require("DemoObj", DemoObj);
  c.requireAll("DemoList", DemoList);
}

void Demo::OnDemo() {
  const auto pages = static_cast<int32_t>(DemoList.size());
  // With 3 pages, calls 1 to 3 show indexes 0 to 2; the fourth closes the slideshow and stores the
  // flag.
  if (DemoNum == pages) {
    cancelInvoke();
    setShown(DemoObj, false);
    setDemoSeen(true);
  }
  if (DemoNum < pages) {
    for (auto& p : DemoList) setShown(p, false);
    setShown(DemoList[static_cast<size_t>(DemoNum)], true);
    ++DemoNum;
  }
}

// ---- the demo level ----

void DemoController::start() {
  ct::Time::setTimeScale(1);
  instance = this;
  if (demoSeen()) return;
  setShown(Hud, true);
  // self is a parameter, not a capture, because a capture would die with the temporary lambda
  // while the coroutine is suspended.
  startRoutine([](ct::Ref<DemoController> self) -> ct::Routine {
    co_await ct::seconds(3);
    if (self) setShown(self->TapBtn, true);
  }(this));
}

void DemoController::refs(ct::SceneRefs& c) {
  c.require("Hud", Hud);
  c.require("TapBtn", TapBtn);
  c.require("DemoConmpletePop", DemoConmpletePop);
}

void DemoController::HereYouGoCall() {
  startRoutine([](ct::Ref<DemoController> self) -> ct::Routine {
    co_await ct::seconds(1);
    if (self) self->DemoComplete();
  }(this));
}

void DemoController::DemoComplete() {
  setShown(Hud, false);
  setShown(DemoConmpletePop, true);
  ct::Time::setTimeScale(0);
}

void DemoController::NextBtn() {
  // DemoComplete() set the scale to 0, so it is restored before the scene loads again.
  ct::Time::setTimeScale(1);
  setDemoSeen(true);
  ct::Engine::current().loadScene(ct::Engine::current().activeSceneIndex());
}

void DemoController::RetryBtn() {
  ct::Time::setTimeScale(1);
  setDemoSeen(false);
  ct::Engine::current().loadScene(ct::Engine::current().activeSceneIndex());
}

}  // namespace game
