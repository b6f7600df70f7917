/*
 * Drives the engine with explicit ticks and checks the rules that objects and components live by:
 * step order, activation, removal, handles, parenting, template copies and lookups. Most tests
 * attach probes, act, and then read the shared journal. Activation changes show in the journal at
 * once, while start and the update steps need a tick. Removal asked for with destroy also waits
 * for a tick, so those tests tick before they look at a handle again.
 */
#include "fixture.h"

#include <functional>

using namespace ct;

TEST_F(CoreTest, StepsRunInOrderAndStartOnceBeforeFirstUpdate) {
  auto& o = engine.createObject("a");
  o.addComponent<Probe>(journal, "a");
  // On an active object, create and enable run inside addComponent itself. Only start and the
  // later steps wait for a tick.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a.create", "a.enable"}));
  engine.tick(0.02);
  engine.tick(0.02);
  EXPECT_EQ(journal.count("a.start"), 1u);
  EXPECT_EQ(journal.count("a.update"), 2u);
  EXPECT_LT(journal.indexOf("a.start"), journal.indexOf("a.update"));
  EXPECT_LT(journal.indexOf("a.update"), journal.indexOf("a.late"));
  // The first tick of 0.02 s is long enough for a physics step, so a fixed line exists, and it
  // comes ahead of that frame's update.
  EXPECT_LT(journal.indexOf("a.fixed"), journal.indexOf("a.update"));
}

TEST_F(CoreTest, ComponentsOnInactiveObjectWaitForActivation) {
  auto& parent = engine.createObject("p");
  auto& child = parent.createChild("c");
  // Only the parent is switched off. The child's own flag stays on, so this shows that the state
  // of the whole chain above it decides.
  parent.setActive(false);
  child.addComponent<Probe>(journal, "c");
  engine.tick(0.02);
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"c.create", "c.enable"}));
  engine.tick(0.02);
  EXPECT_EQ(journal.count("c.start"), 1u);
  // Off and on again with no tick between: disable and enable each run within the call, giving the
  // second enable and the single disable counted below.
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_EQ(journal.count("c.create"), 1u) << "created once only";
  EXPECT_EQ(journal.count("c.enable"), 2u);
  EXPECT_EQ(journal.count("c.disable"), 1u);
  engine.tick(0.02);
  EXPECT_EQ(journal.count("c.start"), 1u) << "start runs once per component";
}

// A component that activates another object during its own start step.
struct Activator : Component {
  GameObject* target = nullptr;
  void start() override { target->setActive(true); }
};

TEST_F(CoreTest, ObjectActivatedDuringStartStartsInTheSameFrame) {
  auto& a = engine.createObject("a");
  auto& b = engine.createObject("b");
  b.setActive(false);
  b.addComponent<Probe>(journal, "b");
  // The tick runs this start step, and only then does b become active. Its create, start and
  // update must therefore all fall into that one tick.
  a.addComponent<Activator>().target = &b;
  engine.tick(0.02);
  EXPECT_EQ(journal.count("b.create"), 1u);
  EXPECT_EQ(journal.count("b.start"), 1u);
  EXPECT_EQ(journal.count("b.update"), 1u) << "started before this frame's per-frame steps";
}

TEST_F(CoreTest, DispatchOrderIsEnableOrder) {
  // Each probe is enabled as it is added, so the enable order here is simply x, y, z.
  for (const char* n : {"x", "y", "z"}) engine.createObject(n).addComponent<Probe>(journal, n);
  engine.tick(0.02);
  EXPECT_LT(journal.indexOf("x.update"), journal.indexOf("y.update"));
  EXPECT_LT(journal.indexOf("y.update"), journal.indexOf("z.update"));
}

TEST_F(CoreTest, DisabledComponentSkipsStepsButStaysCreated) {
  auto& o = engine.createObject("a");
  auto& p = o.addComponent<Probe>(journal, "a");
  engine.tick(0.02);
  p.setEnabled(false);
  // Drops the first enable and the disable, so the single enable counted at the end can only come
  // from switching the component on again.
  journal.lines.clear();
  engine.tick(0.02);
  EXPECT_EQ(journal.count("a.update"), 0u);
  p.setEnabled(true);
  engine.tick(0.02);
  EXPECT_EQ(journal.count("a.enable"), 1u);
  EXPECT_EQ(journal.count("a.update"), 1u);
}

TEST_F(CoreTest, PhysicsStepFollowsScaledTime) {
  auto& o = engine.createObject("a");
  o.addComponent<Probe>(journal, "a");
  engine.tickFrames(60, 1.0 / 60);  // one second
  // 50 steps in one second means a physics step of 0.02 s. With 60 frames in that second, some
  // frames carry no physics step.
  EXPECT_EQ(journal.count("a.fixed"), 50u);
  engine.setTimeScale(0);
  engine.tickFrames(60, 1.0 / 60);
  EXPECT_EQ(journal.count("a.fixed"), 50u) << "time scale 0 holds physics steps";
  // 60 frames before the time scale changed and 60 after it.
  EXPECT_EQ(journal.count("a.update"), 120u) << "per-frame steps go on";
}

TEST_F(CoreTest, RemovalRunsDisableAndDestroyAtFrameEnd) {
  auto& o = engine.createObject("a");
  // The child holds its own probe, so its journal lines show that removing the parent takes the
  // whole subtree along.
  o.createChild("kid").addComponent<Probe>(journal, "kid");
  o.addComponent<Probe>(journal, "a");
  engine.tick(0.02);
  // The handle can be asked after the object is gone. The plain reference o must not be used once
  // the second tick has run.
  Ref<GameObject> ref(&o);
  engine.destroy(o);
  EXPECT_TRUE(ref) << "removal waits for the end of the frame";
  engine.tick(0.02);
  EXPECT_FALSE(ref);
  EXPECT_EQ(journal.count("a.destroy"), 1u);
  EXPECT_EQ(journal.count("kid.destroy"), 1u);
  EXPECT_LT(journal.indexOf("a.disable"), journal.indexOf("a.destroy"));
}

TEST_F(CoreTest, DelayedRemoval) {
  auto& o = engine.createObject("a");
  Ref<GameObject> ref(&o);
  engine.destroy(o, 0.5);
  // 24 frames of 0.02 s end at 0.48 s, just short of the delay. Two more reach 0.52 s, so the
  // result does not hang on rounding at exactly 0.5 s.
  engine.tickFrames(24, 0.02);
  EXPECT_TRUE(ref);
  engine.tickFrames(2, 0.02);
  EXPECT_FALSE(ref);
}

TEST_F(CoreTest, RefsReadNullAfterRemovalOfComponentOrObject) {
  auto& o = engine.createObject("a");
  auto& p = o.addComponent<Probe>(journal, "a");
  Ref<Probe> rp(&p);
  // A handle to a derived type converts to one of its base type, and both must read null after the
  // removal.
  Ref<Component> base = rp;
  EXPECT_TRUE(rp && base);
  // Removes the component alone. The object lives on, which is why o can still be queried after
  // the tick.
  o.removeComponent(p);
  engine.tick(0.02);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(base);
  EXPECT_EQ(o.getComponent<Probe>(), nullptr);
  EXPECT_EQ(journal.count("a.destroy"), 1u);
}

TEST_F(CoreTest, ReparentKeepsOrResetsWorldPose) {
  auto& a = engine.createObject("a");
  a.transform().setPosition({10, 0, 0});
  a.transform().setRotation(eulerDeg(0, 90, 0));
  auto& b = engine.createObject("b");
  b.transform().setPosition({0, 0, 5});
  // With true the world pose is kept: b stays at (0, 0, 5) although its new parent sits at x = 10
  // and is turned, so its local pose has to change instead.
  b.setParent(&a, true);
  EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(0, 0, 5)), 0, 1e-4);
  auto& c = engine.createObject("c");
  // With false it is the local pose that is kept, so the world position follows from the new
  // parent's position and rotation.
  c.transform().setLocalPosition({1, 0, 0});
  c.setParent(&a, false);
  // local (1,0,0) under a parent turned 90 degrees to the right lands behind it (-z).
  EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(10, 0, -1)), 0, 1e-4);
  EXPECT_EQ(a.childCount(), 2u);
  // Children are numbered in the order they were attached: b has 0 and c has 1.
  EXPECT_EQ(c.siblingIndex(), 1);
}

// Watchers hear about moves of their own object and of every ancestor, follow reparenting, and
// cost nothing (and hear nothing) once they stop watching or are removed.
TEST_F(CoreTest, TransformWatchersHearMovesOfTheirObjectAndItsAncestors) {
  struct Watcher : Component {
    // Points at the test's own counter, so the count can still be read after the watcher has been
    // removed.
    int* heard;
    explicit Watcher(int& h) : heard(&h) {}
    void onTransformChanged() override { ++*heard; }
  };
  int heard = 0;
  auto& root = engine.createObject("root");
  auto& mid = engine.createObject("mid", &root);
  auto& leaf = engine.createObject("leaf", &mid);
  auto& other = engine.createObject("other");
  auto& w = leaf.addComponent<Watcher>(heard);
  root.transform().setPosition({1, 0, 0});
  EXPECT_EQ(heard, 0) << "not watching yet";
  w.watchTransform(true);
  // The rows run in order on the same objects, and each starts from the tree the one before left.
  // The watched leaf hangs under root and mid at first, under other and mid from the fifth row,
  // and under mid alone from the eighth. Moving or inserting a row can change what later rows
  // should expect.
  struct Case {
    const char* what;
    std::function<void()> act;
    bool heard;
  };
  const Case cases[] = {
      {"own local position", [&] { leaf.transform().setLocalPosition({0, 1, 0}); }, true},
      {"grandparent rotation", [&] { root.transform().setRotation(eulerDeg(0, 30, 0)); }, true},
      {"parent scale", [&] { mid.transform().setLocalScale(Vec3(2)); }, true},
      {"a stranger", [&] { other.transform().setPosition({5, 5, 5}); }, false},
      {"reparented, local pose kept", [&] { mid.setParent(&other, false); }, true},
      {"new grandparent moves", [&] { other.transform().rotate({0, 10, 0}); }, true},
      {"old grandparent moves", [&] { root.transform().setPosition({9, 9, 9}); }, false},
      {"made a root, world pose kept", [&] { mid.setParent(nullptr); }, true},
      {"old parent moves", [&] { other.transform().setPosition({0, 0, 0}); }, false},
  };
  for (const Case& c : cases) {
    heard = 0;
    c.act();
    // Compares only whether anything was heard. One action may notify more than once and still
    // pass.
    EXPECT_EQ(heard > 0, c.heard) << c.what;
  }
  w.watchTransform(false);
  heard = 0;
  mid.transform().setPosition({0, 0, 0});
  EXPECT_EQ(heard, 0) << "stopped watching";
  w.watchTransform(true);
  // Watching is switched on again first, so the removal itself has to end it. The leaf and mid
  // stay, and mid can be moved afterwards.
  engine.destroy(w);
  engine.tick(1.0 / 60);
  mid.transform().setPosition({1, 2, 3});  // the watcher is gone: nothing to call
  EXPECT_EQ(heard, 0);
}

TEST_F(CoreTest, ReparentUnderInactiveParentDeactivates) {
  auto& a = engine.createObject("a");
  a.setActive(false);
  auto& b = engine.createObject("b");
  b.addComponent<Probe>(journal, "b");
  // b was active on its own, so its probe is already enabled. The move alone must run disable,
  // with b's own flag untouched.
  b.setParent(&a);
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_EQ(journal.count("b.disable"), 1u);
}

TEST_F(CoreTest, FindByTagSeesActiveObjectsOnly) {
  auto& a = engine.createObject("a");
  a.setTag("Dog");
  auto& b = engine.createObject("b");
  b.setTag("Dog");
  EXPECT_EQ(engine.findAllWithTag("Dog").size(), 2u);
  a.setActive(false);
  // Both objects carry the tag and a was created first, so getting b shows that the inactive one
  // is passed over.
  EXPECT_EQ(engine.findWithTag("Dog"), &b);
  EXPECT_EQ(engine.findWithTag("Cat"), nullptr);
}

// Has a plain value, handles to an object and a component, a list, and an optional handle, so that
// one copy covers each kind. The refs step presents the handles to SceneRefs; value is not listed
// there, yet must arrive in the copy too.
struct Holder : Component {
  int value = 0;
  Ref<GameObject> inner;
  Ref<Probe> probe;
  Ref<GameObject> outside;
  std::vector<Ref<GameObject>> marks;
  Ref<GameObject> spare;
  void refs(SceneRefs& r) override {
    r.require("inner", inner);
    r.require("probe", probe);
    r.require("outside", outside);
    r.requireAll("marks", marks);
    r.optional(spare);
  }
};

TEST_F(CoreTest, TemplateCopyCarriesComponentsAndRemapsInnerRefs) {
  auto& tmpl = engine.createObject("Customer");
  tmpl.setTag("Customer");
  auto& hand = tmpl.createChild("Hand");
  auto& h = tmpl.addComponent<Holder>();
  auto& shelf = engine.createObject("Shelf");
  h.value = 7;
  h.inner = &hand;
  h.probe = &hand.addComponent<Probe>(journal, "hand");
  h.outside = &shelf;
  // One entry points outside the template and one at the template's own root, so in the copy the
  // first must stay as it is and the second must become the copy.
  h.marks = {Ref<GameObject>(&shelf), Ref<GameObject>(&tmpl)};
  h.spare = &hand;
  // With the template inactive, its copy comes out inactive as well. Once the journal is cleared,
  // the one "hand.create" counted below can only come from the copy being activated.
  tmpl.setActive(false);
  journal.lines.clear();
  auto& copy = engine.instantiate(tmpl, Vec3(1, 2, 3), identityQuat());
  EXPECT_FALSE(copy.activeSelf()) << "copy keeps the template's active state";
  copy.setActive(true);
  auto* ch = copy.getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_NE(ch, &h);
  EXPECT_EQ(ch->value, 7);
  // The first child of the copy is its own Hand, so the handle must have moved from the template's
  // hand to that one.
  EXPECT_EQ(ch->inner.get(), copy.child(0));
  EXPECT_EQ(ch->probe.get(), copy.child(0)->getComponent<Probe>()) << "component references follow too";
  EXPECT_EQ(ch->outside.get(), &shelf) << "references outside the copy stay";
  EXPECT_EQ(ch->marks[0].get(), &shelf);
  EXPECT_EQ(ch->marks[1].get(), &copy);
  EXPECT_EQ(ch->spare.get(), copy.child(0));
  EXPECT_EQ(h.inner.get(), &hand) << "the template keeps its own";
  EXPECT_EQ(copy.tag(), "Customer");
  EXPECT_EQ(journal.count("hand.create"), 1u);
  // The height comes from the position (1, 2, 3) passed to instantiate, not from the template.
  EXPECT_NEAR(copy.transform().position().y, 2, 1e-5);
}

TEST_F(CoreTest, SetShownActsOnTheObjectBehindAHandleAndSkipsUnsetOrRemovedOnes) {
  auto& a = engine.createObject("a");
  auto& b = engine.createObject("b");
  Ref<Probe> probe(&b.addComponent<Probe>(journal, "b"));
  setShown(Ref<GameObject>(&a), false);
  setShown(probe, false);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf()) << "a component handle hides its object";
  Ref<GameObject> gone(&engine.createObject("gone"));
  // Unlike destroy, this removes the object within the call, so the handle is already empty on the
  // next line without a tick.
  engine.destroyImmediate(*gone);
  // These two calls have no check after them. The test passes if they return without touching a
  // removed or unset object.
  setShown(gone, true);
  setShown(Ref<GameObject>(), true);
}

namespace {
// Declares a family bit and names itself as the family's root. Left and Right inherit both, while
// Probe declares neither and so covers the ordinary lookup beside them.
struct Root : Component {
  static constexpr uint32_t kFamily = family::Graphic;
  using FamilyRoot = Root;
};
struct Left : Root {};
struct Right : Root {};
}  // namespace

// Lookups of a family's classes go by bit: a subclass is found as its root, a sibling subclass is
// not taken for another, copies keep their bits, and a removed component takes its bit along.
TEST_F(CoreTest, FamilyLookupsFindSubclassesAndForgetRemovedComponents) {
  auto& o = engine.createObject("o");
  auto& plain = o.addComponent<Probe>(journal, "p");
  EXPECT_EQ(o.getComponent<Root>(), nullptr);
  auto& left = o.addComponent<Left>();
  auto& right = o.addComponent<Right>();
  // With two matches on the object, the one added first is returned.
  EXPECT_EQ(o.getComponent<Root>(), &left);
  EXPECT_EQ(o.getComponent<Right>(), &right);
  EXPECT_EQ(o.getComponents<Root>().size(), 2u);
  EXPECT_EQ(o.getComponent<Probe>(), &plain);
  auto& child = engine.createObject("child", &o);
  child.addComponent<Right>();
  // The search includes the object itself: Left and Right on o, and one more Right on the child,
  // make three.
  EXPECT_EQ(o.getComponentsInChildren<Root>().size(), 3u);
  GameObject& copy = engine.instantiate(o);
  EXPECT_EQ(copy.getComponents<Root>().size(), 2u);
  EXPECT_NE(copy.getComponent<Left>(), nullptr);
  engine.destroy(left);
  engine.destroy(right);
  engine.tick(1.0 / 60);
  EXPECT_EQ(o.getComponent<Root>(), nullptr);
  // The child's Right is still there, so removing the two components on o must not affect what is
  // found below it.
  EXPECT_EQ(o.getComponentsInChildren<Root>().size(), 1u);
}
