/*
 * Tests the keeper's gestures, the callbacks of its animation graph and the control that pins its
 * hands and feet. A gesture starts a state and a sound, hides the buttons and pauses the menu
 * music, and a timed routine undoes this when the gesture's length has passed; the tests step time
 * to just before and just after that moment. The scene is built by a callback that runs on
 * loading, so preferences and the sound switch must be set before then. The IK tests use a smaller
 * scene of their own, with two pose sets.
 */
#include "animals/keeper.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"
#include "shell/sounds_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::AnimationChanging;
using game::IKControl;
using game::PlayerState;
namespace keys = game::keys;

namespace {

// Thirty seconds of silence: 22050 samples a second times 30. That is longer than the longest
// gesture, 15.5 s, so a sound that has stopped was stopped by the gesture code and did not simply
// run out.
ct::ClipPtr longClip(const char* name) {
  return std::make_shared<ct::AudioClip>(ct::AudioClip{name, std::vector<float>(22050 * 30), 22050});
}

// The keeper on its graph, four gesture buttons, the gesture sounds and (optionally) the sound
// manager with its menu music playing.
class KeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    // Store and music setting are in place before the scene loads, so the sound manager finds the
    // music switched on when it starts.
    ct::usePrefs(&save);
    save.setInt(keys::FirstTime, 1);
    save.setInt(keys::Music, 1);
    engine.addScene("02_MainMenu", [this](ct::Scene& s) {
      // Read when the scene is built, not when the callback is registered.
      if (withSounds) {
        auto& so = s.create("SoundsManager");
        auto& m = so.addComponent<game::SoundsManager>();
        m.createDefaultSources(so);
        m.Settings = &so.createChild("Settings");
      }
      auto& keeper = s.create("Keeper");
      keeper.addComponent<ct::Animator>(game::keeperAnimatorController());
      auto& g = s.create("Gestures").addComponent<AnimationChanging>();
      g.Character = &keeper;
      for (int i = 0; i < 4; ++i) g.Btns.emplace_back(&s.create("GestureButton" + std::to_string(i)));
      auto src = [&](const char* n) {
        auto& a = g.gameObject().createChild(n).addComponent<ct::AudioSource>();
        // With play-on-awake off, a sound heard later can only have been started by a gesture.
        a.playOnAwake = false;
        a.clip = longClip(n);
        return &a;
      };
      g.WavingSound = src("Wave");
      g.PointingSound = src("Point");
      g.Shakingsound = src("Shake");
      g.HipHopSound = src("HipHop");
      anim = keeper.getComponent<ct::Animator>();
      gest = &g;
    });
    // Runs the callback above, which fills anim and gest; both are empty before this. The tick
    // after it lets the components start.
    engine.loadSceneNow(0);
    engine.tick(kFrame);
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  // Shown means all four are active and hidden means all are inactive. With a mixture both helpers
  // return false, so neither is the negation of the other.
  bool buttonsShown() const {
    for (auto& b : gest->Btns)
      if (!b->activeSelf()) return false;
    return true;
  }
  bool buttonsHidden() const {
    for (auto& b : gest->Btns)
      if (b->activeSelf()) return false;
    return true;
  }
  // Null when there is no sound manager, so check it before use in a scene built without one.
  ct::AudioSource* music() { return game::SoundsManager::instance ? game::SoundsManager::instance->MainMenuMusic.get() : nullptr; }
  // Adds a half before truncating, so a quotient that lands just under 180 still gives 180 frames
  // and not 179.
  void run(double seconds) { engine.tickFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

  static constexpr double kFrame = 0.01;
  bool withSounds = true;
  // Declared before the engine and so destroyed after it; components going down with the engine
  // still have a store.
  ct::MemoryPrefs save;
  ct::Engine engine;
  ct::Ref<ct::Animator> anim;
  ct::Ref<AnimationChanging> gest;
};

TEST_F(KeeperTest, EachGesturePlaysForItsLengthThenTheKeeperRests) {
  // Member pointers let one loop drive all four gestures: op starts one, sound names the field
  // whose clip must play, and length is the time until the buttons return.
  struct Case {
    void (AnimationChanging::*op)();
    const char* state;
    double length;
    ct::Ref<ct::AudioSource> AnimationChanging::*sound;
  };
  const Case cases[] = {{&AnimationChanging::Wave, "Waving", 5.0, &AnimationChanging::WavingSound},
                        {&AnimationChanging::PointingGesture, "Pointing Gesture", 1.85, &AnimationChanging::PointingSound},
                        {&AnimationChanging::HipHopDancing, "Hip Hop Dancing", 15.5, &AnimationChanging::HipHopSound},
                        {&AnimationChanging::shakingItOff, "Shaking It Off", 5.9, &AnimationChanging::Shakingsound}};
  // The music has to be playing first, or the paused and resumed checks below would prove nothing.
  ASSERT_TRUE(music() && music()->isPlaying());
  EXPECT_EQ(AnimationChanging::instance.get(), gest.get());
  for (const Case& c : cases) {
    ct::AudioSource& sound = *((*gest).*c.sound);
    ((*gest).*c.op)();
    engine.tick(kFrame);
    EXPECT_EQ(anim->currentState(), c.state);
    EXPECT_TRUE(sound.isPlaying()) << c.state;
    EXPECT_TRUE(buttonsHidden()) << c.state;
    EXPECT_TRUE(music()->isPaused()) << c.state;

    // Together with the one tick before, this stops 0.04 s short of the end, and the next run goes
    // 0.06 s past it. For Wave that is 4.96 s and 5.06 s around a length of 5.
    run(c.length - 0.05);
    EXPECT_TRUE(buttonsHidden()) << c.state;
    EXPECT_EQ(anim->currentState(), c.state);
    run(0.1);
    EXPECT_TRUE(buttonsShown()) << c.state;
    EXPECT_EQ(anim->currentState(), "Idle") << c.state;
    EXPECT_FALSE(sound.isPlaying()) << c.state;
    EXPECT_FALSE(music()->isPaused()) << c.state;
  }
}

// Stopping ends the state and the sound and resumes the music at once, but it does not cancel the
// routine, which alone brings the buttons back.
TEST_F(KeeperTest, StopDuringTheDanceRestsAtOnceAndTheButtonsWaitForTheRoutine) {
  gest->HipHopDancing();
  run(3);
  gest->StopCurrentAnimation();
  engine.tick(kFrame);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FALSE(gest->HipHopSound->isPlaying());
  EXPECT_FALSE(music()->isPaused());
  EXPECT_TRUE(buttonsHidden());

  anim->play("Waving");  // something else plays meanwhile
  // Counted from the start of the dance, 3 + 0.01 + 12.6 = 15.61 s, just past its 15.5 s.
  run(12.6);
  EXPECT_TRUE(buttonsShown());
  EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(KeeperTest, AGestureNeverStartsTheMusicThePlayerSwitchedOff) {
  save.setInt(keys::Music, 0);
  // The saved setting alone does not silence a source that is already playing, so the test pauses
  // it as well.
  music()->pause();
  gest->PointingGesture();
  // Two seconds outlast the 1.85 s gesture, so its normal end is covered here and the explicit
  // stop below; both would otherwise resume the music.
  run(2);
  EXPECT_TRUE(music()->isPaused());
  gest->StopCurrentAnimation();
  EXPECT_TRUE(music()->isPaused());
}

class KeeperAloneTest : public KeeperTest {
 protected:
  // The constructor runs before SetUp, in time for the scene callback to see the switch.
  KeeperAloneTest() { withSounds = false; }
};

TEST_F(KeeperAloneTest, GesturesRunWithoutTheSoundManager) {
  // The instance pointer is static, so this also makes sure that no manager from an earlier test
  // is still registered.
  ASSERT_FALSE(game::SoundsManager::instance);
  gest->Wave();
  run(5.1);
  EXPECT_TRUE(buttonsShown());
  EXPECT_EQ(anim->currentState(), "Idle");
}

// ---- graph callbacks ----

TEST_F(KeeperTest, IdleStatesPickAVariantAndResetTheSelector) {
  // A fixed seed makes the 40 picks the same on each run, so the check that all four variants turn
  // up cannot fail by chance.
  ct::Random::seed(3);
  std::vector<int> seen(4, 0);
  for (int i = 0; i < 40; ++i) {
    anim->setInteger("State", 1);  // raised by someone else, e.g. the vehicle screen
    anim->play("Idle", 0);
    // Leaving for another state first makes the next play a real entry into Idle, which is what
    // runs the callback.
    anim->play("Waving");
    anim->play("Idle");
    engine.tick(kFrame);
    EXPECT_EQ(anim->getInteger("State"), 0);
    const int v = anim->getInteger("idle");
    // These two are asserts because the value indexes the four counters just below.
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    ++seen[static_cast<size_t>(v)];
  }
  for (int n : seen) EXPECT_GT(n, 0);

  // Called directly and without a tick, so the reset from 2 to 0 is the exit callback's own work
  // and not the graph's.
  game::stateMachine exitOnly;
  anim->setInteger("State", 2);
  exitOnly.onStateExit(*anim, "Idle");
  EXPECT_EQ(anim->getInteger("State"), 0);
}

TEST_F(KeeperTest, TheIdleSubGraphLogsItsPick) {
  game::stateMachineBehavior b;
  anim->setInteger("State", 1);
  // Drops the lines logged during set-up, so the count of three belongs to this one callback.
  ct::log::clearCapture();
  b.onSubGraphEnter(*anim, "Idles");
  const int v = anim->getInteger("idle");
  EXPECT_EQ(anim->getInteger("State"), 0);
  const auto& lines = ct::log::captured();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("a ja"), std::string::npos);
  EXPECT_TRUE(ct::log::contains("random value" + std::to_string(v)));
  EXPECT_TRUE(ct::log::contains("random value1" + std::to_string(v)));
}

TEST_F(KeeperTest, TheSelectorTakesTheKeeperOutOfIdleAndBack) {
  // Only the graph is driven here; no gesture routine runs. The state ends by itself within the 2
  // s, and entering Idle clears the selector, so the keeper does not point again.
  anim->setInteger("State", 1);
  engine.tick(kFrame);
  EXPECT_EQ(anim->currentState(), "Pointing Gesture");
  run(2.0);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_EQ(anim->getInteger("State"), 0);
}

// ---- IK ----

class IKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    engine.addScene("Scene", [this](ct::Scene& s) {
      auto& p = s.create("Player");
      p.addComponent<ct::Animator>();
      auto& ik = p.addComponent<IKControl>();
      ik.player = &p;
      auto& gun = p.createChild("Gun");
      ik.Gun = &gun;
      // Set 0 has its anchor at x = 1 turned 30 degrees, set 1 at x = 2 turned 60 degrees, so a
      // prop following the wrong set shows in both position and rotation. Only set 0 has hand
      // marks; set 1 leaves them null.
      for (int i = 0; i < 2; ++i) {
        game::IKPointsClass pts;
        auto& anchor = p.createChild("Anchor" + std::to_string(i));
        anchor.transform().setLocalPosition(ct::Vec3(float(i + 1), 0, 0));
        anchor.transform().setLocalRotation(ct::eulerDeg(0, 30.f * float(i + 1), 0));
        pts.GunAnchor = &anchor;
        if (i == 0) {
          auto& lh = s.create("LeftHandMark");
          lh.transform().setPosition({-1, 2, 3});
          auto& rh = s.create("RightHandMark");
          rh.transform().setPosition({1, 2, 3});
          pts.leftHand = &lh;
          pts.rightHand = &rh;
        }
        ik.IKPoints.push_back(pts);
      }
      c = &ik;
      a = p.getComponent<ct::Animator>();
    });
    engine.loadSceneNow(0);
  }
  ct::Engine engine;
  ct::Ref<IKControl> c;
  ct::Ref<ct::Animator> a;
};

TEST_F(IKTest, ThePropFollowsTheAnchorOfThePoseSetInUse) {
  for (PlayerState st : {PlayerState::Locomotion, PlayerState::Aiming}) {
    c->playerState = st;
    engine.tick(0.02);
    const int n = st == PlayerState::Aiming ? 1 : 0;
    EXPECT_EQ(c->classNum(), n);
    const auto& anchor = c->IKPoints[static_cast<size_t>(n)].GunAnchor->transform();
    EXPECT_EQ(c->Gun->transform().localPosition(), anchor.localPosition());
    // The dot product of two equal unit quaternions is 1. The anchors differ by 30 degrees, which
    // would give cos 15 = 0.966, far outside the tolerance.
    EXPECT_NEAR(glm::dot(c->Gun->transform().localRotation(), anchor.localRotation()), 1.f, 1e-5f);
  }
}

TEST_F(IKTest, ActiveIKPinsHandsAndFeetAndOffClearsOnlyTheRightHand) {
  using G = ct::IKGoal;
  c->ikActive = true;
  engine.tick(0.02);
  for (G g : {G::LeftHand, G::RightHand, G::LeftFoot, G::RightFoot}) {
    EXPECT_EQ(a->ikPositionWeight(g), 1.f);
    EXPECT_EQ(a->ikRotationWeight(g), 1.f);
  }
  EXPECT_EQ(a->ikPosition(G::LeftHand), ct::Vec3(-1, 2, 3));
  EXPECT_EQ(a->ikPosition(G::RightHand), ct::Vec3(1, 2, 3));

  // Switching off releases the right hand alone; the left hand and the feet keep the weight of 1
  // from the earlier frame.
  c->ikActive = false;
  engine.tick(0.02);
  EXPECT_EQ(a->ikPositionWeight(G::RightHand), 0.f);
  EXPECT_EQ(a->ikRotationWeight(G::RightHand), 0.f);
  for (G g : {G::LeftHand, G::LeftFoot, G::RightFoot}) {
    EXPECT_EQ(a->ikPositionWeight(g), 1.f);
    EXPECT_EQ(a->ikRotationWeight(g), 1.f);
  }
}

TEST_F(IKTest, NothingHappensWhileTheControllerIsOff) {
  a->setEnabled(false);
  c->ikActive = true;
  // Called by hand because a disabled animator is not expected to make the call; the control's own
  // check of the animator is what keeps the weight at 0.
  c->onAnimatorIK(0);
  EXPECT_EQ(a->ikPositionWeight(ct::IKGoal::LeftFoot), 0.f);
}

}  // namespace

namespace {

// The gestures move the figure: the arm turns about its shoulder for the gesture's length and the
// figure stands at rest again afterwards.
TEST_F(KeeperTest, GesturesMoveTheArmsAboutTheShoulderAndRestAfterwards) {
  ct::GameObject& keeper = anim->gameObject();
  auto& arm = keeper.createChild("ArmRight");
  // The arm is 0.56 long with its origin in the middle: 1.1 + 0.28 puts its top at the shoulder,
  // 1.38, and 1.1 - 0.28 puts the hand at 0.82 when at rest.
  arm.transform().setLocalPosition({0.34f, 1.1f, 0.f});
  const ct::Vec3 shoulder(0.34f, 1.38f, 0.f);
  // Both ends are worked out from the arm's local pose, so they test position and rotation
  // together: a turn without the matching shift would move the top off the shoulder.
  auto top = [&] { return arm.transform().localPosition() + arm.transform().localRotation() * ct::Vec3(0, 0.28f, 0); };
  auto hand = [&] { return arm.transform().localPosition() - arm.transform().localRotation() * ct::Vec3(0, 0.28f, 0); };

  gest->Wave();
  run(1.0);
  EXPECT_NEAR(glm::length(top() - shoulder), 0, 1e-3f) << "turns about the shoulder";
  EXPECT_GT(hand().y, shoulder.y) << "the waving hand is up";
  const float x1 = hand().x;
  run(0.25);
  EXPECT_GT(std::abs(hand().x - x1), 0.02f) << "and swings";
  // 1 + 0.25 + 4 = 5.25 s, past the 5 s of the wave.
  run(4.0);
  EXPECT_EQ(anim->currentState(), "Idle");
  run(0.5);  // the blend back
  EXPECT_NEAR(hand().y, 0.82f, 1e-3f);

  gest->PointingGesture();
  run(0.9);
  EXPECT_GT(hand().z, 0.2f) << "pointing forward";
  // 2.4 s in all: the 1.85 s gesture and about half a second for the blend back to rest.
  run(1.5);
  EXPECT_NEAR(hand().y, 0.82f, 1e-3f);
}

}  // namespace
