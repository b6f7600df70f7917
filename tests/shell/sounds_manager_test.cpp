/*
 * Drives a SoundsManager through an engine ticked by hand and checks which sources play, what
 * reaches the preferences and how the listener and mixer end up. The fixture puts an in-memory
 * store behind the preferences, and load() registers the scenes, runs one frame and hands the live
 * instance to the tests as sm. Stored settings therefore have to be seeded into save before load()
 * is called. Playback is judged by the audio system's play count per clip name, so a restarted
 * track would show as an extra count. The last test skips load() and builds a small scene of its
 * own.
 */
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "shell/sounds_manager.h"

#include <gtest/gtest.h>

using game::SoundsLocation;
using game::SoundsManager;
namespace keys = game::keys;

namespace {

// A sound manager with every source, its toggles, sliders and settings panel, in scene "Splash"
// (index 0), with "02_MainMenu" (1) and "06_GamePlay" (2) to move to.
class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    // Tests look for start-up lines with log::contains, so lines captured during an earlier test
    // must not be left to satisfy them.
    ct::log::clearCapture();
    ct::usePrefs(&save);
  }
  // The preferences hold a pointer to a fixture member, so it is withdrawn before that member is
  // destroyed.
  void TearDown() override { ct::usePrefs(nullptr); }

  // firstScene only names the scene at index 0. Passing "06_GamePlay" makes the manager start up
  // under that name without any scene change.
  void load(const char* firstScene = "Splash") {
    auto build = [this](ct::Scene& s) {
      auto& o = s.create("SoundsManager");
      auto& m = o.addComponent<SoundsManager>();
      m.createDefaultSources(o);
      m.Settings = &o.createChild("Settings");
      m.Settings->setActive(false);
      m.MusicToggle = &o.createChild("MusicToggle").addComponent<ct::Toggle>();
      m.SoundToggle = &o.createChild("SoundToggle").addComponent<ct::Toggle>();
      m.VibrationToggle = &o.createChild("VibrationToggle").addComponent<ct::Toggle>();
      m.SoundsSlider = &o.createChild("SoundsSlider").addComponent<ct::Slider>();
      m.MusicSlider = &o.createChild("MusicSlider").addComponent<ct::Slider>();
      // Managers are recorded in the order their scenes are built: first comes from scene 0,
      // second from a later menu load.
      if (!first) first = &m;
      else second = &m;
    };
    engine.addScene(firstScene, build);
    engine.addScene("02_MainMenu", build);  // carries a second manager that must remove itself
    engine.addScene("06_GamePlay", [](ct::Scene& s) { s.create("Level"); });
    engine.loadSceneNow(0);
    // The tests read the results of the manager's start-up right after load(), so it gets a frame
    // to run.
    engine.tick(0.02);
    sm = SoundsManager::instance.get();
    ASSERT_TRUE(sm);
  }
  // The source is checked for null first, because the manager has no current track in a scene such
  // as "Splash".
  bool musicPlaying() const { return sm->MusicSource && sm->MusicSource->isPlaying(); }
  size_t played(std::string_view clip) { return engine.system<ct::AudioSystem>().playCount(clip); }

  ct::MemoryPrefs save;
  ct::Engine engine;
  // These become empty when the manager they refer to is destroyed, which is how a test sees that
  // the duplicate is gone.
  ct::Ref<SoundsManager> first, second;
  SoundsManager* sm = nullptr;
};

// The store is empty here, so the manager has to write the settings itself. Starting under the
// menu's name also makes it choose the menu track.
TEST_F(SoundsTest, FirstRunWritesTheAudioSettingsOnce) {
  load("02_MainMenu");
  EXPECT_EQ(save.getInt(keys::Music), 1);
  EXPECT_EQ(save.getInt(keys::Sound), 1);
  EXPECT_EQ(save.getInt(keys::Vibration), 1);
  EXPECT_EQ(save.getInt(keys::FirstTime), 1);
  EXPECT_TRUE(ct::log::contains("Start Function   02_MainMenu"));
  EXPECT_EQ(sm->MusicSource.get(), sm->MainMenuMusic.get());
  EXPECT_TRUE(sm->MusicSource->ignoreListenerPause);
  EXPECT_TRUE(sm->MusicSource->ignoreListenerVolume);
  EXPECT_TRUE(musicPlaying());
  EXPECT_TRUE(sm->MusicToggle->isOn());
}

// FirstTime is already 1, so the stored zeros must survive start-up instead of being replaced by
// the first-run ones.
TEST_F(SoundsTest, SoundOffMusicOn) {
  save.setInt(keys::FirstTime, 1);
  save.setInt(keys::Music, 1);
  save.setInt(keys::Sound, 0);
  save.setInt(keys::Vibration, 0);
  load("06_GamePlay");
  // Sound is switched off through the listener volume, which would silence the music too if its
  // source did not ignore that volume.
  EXPECT_EQ(ct::AudioListener::volume(), 0.f);
  EXPECT_FALSE(sm->SoundToggle->isOn());
  EXPECT_FALSE(sm->VibrationToggle->isOn());
  EXPECT_TRUE(sm->MusicToggle->isOn());
  sm->Play_Sound(SoundsLocation::ButtonSound);
  EXPECT_EQ(sm->ButtonSound->effectiveGain(), 0.f);  // the click is silent
  ASSERT_TRUE(musicPlaying());
  EXPECT_EQ(sm->MusicSource.get(), sm->GamePlayMusic.get());
  EXPECT_GT(sm->MusicSource->effectiveGain(), 0.f);  // the music ignores the listener volume
  EXPECT_EQ(save.getInt(keys::Sound), 0);
}

// The rows run in order on one manager, and musicAfter builds on the row before: pickup expects
// music because MainMenu has just brought it back. Reordering rows changes what they should
// expect.
TEST_F(SoundsTest, SlotsPlayTheirSourcesAndSteerTheMusic) {
  save.setInt(keys::FirstTime, 1);
  save.setInt(keys::Music, 1);
  save.setInt(keys::Sound, 1);
  load("06_GamePlay");
  struct Case {
    SoundsLocation slot;
    const char* clip;  // null: none
    bool musicAfter;
  } cases[] = {
      {SoundsLocation::Pause, nullptr, false},
      {SoundsLocation::Resume, nullptr, true},
      {SoundsLocation::LevelComplete, "LevelComplete", false},
      {SoundsLocation::GamePlayMusic, nullptr, true},
      {SoundsLocation::LevelFail, "LevelFailed", false},
      {SoundsLocation::MainMenu, nullptr, true},
      {SoundsLocation::pickup, "Pickup", true},
      {SoundsLocation::ButtonSound, "ButtonClick", true},
      {SoundsLocation::PlayBtnSoun, "PlayButton", true},
      {SoundsLocation::N_P_BtnSoun, "Next", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.slot));
    // A null clip must not reach played(), since a string_view cannot be built from a null
    // pointer.
    const size_t before = c.clip ? played(c.clip) : 0;
    const size_t musicStarts = played("ShelterMusic");
    sm->Play_Sound(c.slot);
    engine.tick(0.02);
    if (c.clip) {
      EXPECT_EQ(played(c.clip), before + 1);
    }
    EXPECT_EQ(musicPlaying(), c.musicAfter);
    EXPECT_EQ(played("ShelterMusic"), musicStarts);  // resumed where it was, never restarted
  }
}

TEST_F(SoundsTest, MusicToggleOffPausesAndKeepsItPaused) {
  load("06_GamePlay");
  ASSERT_TRUE(musicPlaying());
  sm->MusicToggle->setIsOn(false);
  // The controller reads the toggle's state, so the toggle is set first and the controller called
  // after it.
  sm->MusicController();
  EXPECT_EQ(save.getInt(keys::Music), 0);
  EXPECT_FALSE(musicPlaying());
  // Both slots bring paused music back in the slot test. With the setting stored as 0 they must
  // leave it paused.
  sm->Play_Sound(SoundsLocation::GamePlayMusic);
  sm->Play_Sound(SoundsLocation::Resume);
  EXPECT_FALSE(musicPlaying());
  sm->MusicToggle->setIsOn(true);
  sm->MusicController();
  EXPECT_EQ(save.getInt(keys::Music), 1);
  EXPECT_TRUE(musicPlaying());

  sm->SoundToggle->setIsOn(false);
  sm->SoundController();
  EXPECT_EQ(ct::AudioListener::volume(), 0.f);
  EXPECT_EQ(save.getInt(keys::Sound), 0);
}

// Switching vibration on gives one buzz as feedback, so the count goes from 0 to 1 in the
// controller and to 2 with the explicit PlayVibration().
TEST_F(SoundsTest, VibrationToggleAndPlayVibration) {
  load();
  sm->VibrationToggle->setIsOn(false);
  sm->VibrationController();
  EXPECT_EQ(save.getInt(keys::Vibration), 0);
  sm->PlayVibration();
  EXPECT_EQ(ct::Device::record().vibrations, 0);
  sm->VibrationToggle->setIsOn(true);
  sm->VibrationController();
  EXPECT_EQ(ct::Device::record().vibrations, 1);
  EXPECT_EQ(save.getInt(keys::Vibration), 1);
  sm->PlayVibration();
  EXPECT_EQ(ct::Device::record().vibrations, 2);
}

TEST_F(SoundsTest, SlidersWriteTheMixerAndTheStore) {
  load();
  // The mixer gets the method's argument while the store gets the slider's position. Two unrelated
  // numbers, 0.25 and -12, show that neither is taken for the other.
  sm->SoundsSlider->setValueWithoutNotify(0.25f);
  sm->SetSoundsLevel(-12.f);
  float db = 0;
  ASSERT_TRUE(sm->Audio_Mixer->getFloat("BG_Sound", db));
  EXPECT_FLOAT_EQ(db, -12.f);
  EXPECT_FLOAT_EQ(save.getFloat(keys::G_Sound), 0.25f);
  sm->MusicSlider->setValueWithoutNotify(0.75f);
  sm->SetMusicLevel(-3.f);
  ASSERT_TRUE(sm->Audio_Mixer->getFloat("Music", db));
  EXPECT_FLOAT_EQ(db, -3.f);
  EXPECT_FLOAT_EQ(save.getFloat(keys::G_Music), 0.75f);
}

TEST_F(SoundsTest, SurvivesSceneLoadsAndSwitchesTheTrack) {
  load();
  EXPECT_FALSE(sm->MusicSource);  // neither named scene: left as set
  sm->SettingsPanel();
  EXPECT_TRUE(sm->Settings->activeSelf());
  sm->SettingsPanelOk();
  EXPECT_FALSE(sm->Settings->activeSelf());
  // Opening and closing the panel together make a single click.
  EXPECT_EQ(played("ButtonClick"), 1u);

  engine.loadScene("02_MainMenu");
  // loadScene() is not the immediate load used by the fixture, so frames must pass before the new
  // scene is in and its extra manager has gone.
  engine.tickFrames(2, 0.02);
  EXPECT_FALSE(second);  // the copy in the menu removed itself
  ASSERT_TRUE(first);
  EXPECT_EQ(SoundsManager::instance.get(), first.get());
  EXPECT_TRUE(ct::log::contains("Start Function   02_MainMenu"));
  EXPECT_EQ(sm->MusicSource.get(), sm->MainMenuMusic.get());
  sm->Play_Sound(SoundsLocation::MainMenu);
  EXPECT_TRUE(sm->MainMenuMusic->isPlaying());

  engine.loadScene("06_GamePlay");
  engine.tickFrames(2, 0.02);
  EXPECT_TRUE(ct::log::contains("Start Function   06_GamePlay"));
  EXPECT_EQ(sm->MusicSource.get(), sm->GamePlayMusic.get());
  EXPECT_FALSE(sm->MainMenuMusic->isPlaying());
  // The flag belongs to each source, so the gameplay track needs it as much as the menu track did.
  EXPECT_TRUE(sm->GamePlayMusic->ignoreListenerVolume);
  sm->Play_Sound(SoundsLocation::GamePlayMusic);
  EXPECT_TRUE(sm->GamePlayMusic->isPlaying());
}

TEST_F(SoundsTest, PlayAudioAndAutoTimeScale) {
  // With load() not called, this is the only scene registered and therefore index 0.
  engine.addScene("S", [](ct::Scene& s) {
    auto& o = s.create("Player");
    auto& src = o.addComponent<ct::AudioSource>();
    // Otherwise the source could already be playing, and isPlaying() would prove nothing about
    // PlaySound().
    src.playOnAwake = false;
    src.clip = std::make_shared<ct::AudioClip>(ct::AudioClip{"Beep", std::vector<float>(22050, 0.f)});
    o.addComponent<game::PlayAudio>();
    s.create("Scale").addComponent<game::AutoTimeScale>().TimeScale = 0.5f;
  });
  engine.loadSceneNow(0);
  engine.tick(0.02);
  EXPECT_TRUE(ct::log::contains("started"));
  EXPECT_EQ(engine.timeScale(), 0.5);
  auto* pa = engine.findComponent<game::PlayAudio>();
  auto* src = engine.findComponent<ct::AudioSource>();
  pa->PlaySound();
  EXPECT_TRUE(src->isPlaying());
  pa->StopSound();
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
