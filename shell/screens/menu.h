#pragma once
// Start-up and main menu: the splash bars, the demo-or-game switch, the music carrier that lives
// for the whole run, the main menu page with its panels, and the rate-us prompt.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <vector>

namespace game {

class Splash : public ct::Component {
 public:
  std::vector<ct::Ref<ct::Image>> LoadingBar;
  float LoadingTime = 0.3f;  // fill per second
  bool barFilled = false;

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;
};

class StartOfTheGame : public ct::Component {
 public:
  ct::Ref<ct::GameObject> ActualGame, DemoGame;

  void start() override;
  void refs(ct::SceneRefs& c) override;
};

// Carries the menu and gameplay music clips across scene loads.
class DontDestroy : public ct::Component {
 public:
  static inline ct::Ref<DontDestroy> instance;

  ct::ClipPtr MainMenuClip, GamePlayClip;
  ct::Ref<ct::AudioSource> PlayBtnSound;
  ct::Ref<ct::AudioSource> audioSource;  // its own, taken at start

  void start() override;
  void onDestroy() override;
  void refs(ct::SceneRefs& c) override;

 private:
  void sceneLoaded(const std::string& name);
  int loadedCb_ = 0;
};

class MainMenuController : public ct::Component {
 public:
  static inline ct::Ref<MainMenuController> instance;

  ct::Ref<ct::GameObject> ExitPanel, PrivacyPanel, SettingsPanel;
  std::vector<ct::Ref<ct::GameObject>> MainMenu;  // everything that makes up the menu page
  bool isback = false;     // the exit panel is open
  bool Isprivacy = false;  // the privacy panel is open

  void PlayBtn();
  void OnExit();
  void ExitYes();
  void ExitNo();
  void MainToSettings();
  void Settongs_ok();
  void mainToPrivacyNext();
  void PolicyAccept();
  void PolicyDecline();
  void PrivacyToMainBack();
  void OpenPrivacyUrl();
  void RateUs();
  void MoreGames();

  void onCreate() override;
  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  void showMenu(bool on);
  bool duplicate_ = false;
};

class RateUs : public ct::Component {
 public:
  static inline ct::Ref<RateUs> instance;
  static inline int RateUsCount = 0;  // prompts this app run; not stored

  ct::Ref<ct::GameObject> RateUsPopup;

  void CheckForRateUs();
  void GoToStoreLink();
  void NotNow();
  void refs(ct::SceneRefs& c) override;
};

}  // namespace game
