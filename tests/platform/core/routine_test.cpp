/*
 * Checks routines, which are coroutines owned by a component, and the delayed calls made with
 * invoke. Timer's routines write a label and the engine's time into marks whenever they get past a
 * wait. The tests move the clock with ticks of fixed length, so they never sleep and the frame of
 * each resume can be worked out by hand.
 */
#include "fixture.h"

using namespace ct;

struct Timer : Component {
  std::vector<std::pair<std::string, double>> marks;
  void mark(const std::string& s) { marks.emplace_back(s, Engine::current().time()); }
  Routine twoSteps(double a, double b) {
    mark("begin");
    co_await seconds(a);
    mark("a");
    co_await seconds(b);
    mark("b");
  }
  Routine real(double s) {
    co_await realtime(s);
    mark("real");
  }
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await nextFrame();
      mark("frame");
    }
  }
  // Waits on the other routine's handle and goes on only after that routine has ended.
  Routine waitForOther(RoutineHandle other) {
    co_await other;
    mark("after-other");
  }
  Routine endStep(std::string label, double s) {
    co_await seconds(s);
    mark(label);
  }
};

class RoutineTest : public CoreTest {
 protected:
  // Can use engine because members of the base fixture are built first. Each test gets its own
  // object and an empty list of marks.
  Timer& t = engine.createObject("t").addComponent<Timer>();
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenOnScaledTime) {
  t.startRoutine(t.twoSteps(1.0, 0.5));
  ASSERT_EQ(t.marks.size(), 1u) << "ran up to its first wait";
  // 49 frames reach 0.98 s, so the wait still holds; the 50th brings 1.0 s and must end it,
  // whatever rounding the summed steps carry.
  engine.tickFrames(49, 0.02);
  EXPECT_EQ(t.marks.size(), 1u);
  engine.tick(0.02);
  ASSERT_EQ(t.marks.size(), 2u);
  EXPECT_NEAR(t.marks[1].second, 1.0, 1e-9);
  // The second wait counts from the end of the first: 1.0 s plus 25 frames of 0.02 s is 1.5 s.
  engine.tickFrames(25, 0.02);
  ASSERT_EQ(t.marks.size(), 3u);
  EXPECT_NEAR(t.marks[2].second, 1.5, 1e-9);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealtime) {
  t.startRoutine(t.endStep("scaled", 0.5));
  t.startRoutine(t.real(0.5));
  engine.setTimeScale(0);
  // 60 frames pass 1.2 s of real time, well beyond the 0.5 s wait, while scaled time does not move
  // at all.
  engine.tickFrames(60, 0.02);
  ASSERT_EQ(t.marks.size(), 1u);
  EXPECT_EQ(t.marks[0].first, "real");
  engine.setTimeScale(1);
  engine.tickFrames(25, 0.02);
  EXPECT_EQ(t.marks.size(), 2u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAfterUpdates) {
  t.startRoutine(t.frames(3));
  EXPECT_TRUE(t.marks.empty()) << "a one-frame wait never ends in the frame it started";
  engine.tick(0.02);
  EXPECT_EQ(t.marks.size(), 1u);
  // Five more frames are more than the two waits left, so the count must stop at three.
  engine.tickFrames(5, 0.02);
  EXPECT_EQ(t.marks.size(), 3u);
}

TEST_F(RoutineTest, InstancesRunSideBySideEachWithItsOwnWait) {
  t.startRoutine(t.endStep("first", 1.0));
  engine.tickFrames(25, 0.02);  // 0.5 s later a second instance starts
  t.startRoutine(t.endStep("second", 1.0));
  engine.tickFrames(25, 0.02);
  ASSERT_EQ(t.marks.size(), 1u);
  EXPECT_NEAR(t.marks[0].second, 1.0, 1e-9);
  engine.tickFrames(25, 0.02);
  ASSERT_EQ(t.marks.size(), 2u);
  EXPECT_NEAR(t.marks[1].second, 1.5, 1e-9);
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutines) {
  // Writes "begin" before its first wait. That is the one mark still there at the end.
  auto h = t.startRoutine(t.twoSteps(0.1, 0.1));
  EXPECT_TRUE(h.running());
  t.gameObject().setActive(false);
  EXPECT_FALSE(h.running());
  t.gameObject().setActive(true);
  engine.tickFrames(30, 0.02);
  EXPECT_EQ(t.marks.size(), 1u) << "a stopped routine never resumes, even after reactivation";
  EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ParentDeactivationStopsChildRoutinesAndInactiveOwnersCannotStart) {
  auto& parent = engine.createObject("p");
  auto& kid = parent.createChild("k").addComponent<Timer>();
  auto h = kid.startRoutine(kid.endStep("x", 0.1));
  parent.setActive(false);
  EXPECT_FALSE(h.running());
  // The parent is still off, so the handle returned for this start must not be running, and the
  // reason goes to the log.
  auto h2 = kid.startRoutine(kid.endStep("y", 0.1));
  EXPECT_FALSE(h2.running());
  EXPECT_TRUE(log::containsSubstring("routine not started"));
}

TEST_F(RoutineTest, StopOneAndWaitOnAnother) {
  auto a = t.startRoutine(t.endStep("a", 0.2));
  auto b = t.startRoutine(t.endStep("b", 0.2));
  t.startRoutine(t.waitForOther(b));
  t.stopRoutine(a);
  // 12 frames reach 0.24 s, past the 0.2 s wait of b. The stopped routine a would have been due
  // then too, but must leave no mark.
  engine.tickFrames(12, 0.02);
  ASSERT_EQ(t.marks.size(), 2u);
  EXPECT_EQ(t.marks[0].first, "b");
  EXPECT_EQ(t.marks[1].first, "after-other");
}

TEST_F(RoutineTest, RemovedOwnerNeverResumes) {
  t.startRoutine(t.endStep("late", 0.1));
  // Takes the Timer along with its object, so t must not be read after the ticks. That leaves the
  // engine's own count as the thing to check.
  engine.destroy(t.gameObject());
  engine.tickFrames(20, 0.02);
  EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST_F(CoreTest, DelayedAndRepeatingCalls) {
  auto& c = engine.createObject("a").addComponent<Timer>();
  int once = 0, rep = 0;
  c.invoke([&] { ++once; }, 0.5);
  uint64_t id = c.invokeRepeating([&] { ++rep; }, 0.1, 0.2);
  // 24 frames end at 0.48 s. The 25th reaches 0.5 s, when both the single call and the third
  // repeat fall due.
  engine.tickFrames(24, 0.02);
  EXPECT_EQ(once, 0);
  engine.tickFrames(1, 0.02);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(rep, 3);  // 0.1, 0.3, 0.5
  engine.setTimeScale(0);
  engine.tickFrames(50, 0.02);
  EXPECT_EQ(rep, 3) << "scaled time holds delayed calls";
  engine.setTimeScale(1);
  c.cancelInvoke(id);
  engine.tickFrames(50, 0.02);
  EXPECT_EQ(rep, 3);
  EXPECT_EQ(once, 1);
  // Nothing is pending any more: the single call has run and the repeating one was cancelled by
  // its id.
  EXPECT_FALSE(c.isInvoking());
}
