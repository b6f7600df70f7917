/*
 * Takes the player from the splash to the main menu and on to the next page. Bars fill on a timer
 * and then load the following scene by build position. The menu passes control between its buttons
 * and panels through two flags, isback and Isprivacy, which also decide whether Escape or the exit
 * button may open the exit panel. Answers that must outlive a run go to the preferences, while the
 * music carrier and the menu controller each keep one live instance and destroy a later copy.
 */
#include "shell/screens/menu.h"

#include "base/game_settings.h"
#include "ads/mob_ads_network.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "shell/screens/store_links.h"
#include "shell/sounds_manager.h"

#include <algorithm>

namespace game {

namespace store_links {
std::string appPage() { return GameSettings::current().storePageLink(); }
std::string developerPage() { return GameSettings::current().developerPage; }
std::string privacyPolicy() { return GameSettings::current().privacyPolicy; }
}  // namespace store_links

namespace {
// The step is added to the active build index with no clamp, so a caller passing +1 needs a scene
// after its own.
void loadRelative(int step) {
  auto& e = ct::Engine::current();
  e.loadScene(e.activeSceneIndex() + step);
}
}  // namespace

// ---- Splash ----

void Splash::start() {
  for (auto& b : LoadingBar)
    if (b) b->fillAmount = 0.f;
  LoadingTime = 0.3f;
  barFilled = false;
  ct::Time::setTimeScale(1);
}

// Each bar gains 0.3 of its length per second, so an empty one is full after about 3.3 seconds.
// The step that fills a bar only clamps it to 1; the load comes from the else branch when a full
// bar is next seen, and barFilled keeps the other bars and later frames from loading again.
void Splash::update() {
  const float dt = static_cast<float>(ct::Time::deltaTime());
  for (auto& b : LoadingBar) {
    if (!b) continue;
    if (b->fillAmount < 1.f) {
      b->fillAmount = std::min(1.f, b->fillAmount + LoadingTime * dt);
    } else if (!barFilled) {
      barFilled = true;
      loadRelative(+1);
    }
  }
}

void Splash::refs(ct::SceneRefs& c) { c.requireAll("LoadingBar", LoadingBar); }

// ---- StartOfTheGame ----

void StartOfTheGame::start() {
  // A stored value other than 0 or 1 shows neither object.
  const int demo = ct::prefs().getInt(keys::Demo);
  if (demo == 1) setShown(ActualGame, true);
  else if (demo == 0) setShown(DemoGame, true);
}

void StartOfTheGame::refs(ct::SceneRefs& c) {
  c.require("ActualGame", ActualGame);
  c.require("DemoGame", DemoGame);
}

// ---- DontDestroy ----

void DontDestroy::start() {
  auto& engine = ct::Engine::current();
  audioSource = getComponent<ct::AudioSource>();
  if (instance && instance.get() != this) {
    // A second carrier in a reloaded scene: the first one keeps the music going.
    engine.destroy(gameObject());
    // Leaving here keeps loadedCb_ at 0, so the copy's onDestroy() has no callback to remove and
    // the first carrier's stays registered.
    return;
  }
  engine.dontDestroyOnLoad(gameObject());
  instance = this;
  if (engine.activeSceneName() == scenes::MainMenu && audioSource) audioSource->clip = MainMenuClip;
  ct::Ref<DontDestroy> self(this);
  loadedCb_ = engine.onSceneLoaded([self](ct::Scene& s) {
    if (self) self->sceneLoaded(s.name());
  });
}

void DontDestroy::onDestroy() {
  if (loadedCb_ && ct::Engine::exists()) ct::Engine::current().removeSceneLoaded(loadedCb_);
  loadedCb_ = 0;
}

void DontDestroy::sceneLoaded(const std::string& name) {
  audioSource = getComponent<ct::AudioSource>();
  if (!audioSource) return;
  // With music off the volume goes to 0, yet the two named scenes below still swap the clip and
  // call play(), so the track runs silently. A value other than 0 or 1 leaves the volume as it
  // was.
  const int music = ct::prefs().getInt(keys::Music);
  if (music == 1) {
    audioSource->volume = 1.f;
    audioSource->play();
  } else if (music == 0) {
    audioSource->volume = 0.f;
  }
  if (name == scenes::MainMenu) {
    audioSource->clip = MainMenuClip;
    audioSource->play();
  } else if (name == scenes::GamePlay) {
    audioSource->clip = GamePlayClip;
    audioSource->play();
  }
}

void DontDestroy::refs(ct::SceneRefs& c) {
  c.record("MainMenuClip", static_cast<bool>(MainMenuClip));
  c.record("GamePlayClip", static_cast<bool>(GamePlayClip));
  c.require("PlayBtnSound", PlayBtnSound);
  c.record("AudioSource", getComponent<ct::AudioSource>() != nullptr);
}

// ---- MainMenuController ----

void MainMenuController::onCreate() {
  ct::Time::setTimeScale(1);
  if (instance && instance.get() != this) {
    // start() tests this flag, so a copy waiting to be destroyed touches no preference, balance or
    // banner.
    duplicate_ = true;
    ct::Engine::current().destroy(gameObject());
    return;
  }
  instance = this;
}

void MainMenuController::start() {
  if (duplicate_) return;
  auto& p = ct::prefs();
  p.setInt(keys::ShowAdonStart, 1);
  showMenu(true);
  // Comes before Play_Sound(), which reads the music setting to decide whether to start the track.
  progress::startFirstSoundSettings();
  // A level cut off by a kill gives back what it paid before any screen shows a balance.
  progress::returnLevelPurchases();
  ct::Device::setNeverSleep(true);
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::MainMenu);
  if (MobAdsNetwork::instance) {
    MobAdsNetwork::instance->ShowBanner();
    MobAdsNetwork::instance->HideCustomBanner();
  }
}

void MainMenuController::update() {
  // isback is set on the first frame, so a held key does not open the panel again and again.
  // Unlike OnExit(), this path leaves the menu objects shown behind the panel.
  if (ct::Input::getKey(ct::Key::Escape) && !isback && !Isprivacy) {
    setShown(ExitPanel, true);
    isback = true;
  }
}

void MainMenuController::showMenu(bool on) {
  for (auto& o : MainMenu) setShown(o, on);
}

void MainMenuController::PlayBtn() {
  if (DontDestroy::instance && DontDestroy::instance->PlayBtnSound) DontDestroy::instance->PlayBtnSound->play();
  showMenu(false);
  playButtonClick(SoundsLocation::PlayBtnSoun);
  loadRelative(+1);
}

void MainMenuController::OnExit() {
  if (!isback && !Isprivacy) {
    setShown(ExitPanel, true);
    showMenu(false);
    isback = true;
  }
  playButtonClick();
}

void MainMenuController::ExitYes() {
  playButtonClick();
  ct::Device::quit();
}

void MainMenuController::ExitNo() {
  setShown(ExitPanel, false);
  // Clearing the flag is what lets Escape and the exit button open the panel again.
  isback = false;
  playButtonClick();
  showMenu(true);
}

void MainMenuController::MainToSettings() {
  playButtonClick();
  // The manager shows the object in its own Settings field, so without a manager nothing opens.
  if (SoundsManager::instance) SoundsManager::instance->SettingsPanel();
}

void MainMenuController::Settongs_ok() {
  showMenu(true);
  setShown(SettingsPanel, false);
  Isprivacy = false;
  playButtonClick();
}

void MainMenuController::mainToPrivacyNext() {
  playButtonClick();
  setShown(PrivacyPanel, true);
  Isprivacy = true;
  showMenu(false);
}

void MainMenuController::PolicyAccept() {
  ct::prefs().setInt(keys::Privacy, 1);
  setShown(PrivacyPanel, false);
  Isprivacy = false;
  playButtonClick();
  showMenu(true);
}

// Declining writes nothing: an acceptance stored earlier under keys::Privacy stays.
void MainMenuController::PolicyDecline() { PrivacyToMainBack(); }

void MainMenuController::PrivacyToMainBack() {
  playButtonClick();
  showMenu(true);
  setShown(PrivacyPanel, false);
  Isprivacy = false;
}

void MainMenuController::OpenPrivacyUrl() {
  playButtonClick();
  showMenu(true);
  ct::Device::openURL(store_links::privacyPolicy());
  // Opening the page stores the same 1 as PolicyAccept(), whether or not the player comes back to
  // press accept.
  ct::prefs().setInt(keys::Privacy, 1);
  setShown(PrivacyPanel, false);
  Isprivacy = false;
}

void MainMenuController::RateUs() {
  playButtonClick();
  ct::Device::openURL(store_links::appPage());
}

void MainMenuController::MoreGames() {
  playButtonClick();
  ct::Device::openURL(store_links::developerPage());
}

void MainMenuController::refs(ct::SceneRefs& c) {
  c.require("ExitPanel", ExitPanel);
  c.require("PrivacyPanel", PrivacyPanel);
  c.require("SettingsPanel", SettingsPanel);
  c.requireAll("MainMenu", MainMenu);
}

// ---- RateUs ----

void RateUs::CheckForRateUs() {
  // Set here rather than at start, so instance stays empty until the first check.
  instance = this;
  if (ct::prefs().getInt(keys::RateUsDone) != 0) return;
  ++RateUsCount;
  // The count is static and so carries over scene reloads: checks 1 and 2 only count, the third (3
  // > 2) shows the popup, and so does each one after it until keys::RateUsDone is set. NotNow()
  // does not lower it.
  if (RateUsCount > 2) setShown(RateUsPopup, true);
}

void RateUs::GoToStoreLink() {
  ct::Device::openURL(store_links::appPage());
  ct::prefs().setInt(keys::RateUsDone, 1);
  setShown(RateUsPopup, false);
}

void RateUs::NotNow() { setShown(RateUsPopup, false); }

void RateUs::refs(ct::SceneRefs& c) { c.require("RateUsPopup", RateUsPopup); }

}  // namespace game
