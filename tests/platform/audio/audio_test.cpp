/*
 * Tests sources, listener and mixer against a silent back end that only records what it is told.
 * Sources start voices in the engine's audio system, which keeps a history record for each start
 * and passes gains and pauses on to the back end; ticks then move the voices forward in unscaled
 * time. The tests read all three sides: the source, the history and the back end. A voice does not
 * advance at the end of the frame that started it, so many frame counts are one higher than the
 * time they stand for.
 */
#include "platform/audio/audio.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ct;

namespace {

// The duration comes from the number of samples: 2.0 s at the default rate gives 2000. The low
// rate keeps the buffers small.
ClipPtr makeClip(std::string name, double seconds, int rate = 1000) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = rate;
  c->samples.assign(static_cast<size_t>(seconds * rate), 0.1f);
  return c;
}

constexpr double kFrame = 1.0 / 60;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setConsoleEnabled(false);
    log::clearCapture();
  }
  AudioSystem& sys() { return engine.system<AudioSystem>(); }
  // The cast to a reference throws if the system holds another kind of back end, so a test fails
  // there instead of reading wrong counters.
  NullAudioBackend& null() { return dynamic_cast<NullAudioBackend&>(sys().backend()); }
  AudioSource& source(const std::string& name, ClipPtr clip, bool loop = false) {
    auto& s = engine.createObject(name).addComponent<AudioSource>();
    // Voices then start only when a test calls play(), which keeps history and voice counts
    // predictable.
    s.playOnAwake = false;
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
  }
  Engine engine;
};

TEST_F(AudioTest, PlayPauseResumeStopAreRecordedWithSourceAndFrame) {
  auto& s = source("ButtonSound", makeClip("ButtonClick", 2.0));
  engine.tickFrames(3, kFrame);
  s.play();
  ASSERT_EQ(sys().history().size(), 1u);
  const PlayRecord& r = sys().history().back();
  EXPECT_EQ(r.clip, "ButtonClick");
  EXPECT_EQ(r.source, "ButtonSound");
  EXPECT_EQ(r.startFrame, engine.frameCount());
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(null().starts, 1);

  engine.tickFrames(31, kFrame);  // the start frame's end does not advance the voice
  EXPECT_NEAR(s.time(), 0.5, 1e-6);

  s.pause();
  EXPECT_FALSE(s.isPlaying());
  // There is a single voice here, so the first entry is the right one.
  EXPECT_TRUE(null().pausedVoices.begin()->second);
  engine.tickFrames(30, kFrame);
  EXPECT_NEAR(s.time(), 0.5, 1e-6) << "a paused source holds its position";

  s.unPause();
  EXPECT_TRUE(s.isPlaying());
  // Resuming costs no extra frame: all 30 count, taking 0.5 to 1.0.
  engine.tickFrames(30, kFrame);
  EXPECT_NEAR(s.time(), 1.0, 1e-6);

  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0);
  // The record outlives its voice. A stop frame with ended still false marks a clip that was cut
  // off, not one that ran out.
  ASSERT_TRUE(sys().history().back().stopFrame.has_value());
  EXPECT_EQ(*sys().history().back().stopFrame, engine.frameCount());
  EXPECT_FALSE(sys().history().back().ended);
  EXPECT_EQ(null().stops, 1);
}

TEST_F(AudioTest, PlayRestartsAndPauseOfSilentSourceDoesNothing) {
  auto& s = source("Src", makeClip("Clip", 2.0));
  // With no voice to hold, the source must not remember a pause.
  s.pause();
  EXPECT_FALSE(s.isPaused());
  s.play();
  engine.tickFrames(31, kFrame);
  // Playing again closes the first record and opens a second, so the history grows to two while
  // only one voice stays active.
  s.play();
  EXPECT_EQ(s.time(), 0.0);
  EXPECT_EQ(sys().history().size(), 2u);
  EXPECT_TRUE(sys().history().front().stopFrame.has_value());
  EXPECT_EQ(sys().activeVoiceCount(), 1u);
}

TEST_F(AudioTest, NonLoopingSourceEndsByItselfLoopingOneWraps) {
  auto& once = source("Once", makeClip("Short", 0.5));
  auto& looped = source("Looped", makeClip("Loop", 0.5), true);
  once.play();
  looped.play();
  // The clip lasts 30 frames. After 29 ticks the voice is at 28/60 s and still playing; after
  // three more it is at 31/60 s and has ended.
  engine.tickFrames(29, kFrame);
  EXPECT_TRUE(once.isPlaying());
  engine.tickFrames(3, kFrame);
  EXPECT_FALSE(once.isPlaying());
  const PlayRecord* r = sys().lastPlayed("Short");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->ended);
  EXPECT_TRUE(r->stopFrame.has_value());

  engine.tickFrames(90, kFrame);
  EXPECT_TRUE(looped.isPlaying());
  // 122 ticks in all put the loop at about 2.02 s, which wraps to about 0.02.
  EXPECT_LT(looped.time(), 0.5);
  EXPECT_FALSE(sys().lastPlayed("Loop")->stopFrame.has_value());
}

TEST_F(AudioTest, PlaybackRunsOnUnscaledTime) {
  auto& s = source("Music", makeClip("Track", 5.0), true);
  s.play();
  // Uses up the start frame, so that all 60 frames below count in full.
  engine.tick(kFrame);
  engine.setTimeScale(0);
  engine.tickFrames(60, kFrame);
  EXPECT_NEAR(s.time(), 60 * kFrame, 1e-6);
}

TEST_F(AudioTest, ListenerVolumeSilencesOnlySourcesThatDoNotIgnoreIt) {
  auto& click = source("Click", makeClip("ButtonClick", 2.0));
  auto& music = source("Music", makeClip("GameplayMusic", 2.0), true);
  music.ignoreListenerVolume = true;
  click.volume = 0.5f;
  click.play();
  music.play();
  AudioListener::setVolume(0);
  // effectiveGain() reads the current settings by itself; the tick is what carries them to the
  // back end.
  engine.tick(kFrame);
  EXPECT_EQ(click.effectiveGain(), 0.f);
  EXPECT_EQ(music.effectiveGain(), 1.f);
  std::vector<float> gains;
  // Entries come in order of voice id, so click, started first, is followed by music.
  for (auto& [id, g] : null().gains) gains.push_back(g);
  EXPECT_EQ(gains, (std::vector<float>{0.f, 1.f})) << "the back end hears the new gains";

  AudioListener::setVolume(1);
  engine.tick(kFrame);
  EXPECT_FLOAT_EQ(click.effectiveGain(), 0.5f);
  EXPECT_FLOAT_EQ(null().gains.begin()->second, 0.5f);
}

TEST_F(AudioTest, ListenerPauseHoldsOnlySourcesThatDoNotIgnoreIt) {
  auto& sfx = source("Sfx", makeClip("Shower", 5.0), true);
  auto& music = source("Music", makeClip("MenuMusic", 5.0), true);
  music.ignoreListenerPause = true;
  sfx.play();
  music.play();
  engine.tick(kFrame);
  AudioListener::setPause(true);
  engine.tickFrames(30, kFrame);
  // The only tick before the pause was the start frame, so the effect is held at exactly zero
  // while the music runs on to 0.5 s.
  EXPECT_NEAR(sfx.time(), 0.0, 1e-9);
  EXPECT_NEAR(music.time(), 0.5, 1e-6);
  EXPECT_TRUE(null().pausedVoices.begin()->second);
  EXPECT_FALSE(null().pausedVoices.rbegin()->second);

  AudioListener::setPause(false);
  engine.tickFrames(30, kFrame);
  EXPECT_NEAR(sfx.time(), 0.5, 1e-6);
  EXPECT_FALSE(null().pausedVoices.begin()->second);
}

TEST_F(AudioTest, MixerParametersAreDecibels) {
  struct Case {
    float db, gain;
  } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {20.f, 10.f}, {35.f, 10.f}, {-80.f, 0.f}, {-200.f, 0.f}};
  auto mixer = AudioMixer::create("Main", {"Music", "BG_Sound"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    ASSERT_TRUE(mixer->setFloat("Music", c.db));
    float back = 0;
    ASSERT_TRUE(mixer->getFloat("Music", back));
    EXPECT_GE(back, AudioMixer::kMinDb);
    EXPECT_LE(back, AudioMixer::kMaxDb);
    EXPECT_NEAR(mixer->gain("Music"), c.gain, 1e-4);
  }
  float unused = 0;
  EXPECT_FALSE(mixer->setFloat("Voices", -10.f));
  EXPECT_FALSE(mixer->getFloat("Voices", unused));
  EXPECT_TRUE(log::containsSubstring("no exposed parameter 'Voices'"));
  // An unknown group leaves the sound at full gain, so a wrong name does not mute a source.
  EXPECT_EQ(mixer->gain("Voices"), 1.f);
  EXPECT_EQ(mixer->gain(""), 1.f);
}

TEST_F(AudioTest, EffectiveGainMultipliesVolumeListenerAndGroup) {
  auto mixer = AudioMixer::create("Main", {"Music", "BG_Sound"});
  auto& a = source("Fx", makeClip("Pickup", 1.0));
  a.mixer = mixer;
  a.mixerGroup = "BG_Sound";
  a.volume = 0.8f;
  mixer->setFloat("BG_Sound", -6.0206f);
  AudioListener::setVolume(0.5f);
  // The product is 0.2. Nothing is playing and no tick has run: the gain is worked out from the
  // fields when asked for. Without the listener's factor it becomes 0.4.
  EXPECT_NEAR(a.effectiveGain(), 0.8f * 0.5f * 0.5f, 1e-4);
  a.mute = true;
  EXPECT_EQ(a.effectiveGain(), 0.f);
  a.mute = false;
  a.ignoreListenerVolume = true;
  EXPECT_NEAR(a.effectiveGain(), 0.8f * 0.5f, 1e-4);
}

TEST_F(AudioTest, PlayOnAwakeFollowsActivationAndRemovalStopsTheVoice) {
  auto& obj = engine.createObject("Carrier");
  // Inactive while it is set up, so the clip and loop flag are in place when activation starts
  // playback.
  obj.setActive(false);
  auto& s = obj.addComponent<AudioSource>();
  s.clip = makeClip("MenuMusic", 3.0);
  s.loop = true;
  obj.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  obj.setActive(false);
  EXPECT_EQ(sys().activeVoiceCount(), 0u);
  obj.setActive(true);
  EXPECT_EQ(sys().playCount("MenuMusic"), 2u);
  engine.destroy(obj);
  // Gives the engine a frame to complete the removal before the voices are counted.
  engine.tick(kFrame);
  EXPECT_EQ(sys().activeVoiceCount(), 0u);
  EXPECT_TRUE(sys().lastPlayed("MenuMusic")->stopFrame.has_value());
}

TEST_F(AudioTest, DisabledSourceAndMissingClipDoNotPlay) {
  auto& s = source("Src", nullptr);
  s.play();
  EXPECT_TRUE(log::containsSubstring("has no clip"));
  s.clip = makeClip("Clip", 1.0);
  s.setEnabled(false);
  s.play();
  EXPECT_TRUE(log::containsSubstring("is disabled"));
  // Refused plays leave a log line but no history record.
  EXPECT_TRUE(sys().history().empty());
}

TEST_F(AudioTest, OneShotsLayerOverTheMainVoiceAndStopWithIt) {
  auto& s = source("Src", makeClip("Main", 2.0), true);
  s.play();
  s.playOneShot(makeClip("Star", 0.2), 0.5f);
  s.playOneShot(makeClip("Star", 0.2), 0.5f);
  EXPECT_EQ(sys().activeVoiceCount(), 3u);
  EXPECT_TRUE(sys().history().back().oneShot);
  // The newest voice has the highest id, so the last entry belongs to the second one-shot.
  EXPECT_FLOAT_EQ(null().gains.rbegin()->second, 0.5f);
  // 0.2 s is 12 frames, so both one-shots have run out while the main voice is at 19/60 s.
  engine.tickFrames(20, kFrame);
  EXPECT_EQ(sys().activeVoiceCount(), 1u) << "one-shots end by themselves";
  EXPECT_NEAR(s.time(), 19 * kFrame, 1e-6) << "the main voice is untouched";
  s.playOneShot(makeClip("Star", 0.2));
  s.stop();
  EXPECT_EQ(sys().activeVoiceCount(), 0u);
}

TEST_F(AudioTest, TemplateCopyStartsSilent) {
  auto& tmpl = engine.createObject("Customer");
  auto& s = tmpl.addComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip = makeClip("Footstep", 1.0);
  s.loop = true;
  s.play();
  GameObject& copy = engine.instantiate(tmpl);
  auto* cs = copy.getComponent<AudioSource>();
  ASSERT_NE(cs, nullptr);
  EXPECT_FALSE(cs->isPlaying());
  EXPECT_EQ(cs->clip, s.clip);
  // Had the copy taken over the template's voice along with its settings, this call would silence
  // the template.
  cs->stop();
  EXPECT_TRUE(s.isPlaying()) << "stopping the copy leaves the template's voice alone";
}

TEST_F(AudioTest, BackendSwapCarriesPlayingVoices) {
  auto& s = source("Src", makeClip("Loop", 2.0), true);
  s.play();
  auto fresh = std::make_unique<NullAudioBackend>();
  // Ownership moves into the system on the next line; this pointer keeps the counters readable.
  NullAudioBackend* raw = fresh.get();
  sys().setBackend(std::move(fresh));
  // The loop began on the old back end, so one start here means the system started it again on the
  // new one.
  EXPECT_EQ(raw->starts, 1);
  EXPECT_TRUE(s.isPlaying());
}

}  // namespace
