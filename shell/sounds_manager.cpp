/*
 * Plays the game's music and sound effects and applies the stored sound settings. One manager
 * survives scene loads, and its MusicSource points at the current scene's track: start() sets it
 * in the first scene, the scene-loaded callback afterwards. Screens ask for sounds by slot through
 * playButtonClick() or Play_Sound(), while the toggles and sliders store preferences and act on
 * the audio at once. Two small components at the end play a single source and set the time scale.
 */
#include "shell/sounds_manager.h"

#include "platform/audio/clips.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "base/careers.h"
#include "base/keys.h"
#include "base/progress.h"
#include "base/scenes.h"

namespace game {

namespace {
void playIf(const ct::Ref<ct::AudioSource>& s) {
  if (s) s->play();
}
}  // namespace

void SoundsManager::onCreate() {
  if (instance && instance.get() != this) {
    // A copy placed in a later scene: the first manager keeps its references.
    duplicate_ = true;
    ct::Engine::current().destroy(gameObject());
    // The copy leaves with no scene callback, so only the first manager answers later loads.
    return;
  }
  ct::Engine::current().dontDestroyOnLoad(gameObject());
  instance = this;
  ct::Ref<SoundsManager> self(this);
  // Captures a Ref, tested before use, where a bare this would dangle if the manager were gone
  // when a scene loads.
  loadedCb_ = ct::Engine::current().onSceneLoaded([self](ct::Scene& s) {
    // The load that created the manager is handled by start().
    if (self && self->started()) self->sceneChanged(s.name());
  });
}

void SoundsManager::onDestroy() {
  if (loadedCb_ && ct::Engine::exists()) ct::Engine::current().removeSceneLoaded(loadedCb_);
  loadedCb_ = 0;
}

void SoundsManager::start() {
  if (duplicate_) return;
  auto& engine = ct::Engine::current();
  const std::string& scene = engine.activeSceneName();
  ct::log::line("Start Function   " + scene);
  // The track is picked first, since the music calls below work on MusicSource. In a scene with
  // another name the field keeps its value.
  if (scene == scenes::MainMenu) MusicSource = MainMenuMusic;
  else if (scene == scenes::GamePlay) MusicSource = GamePlayMusic;
  // The clip has to be in place before playMusic() further down starts the source.
  if (scene == scenes::GamePlay) pickCareerTrack();
  keepMusicApart();

  auto& p = ct::prefs();
  progress::startFirstSoundSettings();

  const int music = p.getInt(keys::Music);
  if (music == 1) {
    playMusic();
    // Sets the toggle without running its change handler, so showing a stored setting does not
    // count as the player changing it.
    if (MusicToggle) MusicToggle->setIsOnWithoutNotify(true);
  } else if (music == 0) {
    if (MusicSource) MusicSource->pause();
    if (MusicToggle) MusicToggle->setIsOnWithoutNotify(false);
  }
  const int sound = p.getInt(keys::Sound);
  if (sound == 1) {
    // Listener volume governs the effects, while keepMusicApart() exempts the current track, so
    // Sound 0 with Music 1 leaves the music audible.
    ct::AudioListener::setVolume(1);
    if (SoundToggle) SoundToggle->setIsOnWithoutNotify(true);
  } else if (sound == 0) {
    ct::AudioListener::setVolume(0);
    if (SoundToggle) SoundToggle->setIsOnWithoutNotify(false);
  }
  const int vibration = p.getInt(keys::Vibration);
  if (VibrationToggle && (vibration == 0 || vibration == 1)) VibrationToggle->setIsOnWithoutNotify(vibration == 1);
}

// Only chooses the track and stops the other one; starting it is left to a later call, such as
// Play_Sound() from the menu's start(). The gameplay track is stopped rather than paused, which
// matters to pickCareerTrack(): it leaves the clip of a paused source unchanged.
void SoundsManager::sceneChanged(const std::string& name) {
  ct::log::line("Start Function   " + name);
  if (name == scenes::MainMenu) {
    MusicSource = MainMenuMusic;
    if (GamePlayMusic) GamePlayMusic->stop();
  } else if (name == scenes::GamePlay) {
    MusicSource = GamePlayMusic;
    if (MainMenuMusic) MainMenuMusic->stop();
    pickCareerTrack();
  }
  keepMusicApart();
}

// The shelter and the store each have their own theme; the gameplay track takes the chosen
// career's, unless it is already playing (a level restart keeps the music going).
void SoundsManager::pickCareerTrack() {
  if (!GamePlayMusic || GamePlayMusic->isPlaying() || GamePlayMusic->isPaused()) return;
  const bool store = progress::career() == careerNumber(Career::Store);
  const auto& lib = ct::ClipLibrary::shared();
  const char* name = store ? "StoreMusic" : "ShelterMusic";
  // A clip the library does not hold leaves the present one in place.
  if (lib.has(name)) GamePlayMusic->clip = lib.get(name);
}

void SoundsManager::keepMusicApart() {
  if (!MusicSource) return;
  MusicSource->ignoreListenerPause = true;
  MusicSource->ignoreListenerVolume = true;
}

// A paused track carries on where it stopped; one already playing is left alone, so a resume
// never restarts the music from the top.
void SoundsManager::playMusic() {
  if (!MusicSource) return;
  if (MusicSource->isPaused()) MusicSource->unPause();
  else if (!MusicSource->isPlaying()) MusicSource->play();
}

// The stored setting outranks a request to play. With music 0, a Resume matches neither branch of
// the first test and ends in the pause on the last line; with music 1 it plays. A request to stop
// pauses whatever is stored, which keeps the position for playMusic().
void SoundsManager::OnMusicSource(bool IsPlay) {
  const int music = ct::prefs().getInt(keys::Music);
  if (music == 1 && IsPlay) playMusic();
  else if (!IsPlay && MusicSource) MusicSource->pause();
  if (music == 0 && MusicSource) MusicSource->pause();
}

// Lets screens ask for a click without checking for a manager; with none, nothing plays.
void playButtonClick(SoundsLocation slot) {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(slot);
}

void SoundsManager::Play_Sound(SoundsLocation slot) {
  switch (slot) {
    case SoundsLocation::MainMenu:
    case SoundsLocation::GamePlayMusic:
    case SoundsLocation::Resume: OnMusicSource(true); break;
    case SoundsLocation::Pause: OnMusicSource(false); break;
    case SoundsLocation::LevelComplete:
      // The jingle has its own source, so pausing MusicSource right after does not cut it off.
      playIf(LevelComplete_DS);
      OnMusicSource(false);
      break;
    case SoundsLocation::LevelFail:
      playIf(LevelFail_DS);
      OnMusicSource(false);
      break;
    case SoundsLocation::pickup: playIf(PickupSound); break;
    case SoundsLocation::ButtonSound: playIf(ButtonSound); break;
    case SoundsLocation::PlayBtnSoun: playIf(PlayButtonSound); break;
    case SoundsLocation::N_P_BtnSoun: playIf(N_P_ButtonSound); break;
  }
}

void SoundsManager::SettingsPanel() {
  if (Settings) Settings->setActive(true);
}

void SoundsManager::SettingsPanelOk() {
  playIf(ButtonSound);
  if (Settings) Settings->setActive(false);
}

void SoundsManager::MusicController() {
  if (!MusicToggle) return;
  if (MusicToggle->isOn()) {
    // Stored at once, because OnMusicSource() reads the preference and not the toggle.
    ct::prefs().setInt(keys::Music, 1);
    playMusic();
  } else {
    ct::prefs().setInt(keys::Music, 0);
    if (MusicSource) MusicSource->pause();
  }
}

void SoundsManager::SoundController() {
  if (!SoundToggle) return;
  const bool on = SoundToggle->isOn();
  ct::AudioListener::setVolume(on ? 1.f : 0.f);
  ct::prefs().setInt(keys::Sound, on ? 1 : 0);
}

void SoundsManager::VibrationController() {
  if (!VibrationToggle) return;
  if (VibrationToggle->isOn()) {
    // Calls the device directly: PlayVibration() would still read the old setting here, as the new
    // one is stored on the next line.
    ct::Device::vibrate();
    ct::prefs().setInt(keys::Vibration, 1);
  } else {
    ct::prefs().setInt(keys::Vibration, 0);
  }
}

void SoundsManager::SetSoundsLevel(float v) {
  if (Audio_Mixer) Audio_Mixer->setFloat("BG_Sound", v);
  // The mixer gets v, but the slider's own value is what is stored when there is a slider; v is
  // stored only without one.
  ct::prefs().setFloat(keys::G_Sound, SoundsSlider ? SoundsSlider->value() : v);
}

void SoundsManager::SetMusicLevel(float v) {
  if (Audio_Mixer) Audio_Mixer->setFloat("Music", v);
  ct::prefs().setFloat(keys::G_Music, MusicSlider ? MusicSlider->value() : v);
}

void SoundsManager::PlayVibration() {
  if (ct::prefs().getInt(keys::Vibration) == 1) ct::Device::vibrate();
}

// Builds one child object per sound under parent and points the matching field at its source. Run
// it before start(), which copies a music field into MusicSource, and only once: a second call
// adds another set of children and reuses just the mixer. The group names must match those in
// SetSoundsLevel() and SetMusicLevel().
void SoundsManager::createDefaultSources(ct::GameObject& parent) {
  const auto& lib = ct::ClipLibrary::shared();
  if (!Audio_Mixer) Audio_Mixer = ct::AudioMixer::create("Sounds", {"BG_Sound", "Music"});
  auto make = [&](ct::Ref<ct::AudioSource>& field, const char* objName, const char* clip, bool music) {
    auto& o = parent.createChild(objName);
    auto& s = o.addComponent<ct::AudioSource>();
    s.clip = lib.get(clip);
    s.playOnAwake = false;
    s.loop = music;
    s.mixer = Audio_Mixer;
    s.mixerGroup = music ? "Music" : "BG_Sound";
    field = &s;
  };
  make(MainMenuMusic, "MainMenuMusic", "MenuMusic", true);
  // Begins with the shelter theme; pickCareerTrack() may replace the clip with the store's.
  make(GamePlayMusic, "GamePlayMusic", "ShelterMusic", true);
  make(ButtonSound, "ButtonSound", "ButtonClick", false);
  make(PlayButtonSound, "PlayButtonSound", "PlayButton", false);
  make(N_P_ButtonSound, "N_P_ButtonSound", "Next", false);
  make(LevelComplete_DS, "LevelComplete_DS", "LevelComplete", false);
  make(LevelFail_DS, "LevelFail_DS", "LevelFailed", false);
  make(PickupSound, "PickupSound", "Pickup", false);
  // This source and those after it have no slot in Play_Sound().
  make(BuyButtonSound, "BuyButtonSound", "Coin", false);
  make(AddToCartButtonSound, "AddToCartButtonSound", "Place", false);
  make(ItemsPlacementSound, "ItemsPlacementSound", "Place", false);
  make(ItemsScanSound, "ItemsScanSound", "ScanBeep", false);
  make(CartonDroppingIntoTrashSound, "CartonDroppingIntoTrashSound", "Trash", false);
  make(MachineKeypadSound, "MachineKeypadSound", "KeypadBeep", false);
  make(GarbageScaleDownSound, "GarbageScaleDownSound", "Garbage", false);
  make(StarSound, "StarSound", "Star", false);
}

void SoundsManager::refs(ct::SceneRefs& c) {
  c.require("Settings", Settings);
  c.require("MainMenuMusic", MainMenuMusic);
  c.require("GamePlayMusic", GamePlayMusic);
  c.require("ButtonSound", ButtonSound);
  c.require("PlayButtonSound", PlayButtonSound);
  c.require("N_P_ButtonSound", N_P_ButtonSound);
  c.require("LevelComplete_DS", LevelComplete_DS);
  c.require("LevelFail_DS", LevelFail_DS);
  c.require("PickupSound", PickupSound);
  c.require("StarSound", StarSound);
  c.require("MusicToggle", MusicToggle);
  c.require("SoundToggle", SoundToggle);
  c.require("VibrationToggle", VibrationToggle);
  c.record("Audio_Mixer", static_cast<bool>(Audio_Mixer));
}

void PlayAudio::start() {
  // Looked up once; without an AudioSource on the object, both calls below do nothing.
  source_ = getComponent<ct::AudioSource>();
  ct::log::line("started");
}

void PlayAudio::PlaySound() {
  if (source_) source_->play();
}

void PlayAudio::StopSound() {
  if (source_) source_->stop();
}

// Applied once, and the value holds until another call changes it, as the splash and the main menu
// do when they set 1.
void AutoTimeScale::start() { ct::Time::setTimeScale(TimeScale); }

}  // namespace game
