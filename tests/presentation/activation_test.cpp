/*
 * Checks components that show, hide, destroy, play or copy things, mostly after a delay. Tests
 * create objects with the fixture's obj(), set the component's fields, and advance time with
 * run(). Expected moments are bracketed by a check just before and another just after, which
 * leaves room for frame steps.
 */
#include "fixture.h"
#include "platform/audio/audio.h"
#include "presentation/activation.h"

namespace {

TEST_F(PresentationTest, AutoActiveRearmsOnEveryShowAndForgetsWhenHidden) {
  auto& target = obj("Target");
  target.setActive(false);
  auto& popup = obj("Popup");
  popup.setActive(false);  // set up, then shown
  auto& aa = popup.addComponent<game::AutoActive>();
  aa.TargetObj = &target;
  aa.Delay = 2;
  // Showing the object starts the delay, so the target and the delay are filled in while it is
  // still hidden.
  popup.setActive(true);
  run(1.5);
  popup.setActive(false);  // hidden before the delay ends
  run(3);
  EXPECT_FALSE(target.activeSelf());
  popup.setActive(true);  // a full new delay
  run(1.9);
  EXPECT_FALSE(target.activeSelf());
  run(0.2);
  EXPECT_TRUE(target.activeSelf());

  // The same timer now switches the target off. Hiding and showing the popup again is what starts
  // it with the new setting.
  aa.activeStatus = game::Status::DeActive;
  popup.setActive(false);
  popup.setActive(true);
  run(2.1);
  EXPECT_FALSE(target.activeSelf());
}

TEST_F(PresentationTest, APopupWithSetActiveStatusHidesItselfEachTimeItIsShown) {
  auto& popup = obj("Notice");
  popup.setActive(false);
  popup.addComponent<game::SetActiveStatus>().Delay = 3;
  auto& group = obj("Group");
  group.setActive(false);
  auto& multi = group.addComponent<game::SetActiveStatusMultiObj>();
  multi.Delay = 1;
  multi.activeStatus = game::ObjActiveStatus::DeActive;
  for (const char* n : {"A", "B", "C"}) multi.Obj.emplace_back(&obj(n));
  group.setActive(true);
  // A second round proves that the delay starts afresh at each show and is not used up by the
  // first.
  for (int round = 0; round < 2; ++round) {
    popup.setActive(true);
    run(2.9);
    EXPECT_TRUE(popup.activeSelf()) << round;
    run(0.2);
    EXPECT_FALSE(popup.activeSelf()) << round;
  }
  for (auto& o : multi.Obj) EXPECT_FALSE(o->activeSelf()) << o->name();
}

TEST_F(PresentationTest, ActivateItemsShowsTheListOneByOneAndOnlyOnce) {
  auto& shelf = obj("Shelf");
  auto& items = shelf.addComponent<game::ActivateItems>();
  items.Delay = 1;
  std::vector<ct::GameObject*> objs;
  for (const char* n : {"Bowl", "Bottle", "Bag"}) {
    objs.push_back(&obj(n));
    objs.back()->setActive(false);
    items.ObjectsToActivate.emplace_back(objs.back());
  }
  auto shownCount = [&] {
    int n = 0;
    for (auto* o : objs) n += o->activeSelf();
    return n;
  };
  std::vector<int> counts;
  // The half second offset puts the samples at 1.5, 2.5, 3.5 and 4.5 s, well between the moments
  // items appear at 1, 2 and 3 s.
  run(0.5);
  for (int s = 0; s < 4; ++s) {
    run(1.0);
    counts.push_back(shownCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
  // With three items and a delay of 1 s the list finishes at 4 s, one delay after the last item.
  // Showing the shelf again must not restart it.
  EXPECT_TRUE(items.finished());  // (n + 1) delays
  for (auto* o : objs) o->setActive(false);
  shelf.setActive(false);
  shelf.setActive(true);
  run(5);
  EXPECT_EQ(shownCount(), 0);

  // An empty list still waits one delay before it finishes, which with the default setting falls
  // between 0.4 and 0.6 s.
  auto& empty = obj("Empty").addComponent<game::ActivateItems>();
  run(0.4);
  EXPECT_FALSE(empty.finished());
  run(0.2);
  EXPECT_TRUE(empty.finished());
}

TEST_F(PresentationTest, APausedGameHoldsTimedRemovals) {
  // These references turn false once their object is destroyed, so they can be tested after the
  // removal where a plain pointer could not.
  ct::Ref<ct::GameObject> smoke(&obj("Smoke")), spark(&obj("Spark"));
  smoke->addComponent<game::AutoDestroy>();
  spark->addComponent<game::Destroy>();
  run(1);
  engine.setTimeScale(0);
  run(10);
  EXPECT_TRUE(smoke && spark);
  engine.setTimeScale(1);
  run(0.9);
  EXPECT_TRUE(smoke && spark);
  run(0.2);  // 2 s of running time
  EXPECT_TRUE(smoke);
  EXPECT_FALSE(spark);
  run(0.9);
  EXPECT_TRUE(smoke);
  run(0.2);  // 3 s
  EXPECT_FALSE(smoke);
}

TEST_F(PresentationTest, InvokeRepeatsTheAmbientSound) {
  auto clip = std::make_shared<ct::AudioClip>(ct::AudioClip{"Bark", std::vector<float>(2205, 0.2f)});
  auto& o = obj("Kennel");
  auto& src = o.addComponent<ct::AudioSource>();
  // Keeps the source silent at the start, so each counted play comes from the repeating call.
  src.playOnAwake = false;
  src.clip = clip;
  o.addComponent<game::Invoke>();
  auto& audio = engine.system<ct::AudioSystem>();
  run(4.9);
  EXPECT_EQ(audio.playCount("Bark"), 0u);
  run(0.2);
  EXPECT_EQ(audio.playCount("Bark"), 1u);
  // The checks stand at 19.9 and then 20.1 s. The first bark comes at about 5 s and the next about
  // 15 s later.
  run(14.8);
  EXPECT_EQ(audio.playCount("Bark"), 1u);
  run(0.2);
  EXPECT_EQ(audio.playCount("Bark"), 2u);
}

TEST_F(PresentationTest, DroppedEffectIsACopyOfTheTemplateWhereItWasAskedFor) {
  auto& tmpl = obj("Puff");
  tmpl.setActive(false);
  auto& fx = obj("Effects").addComponent<game::EffectsContainer>();
  fx.DropedEffect = &tmpl;
  // A frame has to pass before the shared instance is read, so that the container can register
  // itself.
  engine.tick(kFrame);
  ASSERT_EQ(game::EffectsContainer::instance.get(), &fx);
  auto* copy = fx.DroppedFx({1, 2, 3}, ct::eulerDeg(0, 90, 0));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, &tmpl);
  EXPECT_EQ(copy->transform().position(), ct::Vec3(1, 2, 3));
  // With no template there is nothing to copy, and the call returns null.
  fx.DropedEffect = nullptr;
  EXPECT_EQ(fx.DroppedFx({}, ct::identityQuat()), nullptr);
}

}  // namespace
