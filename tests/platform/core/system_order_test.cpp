// Engine systems run by their declared order in every phase, not by which was touched first.
#include "fixture.h"

#include <utility>

namespace {

Journal* g_journal = nullptr;

template <ct::SystemOrder O, char Id> struct Recorder : ct::EngineSystem {
  ct::SystemOrder order() const override { return O; }
  void note(const char* phase) { g_journal->add(std::string(1, Id) + "." + phase); }
  void beginFrame() override { note("begin"); }
  void fixedStep(double) override { note("fixed"); }
  void afterUpdate() override { note("update"); }
  void lateFrame(double, double) override { note("late"); }
  void endFrame() override { note("end"); }
};
using Input = Recorder<ct::SystemOrder::Input, 'i'>;
using Tweens = Recorder<ct::SystemOrder::Tweens, 't'>;
using GameA = Recorder<ct::SystemOrder::Game, 'a'>;
using GameB = Recorder<ct::SystemOrder::Game, 'b'>;

// Makes a tween system the first time its begin step runs: a system made mid-frame. With a victim
// set it then removes it at once, which runs a removal pass inside the begin pass.
ct::GameObject* g_victim = nullptr;
struct Maker : ct::EngineSystem {
  void beginFrame() override {
    g_journal->add("m.begin");
    ct::Engine::current().system<Tweens>();
    if (auto* v = std::exchange(g_victim, nullptr)) ct::Engine::current().destroyImmediate(*v);
  }
};

class SystemOrderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_journal = &journal;
    g_victim = nullptr;
  }
};

TEST_F(SystemOrderTest, EveryPhaseFollowsTheDeclaredOrderThenCreationOrder) {
  engine.system<GameB>();
  engine.system<Tweens>();
  engine.system<GameA>();
  engine.system<Input>();
  engine.tick(0.02);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               "i.begin", "t.begin", "b.begin", "a.begin",     //
                               "i.fixed", "t.fixed", "b.fixed", "a.fixed",     //
                               "i.update", "t.update", "b.update", "a.update", //
                               "i.late", "t.late", "b.late", "a.late",         //
                               "i.end", "t.end", "b.end", "a.end"}));
}

TEST_F(SystemOrderTest, ASystemMadeDuringAPhaseJoinsItAndTakesItsPlaceFromTheNext) {
  engine.system<GameA>();
  engine.system<Maker>();
  engine.system<Input>();
  engine.tick(0.01);  // no physics step
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"i.begin", "a.begin", "m.begin", "t.begin", "i.update",
                                                     "t.update", "a.update", "i.late", "t.late", "a.late", "i.end",
                                                     "t.end", "a.end"}));
}

TEST_F(SystemOrderTest, ARemovalInsideAPassDoesNotReorderThePassUnderIt) {
  engine.system<GameA>();
  engine.system<Maker>();
  engine.system<Input>();
  g_victim = &engine.createObject("victim");
  engine.tick(0.01);
  EXPECT_EQ(journal.count("m.begin"), 1u);
  EXPECT_EQ(journal.count("t.begin"), 1u);
  EXPECT_LT(journal.indexOf("t.update"), journal.indexOf("a.update"));
}

}  // namespace
