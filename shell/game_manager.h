#pragma once
// The gameplay manager: starts the stored level of the stored mode, runs the level clock, owns the
// HUD, dialogs, warnings and popups, ends the level and leaves the scene through the loading screen.
#include "base/store_api.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

enum class GameStatus { Start = 0, GamePlaying = 1, Pause = 2, GameOver = 3, LevelComplete = 4 };

struct LevelsData {
  bool IfLevelConsistTime = false;
  float LevelsTime = 0;
  ct::Ref<ct::GameObject> Levels;          // filled at start from the level container
  ct::Ref<ct::GameObject> LevelsPosition;  // filled at start from the start-marker container
  int ClimateNum = 0;
};

class gameManager : public ct::Component {
 public:
  static inline ct::Ref<gameManager> instance;

  // Dialog slots.
  static constexpr int kPauseDialog = 0, kLevelCompleteDialog = 1, kGameCompleteDialog = 2,
                       kAdLoadingPanel = 3, kControlsInstructionDialog = 4, kLevelFailedDialog = 5;

  // ---- play state ----
  GameStatus gameStatus = GameStatus::Start;
  int LevelNumber = 0;  // 0-based, "Level_Number" - 1
  float gameTime = 0;
  float minutes = 0, seconds = 0, miliseconds = 0;
  bool isGameOver = false, IsTimeStart = false, IsTimeOver = false, IsTimeLess = false,
       isLevelCompButRetry = false, IsGameStart = false, IsLastLevel = false, IsCompleted = false;
  bool ShowControlsInstruction = false;
  bool MarketOpened = false;
  bool basketPicked = false;
  ct::Ref<ct::GameObject> CurrentHeldObject;
  bool IsGameReward = false;

  // ---- story ----
  ct::Ref<ct::GameObject> Story;
  std::vector<std::string> StoryTxt;  // per level index
  ct::Ref<ct::TextLabel> textComp;
  ct::Ref<ct::AudioSource> sound;
  float letterPause = 0.1f;
  std::string objective_text;
  std::string message;

  // ---- containers ----
  std::vector<ct::Ref<ct::GameObject>> ModeContainer, EnvContainer, ModePositionContainer;
  ct::Ref<ct::GameObject> LevelParent, LevelPositionsParent;
  std::vector<LevelsData> AllLevelsData;

  // ---- HUD and controls ----
  ct::Ref<ct::GameObject> hud;  // main HUD
  ct::Ref<ct::GameObject> Hud;  // second HUD, hidden at level complete
  ct::Ref<ct::GameObject> TouchControls;
  ct::Ref<ct::GameObject> InteractionHud;
  std::vector<ct::Ref<ct::Canvas>> ControlHuds;
  ct::Ref<ct::Canvas> ControllerCanvas;
  std::vector<ct::Ref<ct::GameObject>> MovementButtons;
  ct::Ref<ct::GameObject> TimeUi;
  ct::Ref<ct::TextLabel> gamePlayTime;  // its object carries the "Timer Txt Anim" animator
  ct::Ref<ct::TextLabel> InstructionText;
  ct::Ref<ct::GameObject> TapItemIndication, ObjectivesButton, UserBalance;
  ct::Ref<ct::TextLabel> UserBalanceText;
  ct::Ref<ct::GameObject> DepthOnlyCamera, PlayerData, Player;

  // ---- dialogs ----
  std::vector<ct::Ref<ct::GameObject>> Dialogs;
  ct::Ref<ct::GameObject> Loading;
  ct::Ref<ct::Image> LoadingTitile;
  std::string LoadingAd;  // sprite name
  std::vector<ct::Ref<ct::GameObject>> LevelCompleteStars, GameCompleteStars;
  std::vector<ct::Ref<ct::AudioSource>> BGSounds;

  // ---- store objects ----
  ct::Ref<ct::GameObject> PlayerBasket;
  std::vector<ct::Ref<ct::GameObject>> PickableBaskets;
  ct::Ref<ct::GameObject> CounterDock, ManagerModeCounterDock, LaptopDock, LaptopPanel, OpenClose,
      TrashBin, Broom, InteractionButton, LeaveCheckoutButton, CustomerModeEnvironment,
      ManagerModeEnvironment;

  // ---- warnings and popups ----
  ct::Ref<ct::TextLabel> BasketWarningText, PickItemsWarningText, TrashBinWarningText;
  ct::Ref<ct::GameObject> BasketFullWarningPopup, BankLoanPopup, ControlsInstructionPanel;

  // ---- rewarded offer ----
  ct::Ref<ct::GameObject> PermissionForAd, CheckInternet, AdNotAvailable, youAreRewarded, WatchVideoBtn;

  // ---- services for level scripts ----
  void buttonClick();
  void AnimateInstructionText();
  void OnLevelComplete();
  void OnLevelFail();
  void WatchVideo();
  void UpdateUserBalance();
  void ShowBasketWarning();
  void ShowPickItemsWarning();
  void ShowTrashBinWarning();

  // ---- bound to controls ----
  void OK_Objective();
  void CloseControlsInstructionPanel();
  void Yes_BasketFullPopup();
  void No_BasketFullPopup();
  void ShowBasketFullWarningPopup();
  void OK_BankLoanPopup();
  void BasketPicked();
  void OpenObjectives();
  void Setting();
  void OpenUrl(const std::string& url);
  void Pause();
  void Resume();
  void Next();
  void Retry();
  void Menu();
  void WatchVideo_yes();
  void WatchVideo_No();
  void Ok_CheckInternet();
  void ok_RewardedPannel();
  void OnRevivePopup();
  // Handed to the ad manager with a rewarded request.
  void RewardSuccessfull();
  void RewardFailed();

  void onCreate() override;
  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  void clockStep();
  void enableControlHuds(bool on);
  void showDialog(int slot, bool on);
  void stopBGSounds();
  void vibrate();
  void showWarning(const ct::Ref<ct::TextLabel>& warning);
  void payReward();
  void requestInterstitial();
  void starSequence(const std::vector<ct::Ref<ct::GameObject>>& stars, size_t i);
  void playStarSound();
  LevelsData* currentLevel();
  StoreLevelScript* currentStoreLevel() const;

  ct::Routine typingRoutine();
  ct::Routine okButtonRoutine();
  ct::Routine warningTimer();
  ct::Routine completionAdRoutine();
  ct::Routine completionRoutine();
  ct::Routine failureAdRoutine();
  ct::Routine failureRoutine();
  ct::Routine reviveRoutine();
  ct::Routine startAdRoutine();
  // Steps 8 and 9 of the start: the story and the objective accepted, which switches the level's
  // script on and starts its clock.
  void beginLevel();
  // The level begins once no full-screen ad is on screen and the game is not paused.
  ct::Routine beginLevelAfterAd();
  bool adOver() const;
  ct::Routine loadingRoutine(std::string scene, float seconds);
  ct::Routine leaveAdRoutine();

  bool leaving_ = false;  // a loading screen is on its way out
  bool levelHeld_ = false;  // the level waits for an ad: its script is off and its clock stopped
};

}  // namespace game
