/*
 * Drives animators through a real engine: each test builds a controller graph in code, attaches an
 * animator to a new object, changes parameters, ticks and reads the state back. Setting a
 * parameter only stores it; transitions, callbacks and the IK pass run inside a tick, while play()
 * switches the state at once and leaves its callbacks for the next tick. The recorders write into
 * a list held by the fixture, and the checks on bad names count lines in the captured log, which
 * is cleared before each test.
 */
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets frame counts be read as sixtieths of a second: 30 frames are half a second, up to rounding.
// Tests that wait for an exit time therefore run at least one frame past it.
constexpr double kFrame = 1.0 / 60;

// Writes every callback into one shared list, tagged with its own id.
struct Recorder : ct::StateBehaviour {
  // A plain pointer, not owned: the list has to live as long as any controller that holds this
  // recorder.
  std::vector<std::string>* out;
  std::string id;
  Recorder(std::vector<std::string>& o, std::string i) : out(&o), id(std::move(i)) {}
  void onStateEnter(ct::Animator&, const std::string& s) override { out->push_back(id + ":enter " + s); }
  void onStateExit(ct::Animator&, const std::string& s) override { out->push_back(id + ":exit " + s); }
  void onSubGraphEnter(ct::Animator&, const std::string& g) override { out->push_back(id + ":graph-enter " + g); }
  void onSubGraphExit(ct::Animator&, const std::string& g) override { out->push_back(id + ":graph-exit " + g); }
};

// Counts lines, not occurrences: each captured line adds 0 or 1, however often the text appears in
// it.
size_t countLinesContaining(const std::string& s) {
  size_t n = 0;
  for (auto& l : ct::log::captured()) n += l.find(s) != std::string::npos;
  return n;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // The capture is shared by the whole process, so lines left by an earlier test would spoil the
    // log-once counts.
    ct::log::clearCapture();
  }
  // Each call creates another object in the same engine, so a test that calls it in a loop leaves
  // the earlier animators ticking beside the new one.
  ct::Animator& make(std::shared_ptr<ct::AnimatorController> c, const char* name = "dog") {
    return engine.createObject(name).addComponent<ct::Animator>(std::move(c));
  }
  // Members are destroyed in reverse order of declaration, so the engine goes first and a recorder
  // called during its teardown still has a list to write to.
  std::vector<std::string> calls;  // outlives the engine
  ct::Engine engine;
};

// Idle is added first and is therefore the starting state. Jump can be reached from any state
// through its trigger and lasts 0.5 s without looping; exit time 1 means one full length, so it
// falls back to Idle after about 30 frames.
std::shared_ptr<ct::AnimatorController> dogGraph() {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addBool("IsWalking").addInt("State").addTrigger("Jump");
  c->addState("Idle").addState("Walk", 0.8f).addState("Dance").addState("Jump", 0.5f, false);
  c->addTransition("Idle", "Walk").whenTrue("IsWalking");
  c->addTransition("Walk", "Idle").whenFalse("IsWalking");
  c->addTransition("Idle", "Dance").whenEquals("State", 2);
  c->addTransition("Dance", "Idle").whenNotEqual("State", 2);
  c->addAnyStateTransition("Jump").whenTrigger("Jump");
  c->addTransition("Jump", "Idle").atExitTime(1);
  return c;
}

TEST_F(AnimatorTest, BoolAndIntParametersDriveTransitionsTheSameFrame) {
  auto& a = make(dogGraph());
  EXPECT_EQ(a.currentState(), "Idle");
  a.setBool("IsWalking", true);
  EXPECT_TRUE(a.getBool("IsWalking"));
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Walk"));
  a.setBool("IsWalking", false);
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Idle"));

  // No transition out of Idle accepts 1, since Dance wants exactly 2, so the state must hold.
  a.setInteger("State", 1);
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Idle"));
  a.setInteger("State", 2);
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Dance"));
  EXPECT_EQ(a.getInteger("State"), 2);
  // Dance is left on any value other than 2, so 0 is enough to return to Idle.
  a.setInteger("State", 0);
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, ConditionOperators) {
  struct Case {
    ct::CondOp op;
    float threshold;
    float value;
    bool fires;
  };
  // Rows whose value equals the threshold pin down that Greater and Less are strict: 0.5 against
  // 0.5 fires neither.
  const Case cases[] = {
      {ct::CondOp::Greater, 0.5f, 0.6f, true}, {ct::CondOp::Greater, 0.5f, 0.5f, false},
      {ct::CondOp::Less, 0.5f, 0.4f, true},    {ct::CondOp::Less, 0.5f, 0.5f, false},
      {ct::CondOp::Equals, 3, 3, true},        {ct::CondOp::Equals, 3, 4, false},
      {ct::CondOp::NotEqual, 3, 4, true},      {ct::CondOp::NotEqual, 3, 3, false},
  };
  for (const Case& k : cases) {
    // The equality operators are tried on an int parameter and the ordering ones on a float, so
    // the parameter type and the setter both have to follow the operator.
    const bool isInt = k.op == ct::CondOp::Equals || k.op == ct::CondOp::NotEqual;
    auto c = std::make_shared<ct::AnimatorController>();
    if (isInt)
      c->addInt("p");
    else
      c->addFloat("p");
    c->addState("A").addState("B");
    auto& t = c->addTransition("A", "B");
    // The condition is pushed by hand so that its operator can come from the table.
    t.conditions.push_back({"p", k.op, k.threshold});
    auto& a = make(c);
    if (isInt)
      a.setInteger("p", static_cast<int>(k.value));
    else
      a.setFloat("p", k.value);
    engine.tick(kFrame);
    // B has no way back to A, so being in B after one tick means exactly that the condition held.
    // The message names the row, which the loop would otherwise hide.
    EXPECT_EQ(a.isInState("B"), k.fires) << "op " << static_cast<int>(k.op) << " value " << k.value;
  }
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceByTheTransitionThatUsesIt) {
  auto& a = make(dogGraph());
  a.setTrigger("Jump");
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Jump"));
  // Consumed: the any-state transition does not fire again, and the exit time brings it back.
  engine.tickFrames(20, kFrame);
  // 20 frames are about 0.33 s of Jump's 0.5 s; the next 15 bring it to about 0.58 s, past the
  // exit time.
  EXPECT_TRUE(a.isInState("Jump"));
  engine.tickFrames(15, kFrame);
  EXPECT_TRUE(a.isInState("Idle"));
  // A trigger still pending would throw Idle back into Jump during this extra second.
  engine.tickFrames(60, kFrame);
  EXPECT_TRUE(a.isInState("Idle"));

  // A reset trigger never fires.
  a.setTrigger("Jump");
  // Set and reset both fall between two ticks, so no tick gets to see the trigger.
  a.resetTrigger("Jump");
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeFollowsSpeedAndScaledTime) {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addState("Wave", 1.0f, false).addState("Idle");
  c->addTransition("Wave", "Idle").atExitTime(1);
  auto& a = make(c);
  engine.tickFrames(10, 0.05);  // 0.5 s
  EXPECT_TRUE(a.isInState("Wave"));
  // Ten steps of 0.05 s cover half of the state's 1 s length.
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);
  engine.setTimeScale(0);
  // These frames span 5 s unscaled, five times the state's length, yet a time scale of 0 must add
  // nothing.
  engine.tickFrames(100, 0.05);
  EXPECT_TRUE(a.isInState("Wave"));
  engine.setTimeScale(1);
  // Each 0.05 s step now adds 0.1: four steps go from 0.5 to 0.9, and the next two pass 1.0 with
  // room for rounding.
  a.setSpeed(2);
  engine.tickFrames(4, 0.05);  // 0.4 s of real time at double speed
  EXPECT_TRUE(a.isInState("Wave"));
  engine.tickFrames(2, 0.05);
  EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, EnterAndExitCallbacksInOrderWithSubGraphs) {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addBool("Go");
  // The two idles share the sub-graph Idles while Waving belongs to none, so the first transition
  // stays inside the graph and the second leaves it.
  c->addState("Idle1", 1, true, "Idles").addState("Idle2", 1, true, "Idles").addState("Waving", 2, false);
  c->addTransition("Idle1", "Idle2").whenTrue("Go");
  c->addTransition("Idle2", "Waving").whenTrue("Go");
  c->addBehaviour("Idle1", std::make_shared<Recorder>(calls, "s"));
  c->addBehaviour("Waving", std::make_shared<Recorder>(calls, "s"));
  // A sub-graph behaviour hears the enter and exit of the states inside its graph as well as those
  // of the graph itself.
  c->addSubGraphBehaviour("Idles", std::make_shared<Recorder>(calls, "g"));
  auto& a = make(c);
  EXPECT_TRUE(calls.empty()) << "callbacks wait for the animator's first step";

  engine.tick(kFrame);
  // Entering goes from the outside in: the graph first, then the state's own behaviour, then the
  // graph's view of that state.
  EXPECT_EQ(calls, (std::vector<std::string>{"g:graph-enter Idles", "s:enter Idle1", "g:enter Idle1"}));
  calls.clear();
  engine.tickFrames(5, kFrame);
  EXPECT_TRUE(calls.empty());

  a.setBool("Go", true);  // one transition per frame: Idle1 -> Idle2, then Idle2 -> Waving
  engine.tick(kFrame);
  // No graph lines here, because both states lie in Idles. Idle2 has no behaviour of its own, so
  // only the graph's recorder reports it.
  EXPECT_EQ(calls, (std::vector<std::string>{"s:exit Idle1", "g:exit Idle1", "g:enter Idle2"}));
  calls.clear();
  engine.tick(kFrame);
  // Leaving goes from the inside out: the state's exit comes before the graph's, and both before
  // the new state's enter.
  EXPECT_EQ(calls, (std::vector<std::string>{"g:exit Idle2", "g:graph-exit Idles", "s:enter Waving"}));
  calls.clear();

  // play() switches at once; the callbacks come with the next step, once each.
  a.setBool("Go", false);
  // Go was cleared first; left true, it would carry Idle1 on to Idle2 during the ticks below and
  // add more callbacks.
  a.play("Idle1");
  EXPECT_TRUE(a.isInState("Idle1"));
  EXPECT_TRUE(calls.empty());
  engine.tickFrames(3, kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"s:exit Waving", "g:graph-enter Idles", "s:enter Idle1", "g:enter Idle1"}));
  calls.clear();

  // Playing the current state again is no change; with a time it restarts silently.
  engine.tickFrames(30, kFrame);
  a.play("Idle1");
  // About 33 frames have passed since Idle1 was entered, so a time near 0.55 shows that the plain
  // play() did not rewind it.
  EXPECT_GT(a.normalizedTime(), 0.4f);
  a.play("Idle1", 0);
  EXPECT_EQ(a.normalizedTime(), 0);
  engine.tick(kFrame);
  EXPECT_TRUE(calls.empty());
}

// A behaviour that drives its own animator from the enter callback, as the keeper's idles do.
struct ResetSelector : ct::StateBehaviour {
  void onStateEnter(ct::Animator& a, const std::string&) override { a.setInteger("State", 0); }
};

TEST_F(AnimatorTest, BehaviourCanWriteParametersOfItsAnimator) {
  auto c = std::make_shared<ct::AnimatorController>();
  c->addInt("State");
  c->addState("Idle").addState("Gesture", 1, false);
  c->addTransition("Idle", "Gesture").whenEquals("State", 1);
  c->addTransition("Gesture", "Idle").atExitTime(1);
  c->addBehaviour("Idle", std::make_shared<ResetSelector>());
  auto& a = make(c);
  a.setInteger("State", 1);
  // The enter callback of the starting state is still pending, so it writes 0 over the 1 set above
  // and the Gesture condition no longer holds.
  engine.tick(kFrame);  // enter Idle resets the selector before transitions are tried
  EXPECT_TRUE(a.isInState("Idle"));
  a.setInteger("State", 1);
  // Idle has already been entered, so nothing resets the value this time and the transition fires.
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Gesture"));
  // Gesture lasts 1 s, or 60 frames; the extra one allows for rounding.
  engine.tickFrames(61, kFrame);
  EXPECT_TRUE(a.isInState("Idle"));
  // The value was 1 on leaving Idle, so 0 proves that the enter callback ran again on return.
  EXPECT_EQ(a.getInteger("State"), 0);
}

TEST_F(AnimatorTest, UnknownNamesLogOnceAndAreIgnored) {
  auto& a = make(dogGraph());
  a.setBool("NoSuch", true);
  a.setBool("NoSuch", true);
  EXPECT_FALSE(a.getBool("NoSuch"));
  a.setFloat("IsWalking", 1.f);  // wrong type counts as unknown
  // The rejected float write must leave the bool at its default.
  EXPECT_FALSE(a.getBool("IsWalking"));
  a.setTrigger("Nope");
  a.play("Flying");
  a.play("Flying");
  engine.tick(kFrame);
  EXPECT_TRUE(a.isInState("Idle"));
  // Two writes and a read used this name, yet only one line may be logged for it.
  EXPECT_EQ(countLinesContaining("'NoSuch'"), 1u);
  EXPECT_EQ(countLinesContaining("'IsWalking'"), 1u);
  EXPECT_EQ(countLinesContaining("'Nope'"), 1u);
  EXPECT_EQ(countLinesContaining("'Flying'"), 1u);
}

// With no graph to check against, an animator accepts any parameter or state name and simply
// remembers it, so code that drives it can still be observed.
TEST_F(AnimatorTest, WithoutControllerParametersAndStatesAreRecorded) {
  auto& a = engine.createObject("customer").addComponent<ct::Animator>();
  EXPECT_EQ(a.currentState(), "");
  a.setBool("IsWalking", true);
  a.play("Timer Txt Anim");
  engine.tick(kFrame);
  EXPECT_TRUE(a.getBool("IsWalking"));
  EXPECT_TRUE(a.isInState("Timer Txt Anim"));
}

// Sets its IK goal from inside the callback and counts the passes. It looks the animator up on its
// own object and uses the result unchecked, so it must sit beside one.
struct HandPinner : ct::Component, ct::IKReceiver {
  int calls = 0;
  void onAnimatorIK(int layer) override {
    ++calls;
    auto* a = getComponent<ct::Animator>();
    a->setIKPositionWeight(ct::IKGoal::RightHand, 1);
    a->setIKPosition(ct::IKGoal::RightHand, ct::Vec3(1, 2, 3));
  }
};

TEST_F(AnimatorTest, IKPassRunsOncePerFrameWhileTheAnimatorIsOn) {
  auto& a = make(dogGraph(), "keeper");
  auto& pin = a.gameObject().addComponent<HandPinner>();
  a.setIKRotationWeight(ct::IKGoal::LeftFoot, 3);  // weights are clamped to 0..1
  a.setLookAtPosition(ct::Vec3(0, 1, 5));
  a.setLookAtWeight(0.5f);
  engine.tickFrames(3, kFrame);
  EXPECT_EQ(pin.calls, 3);
  EXPECT_EQ(a.ikPosition(ct::IKGoal::RightHand), ct::Vec3(1, 2, 3));
  EXPECT_EQ(a.ikPositionWeight(ct::IKGoal::RightHand), 1);
  EXPECT_EQ(a.ikRotationWeight(ct::IKGoal::LeftFoot), 1);
  EXPECT_EQ(a.ikPositionWeight(ct::IKGoal::LeftHand), 0);
  EXPECT_EQ(a.lookAtWeight(), 0.5f);

  a.setEnabled(false);
  // A disabled animator still stores the parameter but runs neither transitions nor IK. The first
  // tick after enabling does both: the count goes from 3 to 4 and Idle becomes Walk.
  a.setBool("IsWalking", true);
  engine.tickFrames(3, kFrame);
  EXPECT_EQ(pin.calls, 3);
  EXPECT_TRUE(a.isInState("Idle"));
  a.setEnabled(true);
  engine.tick(kFrame);
  EXPECT_EQ(pin.calls, 4);
  EXPECT_TRUE(a.isInState("Walk"));
}

TEST_F(AnimatorTest, TemplateCopiesStartFromTheControllerDefaults) {
  auto& tmpl = engine.createObject("customerTemplate");
  auto& ta = tmpl.addComponent<ct::Animator>(dogGraph());
  // This changes the template's running value, not the controller's default, so the copy below
  // must still read false.
  ta.setBool("IsWalking", true);
  tmpl.setActive(false);
  auto& copy = engine.instantiate(tmpl);
  copy.setActive(true);
  auto* ca = copy.getComponent<ct::Animator>();
  ASSERT_NE(ca, nullptr);
  EXPECT_FALSE(ca->getBool("IsWalking"));
  ca->setBool("IsWalking", true);
  engine.tick(kFrame);
  EXPECT_TRUE(ca->isInState("Walk"));
  // Its IsWalking is true, so a single step would have moved it to Walk.
  EXPECT_TRUE(ta.isInState("Idle"));  // the inactive template does not run
}

}  // namespace
