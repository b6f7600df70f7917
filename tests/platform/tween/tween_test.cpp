/*
 * Checks the easing curves as plain functions of time, then runs tweens on engine objects and
 * compares where they land. Tweens are started through the tw functions, configured by chained
 * setters and advanced by engine ticks. The fixture's done counter goes up once per completion
 * callback, so tests can tell a missing callback from a repeated one. End values are often
 * compared with exact equality, which requires a finished tween to write its target rather than a
 * value that is merely close.
 */
#include "platform/tween/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ct::Ease;
using ct::Vec3;
namespace tw = ct::tween;

constexpr double kFrame = 1.0 / 60;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
  ct::GameObject& obj(const char* name = "o") { return engine.createObject(name); }
  int done = 0;
  // The callback holds this, so it must not outlive the fixture. engine is declared after done and
  // is therefore destroyed first, along with what it owns.
  std::function<void()> count() {
    return [this] { ++done; };
  }
  ct::Engine engine;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
  for (int i = 0; i < ct::kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_EQ(ct::easeValue(e, 0.f), 0.f) << i;
    EXPECT_EQ(ct::easeValue(e, 1.f), 1.f) << i;
    // Close to the ends the curve is continuous with them.
    EXPECT_NEAR(ct::easeValue(e, 1e-5f), 0.f, 0.01f) << i;
    EXPECT_NEAR(ct::easeValue(e, 1 - 1e-5f), 1.f, 0.01f) << i;
  }
}

TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    Ease e;
    float t, expect;
  };
  // Expected values follow from the formulas: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, OutCubic at
  // 0.5 is 1 - 0.125 = 0.875 and InSine at 0.5 is 1 - cos(45°) = 0.29289. OutBounce first touches
  // 1 at t = 1 / 2.75, and InBounce is its mirror image, so it touches 0 at the mirrored time.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InSine, 0.5f, 0.29289f},   {Ease::OutSine, 0.5f, 0.70711f},
      {Ease::InOutSine, 0.5f, 0.5f},   {Ease::OutBounce, 1 / 2.75f, 1.f}, {Ease::InBounce, 1 - 1 / 2.75f, 0.f},
      {Ease::OutCubic, 0.5f, 0.875f},
  };
  for (auto& c : cases) EXPECT_NEAR(ct::easeValue(c.e, c.t), c.expect, 1e-4f) << static_cast<int>(c.e);
  // Back eases overshoot, elastic rings past the end.
  EXPECT_GT(ct::easeValue(Ease::OutBack, 0.6f), 1.05f);
  EXPECT_LT(ct::easeValue(Ease::InBack, 0.3f), -0.05f);
  EXPECT_GT(ct::easeValue(Ease::OutElastic, 0.1f), 1.1f);
}

TEST_F(TweenTest, EachKindLandsExactlyAndCallsBackOnce) {
  auto& parent = obj("parent");
  // The parent is moved but not rotated, so a child's world rotation still equals its local one
  // and the world rotation case can run beneath it.
  parent.transform().setPosition(Vec3(5, 1, 0));
  struct Case {
    const char* name;
    std::function<ct::Tween&(ct::GameObject&)> start;
    std::function<bool(ct::GameObject&)> landed;
  };
  // These numbers have no exact binary form, so start + (end - start) could miss them by a
  // rounding step. The == checks pass reliably only if the last step stores the target itself.
  const Vec3 target(0.1f, 0.7f, -3.3f);
  const ct::Quat rot = ct::eulerDeg(0, -180, 0);
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  auto sameRot = [](ct::Quat a, ct::Quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; };
  const Case cases[] = {
      {"move", [&](ct::GameObject& o) -> ct::Tween& { return tw::moveTo(o, target, 0.3f); },
       [&](ct::GameObject& o) { return o.transform().position() == target; }},
      {"localMove", [&](ct::GameObject& o) -> ct::Tween& { return tw::localMoveTo(o, target, 0.37f).setEase(Ease::OutBack); },
       [&](ct::GameObject& o) { return o.transform().localPosition() == target; }},
      {"scale", [&](ct::GameObject& o) -> ct::Tween& { return tw::scaleTo(o, target, 0.25f).setEase(Ease::OutBounce); },
       [&](ct::GameObject& o) { return o.transform().localScale() == target; }},
      {"rotate", [&](ct::GameObject& o) -> ct::Tween& { return tw::rotateTo(o, Vec3(0, -180, 0), 0.5f); },
       [&](ct::GameObject& o) { return sameRot(o.transform().rotation(), rot); }},
      {"localRotate", [&](ct::GameObject& o) -> ct::Tween& { return tw::localRotateTo(o, Vec3(20, 30, 0), 2.f).setEase(Ease::OutBack); },
       [&](ct::GameObject& o) { return sameRot(o.transform().localRotation(), ct::eulerDeg(20, 30, 0)); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // World targets are only exact on a root; local ones are checked under a moved parent.
    const bool world = std::string(c.name) == "move";
    auto& o = engine.createObject(c.name, world ? nullptr : &parent);
    done = 0;
    ct::TweenHandle h = c.start(o).setEase(Ease::InSine).onComplete(count());
    engine.tick(kFrame);
    EXPECT_FALSE(c.landed(o));
    EXPECT_TRUE(h.valid());
    ASSERT_TRUE(engine.tickUntil([&] { return done > 0; }, 3.0, kFrame));
    EXPECT_TRUE(c.landed(o));
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(tw::isTweening(o));
    // Extra frames after the finish would expose a callback that fires again.
    engine.tickFrames(10, kFrame);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, ProgressFollowsTheEaseOnScaledTime) {
  auto& o = obj();
  tw::moveTo(o, Vec3(10, 0, 0), 1.f).setEase(Ease::Linear);
  engine.tickFrames(25, 0.02);
  // 25 frames of 0.02 s are half of the 1 s length, and with linear easing half of the way to 10
  // is 5.
  EXPECT_NEAR(o.transform().position().x, 5.f, 1e-3f);
  engine.setTimeScale(0);
  engine.tickFrames(100, 0.02);
  EXPECT_NEAR(o.transform().position().x, 5.f, 1e-3f);
  engine.setTimeScale(0.5);
  engine.tickFrames(25, 0.02);  // 0.25 s of game time
  EXPECT_NEAR(o.transform().position().x, 7.5f, 1e-3f);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTheGameIsPaused) {
  auto& o = obj();
  tw::scaleTo(o, 2.f, 0.5f).setUnscaled().onComplete(count());
  engine.setTimeScale(0);
  // 26 frames are 0.52 s of real time, just over the 0.5 s length, while game time stands still.
  engine.tickFrames(26, 0.02);
  EXPECT_EQ(o.transform().localScale(), Vec3(2.f));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ZeroLengthAppliesAtCreationAndCallsBackNextPass) {
  auto& o = obj();
  tw::scaleTo(o, 1.f, 0.f).onComplete(count());
  // The first tween leaves the scale at 1, so it is zeroed here to make the second one's immediate
  // effect visible.
  o.transform().setLocalScale(Vec3(0.f));
  tw::scaleTo(o, 1.f, 0.f).onComplete(count());
  EXPECT_EQ(o.transform().localScale(), Vec3(1.f));
  // onComplete() is chained on after scaleTo() has returned, so a callback made at creation would
  // find no handler. Waiting for the next tick gives the caller time to attach one.
  EXPECT_EQ(done, 0);
  engine.tick(kFrame);
  EXPECT_EQ(done, 2);
  engine.tickFrames(5, kFrame);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
  auto& a = obj("a");
  auto& b = obj("b");
  tw::moveTo(a, Vec3(4, 0, 0), 1.f).onComplete(count());
  tw::moveTo(b, Vec3(4, 0, 0), 1.f).onComplete(count());
  tw::scaleTo(b, 3.f, 1.f).setLoops(-1, ct::LoopType::Yoyo);
  engine.tickFrames(10, kFrame);
  const Vec3 mid = a.transform().position();
  EXPECT_EQ(done, 0);
  EXPECT_GT(mid.x, 0.f);

  // kill() returns how many tweens it ended. Without the complete flag the object stays where it
  // was and no callback is made.
  EXPECT_EQ(tw::kill(a), 1);
  EXPECT_FALSE(tw::isTweening(a));
  engine.tickFrames(30, kFrame);
  EXPECT_EQ(a.transform().position(), mid);
  EXPECT_EQ(done, 0);

  // Two tweens end, but done rises by one because the scale loop has no callback. After 10 frames
  // that loop is still in its first, forward turn, so its end is 3 and not the starting scale.
  EXPECT_EQ(tw::kill(b, true), 2);  // jumps to the end; an endless loop ends its current turn
  EXPECT_EQ(b.transform().position(), Vec3(4, 0, 0));
  EXPECT_EQ(b.transform().localScale(), Vec3(3.f));
  EXPECT_EQ(done, 1);
  engine.tickFrames(5, kFrame);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine.system<ct::TweenSystem>().count(), 0u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  auto& o = obj();
  tw::localRotateTo(o, Vec3(0, 90, 0), 1.f).onComplete(count());
  engine.tickFrames(20, kFrame);
  tw::pause(o);
  const ct::Quat held = o.transform().localRotation();
  engine.tickFrames(120, kFrame);
  EXPECT_EQ(o.transform().localRotation(), held);
  // A paused tween still counts as tweening; it is held, not removed.
  EXPECT_TRUE(tw::isTweening(o));
  EXPECT_EQ(done, 0);
  tw::play(o);
  // 20 frames ran before the pause, so 41 more make 61, just over the 1 s length. The 120 paused
  // frames must not count.
  engine.tickFrames(41, kFrame);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RemovedObjectEndsItsTweensSilently) {
  auto& o = obj();
  tw::moveTo(o, Vec3(1, 2, 3), 0.5f).onComplete(count());
  tw::punchScale(o, Vec3(0.5f), 0.5f).onComplete(count());
  engine.tick(kFrame);
  engine.destroy(o);
  engine.tickFrames(60, kFrame);
  EXPECT_EQ(done, 0);
  // The callbacks staying silent is not enough: the system must also have dropped both tweens.
  EXPECT_EQ(engine.system<ct::TweenSystem>().count(), 0u);
}

TEST_F(TweenTest, ValueTweensWithoutAnObjectDieWithTheScene) {
  engine.addScene("a", [](ct::Scene& s) { s.create("x"); });
  engine.addScene("b", [](ct::Scene& s) { s.create("y"); });
  engine.loadSceneNow(0);
  float loose = 0, linked = 0;
  // This tween has no object, so it belongs to the current scene and ends with it. The next one is
  // linked to keeper, which survives the load, and so it runs on to 1.
  tw::tweenFloat(0, 1, 1.f, [&](float v) { loose = v; }).onComplete(count());
  auto& keeper = engine.createObject("keeper");
  engine.dontDestroyOnLoad(keeper);
  tw::tweenFloat(0, 1, 1.f, [&](float v) { linked = v; }).setLink(keeper).setEase(Ease::Linear).onComplete(count());
  engine.tickFrames(6, 0.05);
  engine.loadScene(1);
  engine.tick(0.05);
  // Read after the tick that follows the load request, so progress made up to the switch does not
  // upset the comparison.
  const float held = loose;
  engine.tickFrames(20, 0.05);
  EXPECT_EQ(loose, held);
  EXPECT_EQ(linked, 1.f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PunchScaleShakesAndReturnsExactlyToTheStart) {
  auto& o = obj();
  const Vec3 start(0.3f, 0.7f, 1.1f);
  o.transform().setLocalScale(start);
  tw::punchScale(o, start * 0.25f, 2.f, 2, 0.75f).onComplete(count());
  float hi = 0, lo = 0;
  // The frame limit, about 16 s of game time against a 2 s punch, turns a callback that never
  // comes into a failed check instead of an endless loop.
  while (done == 0 && engine.frameCount() < 1000) {
    engine.tick(kFrame);
    const float d = o.transform().localScale().y - start.y;
    hi = std::max(hi, d);
    lo = std::min(lo, d);
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o.transform().localScale(), start);
  EXPECT_GT(hi, 0.05f);   // forward swing towards the punch
  EXPECT_LT(lo, -0.02f);  // a smaller backswing
  EXPECT_LT(-lo, hi);
}

TEST_F(TweenTest, EndlessPunchKeepsPunchingUntilKilled) {
  auto& o = obj();
  tw::punchScale(o, Vec3(0.25f), 2.f, 2, 0.75f).setLoops(-1).onComplete(count());
  // 7 s is three and a half turns of 2 s, so the scale is caught in mid-punch. done ending at 1
  // shows that finished turns of an endless loop make no callback.
  engine.tickFrames(60 * 7, kFrame);
  EXPECT_TRUE(tw::isTweening(o));
  EXPECT_NE(o.transform().localScale(), Vec3(1.f));
  tw::kill(o, true);
  EXPECT_EQ(o.transform().localScale(), Vec3(1.f));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, LoopsAndDelay) {
  auto& yoyo = obj("yoyo");
  auto& restart = obj("restart");
  auto& late = obj("late");
  // Total lengths are 2 * 0.3 = 0.6 s for yoyo, 3 * 0.3 = 0.9 s for restart and 0.5 + 0.4 = 0.9 s
  // for late. The checks below fall at 0.33, 0.7 and 1.03 s, between these ends.
  tw::moveTo(yoyo, Vec3(2, 0, 0), 0.3f).setLoops(2, ct::LoopType::Yoyo).onComplete(count());
  tw::scaleTo(restart, 2.f, 0.3f).setLoops(3).onComplete(count());
  tw::moveTo(late, Vec3(0, 1, 0), 0.4f).setDelay(0.5f).onComplete(count());
  engine.tickFrames(20, kFrame);  // 0.33 s: yoyo on its way back
  EXPECT_GT(yoyo.transform().position().x, 1.f);
  EXPECT_LT(yoyo.transform().position().x, 2.f);
  EXPECT_EQ(late.transform().position(), Vec3(0.f));
  late.transform().setPosition(Vec3(5, 0, 0));  // the start is read when the delay ends
  engine.tickFrames(22, kFrame);  // 0.7 s
  // An even number of yoyo turns finishes back at the start, not at the target.
  EXPECT_EQ(yoyo.transform().position(), Vec3(0.f));
  EXPECT_GT(late.transform().position().x, 0.f);
  EXPECT_LT(late.transform().position().x, 5.f);
  EXPECT_EQ(done, 1);
  engine.tickFrames(20, kFrame);  // 1.03 s
  EXPECT_EQ(restart.transform().localScale(), Vec3(2.f));
  EXPECT_EQ(late.transform().position(), Vec3(0, 1, 0));
  EXPECT_EQ(done, 3);
}

TEST_F(TweenTest, CompletionCanChainTheNextTween) {
  // Three stars grown one after another.
  std::vector<ct::GameObject*> stars{&obj("s0"), &obj("s1"), &obj("s2")};
  for (auto* s : stars) s->transform().setLocalScale(Vec3(0.1f));
  // A std::function, because the lambda must call itself by name. The callback copies i, since it
  // runs after this call has returned, but it refers to grow and stars, which must live until the
  // chain is done.
  std::function<void(size_t)> grow = [&](size_t i) {
    if (i == stars.size()) return ++done, void();
    tw::scaleTo(*stars[i], 1.f, 0.25f).setEase(Ease::Linear).onComplete([&, i] { grow(i + 1); });
  };
  grow(0);
  // 16 frames are 0.267 s, so the first star has finished, the second has barely begun and the
  // third is untouched.
  engine.tickFrames(16, kFrame);
  EXPECT_EQ(stars[0]->transform().localScale(), Vec3(1.f));
  EXPECT_LT(stars[1]->transform().localScale().x, 0.5f);
  EXPECT_EQ(stars[2]->transform().localScale(), Vec3(0.1f));
  ASSERT_TRUE(engine.tickUntil([&] { return done > 0; }, 2.0, kFrame));
  for (auto* s : stars) EXPECT_EQ(s->transform().localScale(), Vec3(1.f));
  // Three tweens of 0.25 s make 0.75 s. The tolerance of 0.06 is about three and a half frames,
  // which leaves room for each hand-over to wait for a frame boundary.
  EXPECT_NEAR(engine.time(), 0.75, 0.06);
}

}  // namespace
