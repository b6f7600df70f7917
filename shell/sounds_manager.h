#pragma once
// The one sound manager of the run: music of the current screen, interface and event sounds, and
// the audio settings panel. Also the two small audio helpers PlayAudio and AutoTimeScale.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <vector>

namespace game {

enum class SoundsLocation {
  MainMenu = 0,
  GamePlayMusic = 1,
  Pause = 2,
  LevelComplete = 3,
  LevelFail = 4,
  pickup = 5,
  ButtonSound = 6,
  PlayBtnSoun = 7,
  N_P_BtnSoun = 8,
  Resume = 9,
};

// Every button of the game sounds through here: the run's sound manager plays the slot's click,
// and nothing plays when there is none (screens tested on their own).
void playButtonClick(SoundsLocation slot = SoundsLocation::ButtonSound);

class SoundsManager : public ct::Component {
 public:
  static inline ct::Ref<SoundsManager> instance;

  ct::Ref<ct::GameObject> Settings;
  ct::Ref<ct::Slider> SoundsSlider, MusicSlider;
  ct::MixerPtr Audio_Mixer;  // exposes "BG_Sound" and "Music"
  ct::Ref<ct::AudioSource> MainMenuMusic, GamePlayMusic;
  ct::Ref<ct::AudioSource> MusicSource;  // the current track, chosen per scene
  ct::Ref<ct::AudioSource> ButtonSound, PlayButtonSound, N_P_ButtonSound;
  ct::Ref<ct::AudioSource> LevelComplete_DS, LevelFail_DS;
  ct::Ref<ct::AudioSource> PickupSound;
  ct::Ref<ct::AudioSource> BuyButtonSound, AddToCartButtonSound;
  ct::Ref<ct::AudioSource> ItemsPlacementSound, ItemsScanSound, CartonDroppingIntoTrashSound,
      MachineKeypadSound, GarbageScaleDownSound;
  ct::Ref<ct::AudioSource> StarSound;
  ct::Ref<ct::Toggle> MusicToggle, SoundToggle, VibrationToggle;

  void Play_Sound(SoundsLocation slot);
  void OnMusicSource(bool IsPlay);
  void SettingsPanel();
  void SettingsPanelOk();
  void MusicController();
  void SoundController();
  void VibrationController();
  void SetSoundsLevel(float v);
  void SetMusicLevel(float v);
  void PlayVibration();

  // Content helper: one child object per named source, each with its clip from the shared clip
  // library, and a mixer exposing "BG_Sound" and "Music". Sources do not play on enable.
  void createDefaultSources(ct::GameObject& parent);

  void onCreate() override;
  void start() override;
  void onDestroy() override;
  void refs(ct::SceneRefs& check) override;

 private:
  void sceneChanged(const std::string& name);
  void keepMusicApart();
  void pickCareerTrack();
  void playMusic();
  bool duplicate_ = false;
  int loadedCb_ = 0;
};

// Plays and stops its own audio source from a control.
class PlayAudio : public ct::Component {
 public:
  void start() override;
  void PlaySound();
  void StopSound();

 private:
  ct::Ref<ct::AudioSource> source_;
};

// Sets the game time scale when its scene starts.
class AutoTimeScale : public ct::Component {
 public:
  float TimeScale = 1;
  void start() override;
};

}  // namespace game
