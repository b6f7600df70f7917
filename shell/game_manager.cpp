/*
 * Runs one level of gameplay from scene load to scene exit. Creation settles the stored purchases
 * and the level index, start() wires up the chosen mode's containers, and beginLevel() hands over
 * to OK_Objective(), at once or after an ad, which sets GamePlaying. From then on gameStatus is
 * the gate: the clock, pause, completion and failure each test it before acting. Completion and
 * failure pass through timed routines that ask for an ad and then open a dialog. Next, Retry and
 * Menu leave by the loading screen, and the next scene picks its level from the stored progress.
 */
#include "shell/game_manager.h"

#include "ads/mob_ads_network.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "base/keys.h"
#include "base/progress.h"
#include "base/money.h"
#include "base/scenes.h"
#include "shell/sounds_manager.h"
#include "shell/typing.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Null while no ad manager exists, so callers test the result before use; the same goes for
// sounds() below.
MobAdsNetwork* ads() { return MobAdsNetwork::instance.get(); }
SoundsManager* sounds() { return SoundsManager::instance.get(); }

}  // namespace

// ---------------------------------------------------------------- creation and start

void gameManager::onCreate() {
  gameStatus = GameStatus::Start;
  // Whatever a level that did not complete paid (left, failed, retried, or cut off by a kill) is
  // given back before anything reads the balance.
  progress::returnLevelPurchases();
  if (progress::startFirstGameplay()) ShowControlsInstruction = true;
  ct::Time::setTimeScale(1);
  ct::Time::setTargetFrameRate(60);
  // Each career has its own last level: the shelter's is shorter than the level records.
  const int career = progress::career(ModeContainer.empty() ? kCareerCount : static_cast<int>(ModeContainer.size()));
  const int levels = levelCount(static_cast<Career>(career));
  // The limit handed over is the smaller of the career's level count and the number of records, so
  // a career of 10 levels with 12 records passes 10.
  LevelNumber = progress::levelIndex(std::min(levels, static_cast<int>(AllLevelsData.size())));
  if (!instance) instance = this;

  // The store's money panel and its customer floor belong to the store's levels only; the shelter
  // levels of the same numbers keep their objectives button and show no store money.
  const bool storeCareer = progress::storedCareer() == careerNumber(Career::Store);
  // LevelNumber counts from 0, so 2 to 7 are the third to the eighth level. The first two match
  // neither branch and keep what the scene has set up.
  if (storeCareer && LevelNumber >= 2 && LevelNumber <= 7) {
    setShown(UserBalance, true);
    setShown(ObjectivesButton, false);
  } else if (storeCareer && LevelNumber >= 8) {
    setShown(ManagerModeEnvironment, false);
    setShown(CustomerModeEnvironment, true);
    setShown(UserBalance, false);
    setShown(ObjectivesButton, true);
  }
}

void gameManager::start() {
  ct::Time::setTimeScale(1);
  IsCompleted = false;

  auto& p = ct::prefs();
  // The career index picks the same slot in the three containers below; at() gives null for a slot
  // that a container lacks, and that part is then left alone.
  const int m = progress::career(static_cast<int>(ModeContainer.size()));
  auto at = [m](const std::vector<ct::Ref<ct::GameObject>>& v) -> ct::GameObject* {
    return m >= 0 && m < static_cast<int>(v.size()) ? v[static_cast<size_t>(m)].get() : nullptr;
  };
  if (auto* mode = at(ModeContainer)) mode->setActive(true);
  if (auto* env = at(EnvContainer)) env->setActive(true);
  LevelParent = at(ModeContainer);
  if (auto* pos = at(ModePositionContainer)) pos->setActive(true);
  LevelPositionsParent = at(ModePositionContainer);

  if (UserBalanceText) UserBalanceText->text = money::label(progress::money());

  for (auto& d : Dialogs) setShown(d, false);
  setShown(TimeUi, false);

  // Level objects and start markers are matched to the records by child order alone. Reordering
  // the children of either container would pair a level with another level's time or start place.
  for (size_t i = 0; i < AllLevelsData.size(); ++i) {
    AllLevelsData[i].Levels = LevelParent ? LevelParent->child(i) : nullptr;
    AllLevelsData[i].LevelsPosition = LevelPositionsParent ? LevelPositionsParent->child(i) : nullptr;
  }

  if (Player) {
    if (auto* lv = currentLevel(); lv && lv->LevelsPosition) {
      Player->transform().setLocalPosition(lv->LevelsPosition->transform().position());
      Player->transform().setLocalRotation(lv->LevelsPosition->transform().rotation());
    }
  }

  IsGameStart = true;
  ct::Time::setTimeScale(1);

  // A level never begins under an ad: neither its clock nor its opening scene would be seen. With
  // a start-of-level ad to come it waits for the ad routine; while an ad left over from the last
  // scene is still on screen, for that ad to close. An ad held back by the interstitial cap
  // leaves no routine and no "One Moment" panel behind it.
  bool startAd = p.getInt(keys::ShowAdonStart) == 1;
  // The flag is cleared here because startAdRoutine(), which otherwise clears it, will not run.
  // Left at 1, it would ask for the ad again at the next start.
  if (startAd && ads() && !ads()->InterstitialAllowed()) {
    startAd = false;
    p.setInt(keys::ShowAdonStart, 0);
  }
  // levelHeld_ tells Resume() that a pause made during this wait must go back to Start and not to
  // GamePlaying. The routine for a leftover ad starts here; the one for a start ad is started at
  // the end, after the music and the banner.
  if (startAd || !adOver()) {
    levelHeld_ = true;
    enableControlHuds(false);
    if (!startAd) startRoutine(beginLevelAfterAd());
  } else {
    beginLevel();
  }

  if (auto* s = sounds()) s->Play_Sound(SoundsLocation::GamePlayMusic);
  if (auto* a = ads()) {
    if (LevelNumber != kLastLevelIndex) a->ShowBanner();
    a->HideCustomBanner();
  }
  if (startAd) startRoutine(startAdRoutine());
}

// Reached directly from start() or from one of the two ad routines. It drops the hold first, and
// OK_Objective() then sets GamePlaying within the same call, so the clock can run from the next
// update.
void gameManager::beginLevel() {
  levelHeld_ = false;
  enableControlHuds(false);
  // A level without a story entry gets an empty text.
  objective_text = LevelNumber >= 0 && LevelNumber < static_cast<int>(StoryTxt.size())
                       ? StoryTxt[static_cast<size_t>(LevelNumber)]
                       : std::string();
  setShown(Story, true);
  startRoutine(typingRoutine());

  OK_Objective();
}

// Having no ad manager counts as the ad being over, so a level is not held up without one.
bool gameManager::adOver() const {
  auto* a = ads();
  return !a || !a->FullScreenAdShowing();
}

ct::Routine gameManager::beginLevelAfterAd() {
  // The pause test matters because OK_Objective() sets GamePlaying: beginning under the pause
  // dialog would overwrite Pause, and Resume() would then return without lifting the zero time
  // scale.
  co_await ct::until([this] { return adOver() && gameStatus != GameStatus::Pause; });
  beginLevel();
}

// Fills the clock from the level's record and then switches the level object on. Status stays
// Start until this point, which keeps update() from counting time before the level has begun.
void gameManager::OK_Objective() {
  IsGameStart = true;
  if (auto* lv = currentLevel()) gameTime = lv->LevelsTime;
  setShown(Story, false);
  enableControlHuds(true);
  if (auto* lv = currentLevel(); lv && lv->Levels) lv->Levels->setActive(true);
  gameStatus = GameStatus::GamePlaying;
  // Index 8 is the ninth level. Its instruction panel takes the place of the HUD and the
  // controller canvas, and CloseControlsInstructionPanel() brings those two back.
  if (LevelNumber == 8) {
    setShown(ControlsInstructionPanel, true);
    if (ControllerCanvas) ControllerCanvas->setEnabled(false);
    setShown(hud, false);
    startRoutine(okButtonRoutine());
    ct::log::line("Panel Displayed");
  }
}

ct::Routine gameManager::typingRoutine() {
  co_await ct::seconds(0.2);
  message = objective_text;
  startRoutine(typeLetters(message, textComp, sound, letterPause));
}

ct::Routine gameManager::okButtonRoutine() {
  co_await ct::seconds(5);
  if (Dialogs.size() > kControlsInstructionDialog && Dialogs[kControlsInstructionDialog])
    if (auto* ok = Dialogs[kControlsInstructionDialog]->child(0)) ct::tween::scaleTo(*ok, 1.f, 0.5f);
}

void gameManager::CloseControlsInstructionPanel() {
  showDialog(kControlsInstructionDialog, false);
  if (ControllerCanvas) ControllerCanvas->setEnabled(true);
  setShown(hud, true);
  buttonClick();
}

// ---------------------------------------------------------------- play

void gameManager::update() {
  // Pausing blocks the clock twice, through IsGameStart and through gameStatus. Completion and
  // failure stop it by changing gameStatus.
  if (auto* lv = currentLevel(); lv && lv->IfLevelConsistTime && IsGameStart && gameStatus == GameStatus::GamePlaying)
    clockStep();
  if (ct::Input::backKeyUp()) Pause();
}

// Counts the level down by one frame and fails it at zero. With 125.5 seconds left, minutes is 2,
// seconds is 5 and the label reads 02:05.
void gameManager::clockStep() {
  if (!IsTimeStart) setShown(TimeUi, true);
  if (gameTime > 0) {
    const float dt = static_cast<float>(ct::Time::deltaTime());
    gameTime -= dt;
    minutes = std::floor(gameTime / 60.f);
    seconds = std::floor(gameTime - minutes * 60.f);
    miliseconds += dt * 100.f;
    if (gamePlayTime) {
      // Minutes and seconds left, two digits each; the step that crosses zero shows 00:00. (The
      // hundredths counter runs on, but a third field counting to 90 read as a clock's seconds.)
      const long left = std::max(0L, static_cast<long>(std::floor(std::max(gameTime, 0.f))));
      gamePlayTime->text = fmt::format("{:02}:{:02}", left / 60, left % 60);
    }
    if (miliseconds > 90) miliseconds = 0;
  }
  // OnLevelFail() returns early once isGameOver is set, so the flag must be raised after the call.
  // Raised before it, a level that ran out of time would never open its failure dialog.
  if (gameTime <= 0 && !isGameOver && !IsCompleted) {
    minutes = seconds = miliseconds = 0;
    IsTimeOver = true;
    OnLevelFail();
    isGameOver = true;
  }
  // IsTimeLess latches, so the animation is started once at ten seconds and not again on each
  // later frame.
  if (gameTime <= 10 && !IsTimeLess && !IsCompleted) {
    if (gamePlayTime)
      if (auto* anim = gamePlayTime->gameObject().getComponent<ct::Animator>()) anim->play("Timer Txt Anim");
    IsTimeLess = true;
  }
}

// ---------------------------------------------------------------- shared services

void gameManager::buttonClick() {
  playButtonClick();
}

// Switching the object off and on makes whatever runs on activation run again, even when the text
// was already showing.
void gameManager::AnimateInstructionText() {
  if (!InstructionText) return;
  auto& o = InstructionText->gameObject();
  o.setActive(false);
  o.setActive(true);
}

void gameManager::UpdateUserBalance() {
  if (UserBalanceText) UserBalanceText->text = money::dollars(progress::money());
}

void gameManager::ShowBasketWarning() { showWarning(BasketWarningText); }
void gameManager::ShowPickItemsWarning() { showWarning(PickItemsWarningText); }
void gameManager::ShowTrashBinWarning() { showWarning(TrashBinWarningText); }

void gameManager::showWarning(const ct::Ref<ct::TextLabel>& warning) {
  if (warning) warning->gameObject().setActive(true);
  startRoutine(warningTimer());
}

// Hides the three warnings together after a second of game time, so the routine need not be told
// which one was raised. The wait is scaled and stands still while the game is paused.
ct::Routine gameManager::warningTimer() {
  co_await ct::seconds(1);
  for (auto* w : {&BasketWarningText, &PickItemsWarningText, &TrashBinWarningText})
    if (*w) (*w)->gameObject().setActive(false);
}

// The HUD and the controller canvas go away with the popup, and both answers must restore them.
// Time is not stopped here, so a level with a clock keeps counting while the player decides.
void gameManager::ShowBasketFullWarningPopup() {
  setShown(BasketFullWarningPopup, true);
  setShown(hud, false);
  if (ControllerCanvas) ControllerCanvas->setEnabled(false);
}

void gameManager::Yes_BasketFullPopup() {
  setShown(BasketFullWarningPopup, false);
  setShown(hud, true);
  if (ControllerCanvas) ControllerCanvas->setEnabled(true);
  if (auto* cart = StoreCart::instance.get()) cart->EmptyBasket();
  if (auto* level = currentStoreLevel()) level->ResetObjectivesOnClearBasket();
  buttonClick();
}

void gameManager::No_BasketFullPopup() {
  setShown(BasketFullWarningPopup, false);
  setShown(hud, true);
  if (ControllerCanvas) ControllerCanvas->setEnabled(true);
  buttonClick();
}

void gameManager::OK_BankLoanPopup() {
  setShown(BankLoanPopup, false);
  setShown(hud, true);
  if (ControllerCanvas) ControllerCanvas->setEnabled(true);
  if (UserBalanceText) UserBalanceText->text = money::label(progress::money());
  buttonClick();
}

void gameManager::BasketPicked() { setShown(PlayerBasket, true); }

void gameManager::OpenObjectives() {
  if (auto* level = currentStoreLevel()) level->OpenObjectives();
}

void gameManager::Setting() {
  if (auto* s = sounds()) s->SettingsPanel();
}

void gameManager::OpenUrl(const std::string& url) { ct::Device::openURL(url); }

// ---------------------------------------------------------------- level outcome

void gameManager::OnLevelComplete() {
  setShown(TouchControls, false);
  setShown(Hud, false);
  stopBGSounds();
  if (auto* s = sounds(); s && s->LevelComplete_DS) s->LevelComplete_DS->play();
  // Only a level in play can complete, so a call after a failure or a second call starts no
  // further routine. Changing the status also stops the clock, which therefore cannot fail the
  // level during the waits that follow.
  if (gameStatus != GameStatus::GamePlaying || IsCompleted) return;
  gameStatus = GameStatus::LevelComplete;
  startRoutine(completionAdRoutine());
  IsCompleted = true;
}

// The completion dialog comes about 3.15 seconds of game time after the level ends: 1 before the
// loading panel, 2 under it and 0.15 after the ad request. The panel opens only when online but is
// closed either way.
ct::Routine gameManager::completionAdRoutine() {
  co_await ct::seconds(1);
  if (ct::Device::isOnline()) showDialog(kAdLoadingPanel, true);
  co_await ct::seconds(2);
  requestInterstitial();
  co_await ct::seconds(0.15);
  startRoutine(completionRoutine());
  showDialog(kAdLoadingPanel, false);
  ct::AudioListener::setVolume(1);
}

ct::Routine gameManager::completionRoutine() {
  setShown(hud, false);
  enableControlHuds(false);
  ct::Time::setTimeScale(1);
  if (auto* a = ads()) {
    a->HideBanner();
    a->ShowCustomBanner();
  }
  // The shelter's tenth level ends its career as the last level index ends the store's: nothing
  // is unlocked or stored past it.
  const bool shelterEnd = progress::storedCareer() == careerNumber(Career::Shelter) && LevelNumber >= kShelterLevelCount - 1;
  if (LevelNumber >= kLastLevelIndex || shelterEnd) {
    {
      // The inner braces end the batch before the dialog opens, so the stored values are grouped
      // without holding the batch across the wait below.
      ct::PrefsBatch completion;  // the level's purchases stand with its completion
      progress::keepLevelPurchases();
      // The store's refill day comes after its last level: finishing that level opens it.
      if (LevelNumber == kLastLevelIndex && progress::storedCareer() == careerNumber(Career::Store))
        progress::setUnlocked(careerNumber(Career::Store), kStoreLevelCount - 1);
    }
    showDialog(kGameCompleteDialog, true);
    // Tells Retry() that the level number was not moved on, so there is nothing to step back.
    IsLastLevel = true;
    starSequence(GameCompleteStars, 0);
  } else {
    showDialog(kLevelCompleteDialog, true);
    // From here LevelNumber means the next level. Finishing index 4 makes it 5, passes 5 to
    // setUnlocked(), and moves the stored number, which counts from 1, from 5 to 6.
    LevelNumber += 1;
    {
      // The unlock, the next level number and the level's purchases are saved together.
      ct::PrefsBatch completion;
      progress::keepLevelPurchases();
      progress::setUnlocked(progress::storedCareer(), LevelNumber);
      progress::setLevelNumber(progress::levelNumber() + 1);
    }
    starSequence(LevelCompleteStars, 0);
  }
  // Set for both endings, which is why Retry() tests IsLastLevel as well.
  isLevelCompButRetry = true;
  co_await ct::seconds(0.25);
}

// Shows the stars one after another: each tween's completion calls this again with the next index,
// so three stars take about 0.75 seconds. An empty slot is passed over at once. The list must be a
// member vector, since the callback keeps its address after this call returns.
void gameManager::starSequence(const std::vector<ct::Ref<ct::GameObject>>& stars, size_t i) {
  if (i >= stars.size()) return;
  playStarSound();
  if (!stars[i]) {
    starSequence(stars, i + 1);
    return;
  }
  // The callback may run after the manager is gone, so it checks this reference before touching
  // the object or its list.
  ct::Ref<gameManager> self(this);
  const auto* list = &stars;  // a member of this manager, alive as long as `self`
  ct::tween::scaleTo(*stars[i], 1.f, 0.25f).setEase(ct::Ease::Linear).onComplete([self, list, i] {
    if (self) self->starSequence(*list, i + 1);
  });
}

void gameManager::playStarSound() {
  if (auto* s = sounds(); s && s->StarSound) s->StarSound->play();
}

// Called by clockStep() at zero and open to level scripts. The guard lets the first outcome win: a
// completed or already failed level stays as it is.
void gameManager::OnLevelFail() {
  if (gameStatus != GameStatus::GamePlaying || IsCompleted || isGameOver) return;
  vibrate();
  stopBGSounds();
  gameStatus = GameStatus::GameOver;
  startRoutine(failureAdRoutine());
  if (ControllerCanvas) ControllerCanvas->setEnabled(false);
  setShown(hud, false);
}

ct::Routine gameManager::failureAdRoutine() {
  co_await ct::seconds(1);
  if (ct::Device::isOnline()) showDialog(kAdLoadingPanel, true);
  co_await ct::seconds(2);
  requestInterstitial();
  co_await ct::seconds(0.15);
  startRoutine(failureRoutine());
  showDialog(kAdLoadingPanel, false);
  ct::AudioListener::setVolume(1);
}

ct::Routine gameManager::failureRoutine() {
  ct::Time::setTimeScale(1);
  if (auto* s = sounds()) s->Play_Sound(SoundsLocation::LevelFail);
  co_await ct::seconds(1);
  // The clock has already raised this flag when time ran out; a failure reported from elsewhere
  // gets it here.
  isGameOver = true;
  setShown(hud, false);
  showDialog(kLevelFailedDialog, true);
  co_await ct::seconds(0.25);
}

void gameManager::OnRevivePopup() { startRoutine(reviveRoutine()); }

ct::Routine gameManager::reviveRoutine() {
  vibrate();
  ct::Time::setTimeScale(1);
  co_await ct::seconds(1);
  setShown(hud, false);
  showDialog(kControlsInstructionDialog, true);
  co_await ct::seconds(0.25);
}

ct::Routine gameManager::startAdRoutine() {
  if (ct::Device::isOnline()) {
    showDialog(kAdLoadingPanel, true);
    ct::AudioListener::setVolume(0);
  }
  // Real time: the level is already playing and may be paused under the panel (time scale 0);
  // scaled waits would then keep the panel over the pause dialog for good.
  co_await ct::realtime(2);
  requestInterstitial();
  co_await ct::realtime(0.15);
  // The 0.15 seconds above lie between the request and this first check. If no ad is on screen by
  // then, the wait ends at once and the level goes on.
  co_await ct::until([this] { return adOver(); });
  showDialog(kAdLoadingPanel, false);
  ct::AudioListener::setVolume(1);
  // Cleared only after the ad has gone, so the next start does not ask for the same one.
  ct::prefs().setInt(keys::ShowAdonStart, 0);
  // Paused meanwhile: the level begins on resume.
  if (gameStatus == GameStatus::Pause) co_await ct::until([this] { return gameStatus != GameStatus::Pause; });
  beginLevel();
}

// ---------------------------------------------------------------- pause and leaving

void gameManager::Pause() {
  // A second back press, or one during the completion or failure sequence, does nothing. Start is
  // allowed because the player may pause while the level is still held for an ad.
  if (gameStatus != GameStatus::Start && gameStatus != GameStatus::GamePlaying) return;
  buttonClick();
  gameStatus = GameStatus::Pause;
  // Scaled waits stand still from here on, so whatever leaves the pause must set the scale back to
  // 1.
  ct::Time::setTimeScale(0);
  IsGameStart = false;
  showDialog(kPauseDialog, true);
  setShown(hud, false);
  if (auto* a = ads()) {
    a->HideBanner();
    a->ShowCustomBanner();
  }
}

void gameManager::Resume() {
  if (gameStatus != GameStatus::Pause) return;
  // Paused before the level began (during its start ad): it has not started yet.
  gameStatus = levelHeld_ ? GameStatus::Start : GameStatus::GamePlaying;
  buttonClick();
  ct::Time::setTimeScale(1);
  showDialog(kPauseDialog, false);
  setShown(hud, true);
  IsGameStart = true;
  if (auto* a = ads()) {
    if (LevelNumber != kLastLevelIndex) a->ShowBanner();
    a->HideCustomBanner();
  }
}

// Reloads the same scene: completionRoutine() has already stored the next level number, and the
// new scene's onCreate() reads it. leaving_ is shared with Retry() and Menu(), so the first of the
// three presses decides.
void gameManager::Next() {
  if (leaving_) return;
  leaving_ = true;
  buttonClick();
  startRoutine(loadingRoutine(ct::Engine::current().activeSceneName(), 3));
  ct::Time::setTimeScale(1);
  startRoutine(leaveAdRoutine());
}

void gameManager::Retry() {
  // A second press (or a press after Next or Menu) must not undo the completion twice.
  if (leaving_) return;
  leaving_ = true;
  // The career's last level stored nothing on completion: "Level_Number" is still that level.
  if (!IsLastLevel && isLevelCompButRetry) {
    // Takes back what completionRoutine() stored. After finishing index 4, LevelNumber returns
    // from 5 to 4 and the stored number from 6 to 5, so the reloaded scene opens the same level.
    LevelNumber -= 1;
    {
      ct::PrefsBatch retry;
      progress::setUnlocked(progress::storedCareer(), LevelNumber);
      progress::setLevelNumber(progress::levelNumber() - 1);
    }
    ct::Time::setTimeScale(1);
  }
  buttonClick();
  ct::Time::setTimeScale(1);
  startRoutine(loadingRoutine(ct::Engine::current().activeSceneName(), 3));
  ct::Time::setTimeScale(1);
  startRoutine(leaveAdRoutine());
}

void gameManager::Menu() {
  if (leaving_) return;
  leaving_ = true;
  buttonClick();
  // Menu is reachable from the pause dialog, where the scale is 0; without this the scaled wait in
  // loadingRoutine() would never end. Purchases of an unfinished level are not kept here, and the
  // next onCreate() returns them.
  ct::Time::setTimeScale(1);
  startRoutine(loadingRoutine(std::string(scenes::MainMenu), 3));
  startRoutine(leaveAdRoutine());
}

// The scene name is taken by value because the routine outlives its caller: Menu() passes a
// temporary that is gone long before the wait ends and the name is used.
ct::Routine gameManager::loadingRoutine(std::string scene, float secs) {
  setShown(Loading, true);
  if (ct::Device::isOnline() && LoadingTitile && !LoadingAd.empty()) {
    LoadingTitile->sprite = LoadingAd;
    LoadingTitile->color = {1, 1, 1, 1};  // the card has its own colours
    LoadingTitile->setNativeSize();
  }
  if (auto* a = ads()) {
    a->HideBanner();
    a->ShowCustomBanner();
  }
  co_await ct::seconds(secs);
  ct::Engine::current().loadScene(scene);
}

ct::Routine gameManager::leaveAdRoutine() {
  // Half of the 3 seconds the callers give the loading screen, so the ad is asked for while that
  // screen is still up.
  co_await ct::seconds(1.5);
  if (auto* a = ads()) a->ShowSecondNetworkInterstitial();
}

// ---------------------------------------------------------------- rewarded offer

void gameManager::WatchVideo() {
  setShown(PermissionForAd, true);
  ct::Time::setTimeScale(0);
}

void gameManager::WatchVideo_yes() {
  IsGameReward = true;
  if (ct::Device::isOnline()) {
    if (auto* a = ads()) {
      ct::Ref<gameManager> self(this);
      // The answer comes later and the scene may have been left by then, so both callbacks check
      // their reference first. The offer panel stays open until one of them closes it.
      a->ShowRewardedAd([self] { if (self) self->RewardSuccessfull(); },
                        [self] { if (self) self->RewardFailed(); });
    }
  } else {
    setShown(CheckInternet, true);
    setShown(PermissionForAd, false);
  }
  buttonClick();
}

void gameManager::WatchVideo_No() {
  setShown(PermissionForAd, false);
  setShown(CheckInternet, false);
  ct::Time::setTimeScale(1);
  buttonClick();
}

void gameManager::RewardSuccessfull() {
  setShown(PermissionForAd, false);
  payReward();
  ct::Time::setTimeScale(1);
}

// Stores the new balance before telling the laptop view, so a view that reads the stored money
// finds the new sum. A balance of 40 becomes 140.
void gameManager::payReward() {
  setShown(youAreRewarded, true);
  // The variable shares its name with the namespace. This compiles because a name before :: is
  // looked up among namespaces and types only, so money::label(money) below still finds the
  // function.
  const float money = money::add(progress::money(), 100.0);
  progress::setMoney(money);
  if (UserBalanceText) UserBalanceText->text = money::label(money);
  if (auto* laptop = StoreBalanceView::instance.get()) laptop->OnMoneyRewarded();
}

// Time stays stopped behind the notice; Ok_CheckInternet() closes it and starts time again.
void gameManager::RewardFailed() {
  setShown(AdNotAvailable, true);
  setShown(PermissionForAd, false);
  ct::Time::setTimeScale(0);
}

void gameManager::Ok_CheckInternet() {
  setShown(CheckInternet, false);
  setShown(AdNotAvailable, false);
  ct::Time::setTimeScale(1);
  buttonClick();
}

void gameManager::ok_RewardedPannel() {
  setShown(youAreRewarded, false);
  buttonClick();
}

// ---------------------------------------------------------------- helpers

LevelsData* gameManager::currentLevel() {
  if (LevelNumber < 0 || LevelNumber >= static_cast<int>(AllLevelsData.size())) return nullptr;
  return &AllLevelsData[static_cast<size_t>(LevelNumber)];
}

// Looks the script up on the level's object under the mode container. A level object without a
// StoreLevelScript gives null, and callers then skip the store step.
StoreLevelScript* gameManager::currentStoreLevel() const {
  if (!LevelParent || LevelNumber < 0) return nullptr;
  auto* root = LevelParent->child(static_cast<size_t>(LevelNumber));
  return root ? root->getComponent<StoreLevelScript>() : nullptr;
}

void gameManager::enableControlHuds(bool on) {
  for (auto& c : ControlHuds)
    if (c) c->setEnabled(on);
}

// A slot beyond the list is ignored, so a scene with fewer dialogs can still run the shared
// routines.
void gameManager::showDialog(int slot, bool on) {
  if (slot >= 0 && slot < static_cast<int>(Dialogs.size())) setShown(Dialogs[static_cast<size_t>(slot)], on);
}

void gameManager::stopBGSounds() {
  for (auto& s : BGSounds)
    if (s) s->stop();
}

void gameManager::vibrate() {
  if (auto* s = sounds()) s->PlayVibration();
}

void gameManager::requestInterstitial() {
  if (auto* a = ads()) {
    ct::log::debug("gameManager: interstitial requested");
    a->ShowInterstitial();
  }
}

void gameManager::refs(ct::SceneRefs& c) {
  c.requireAll("ModeContainer", ModeContainer);
  c.requireAll("EnvContainer", EnvContainer);
  c.requireAll("ModePositionContainer", ModePositionContainer);
  c.record("AllLevelsData", !AllLevelsData.empty());
  c.require("hud", hud);
  c.require("Hud", Hud);
  c.require("TouchControls", TouchControls);
  c.require("ControllerCanvas", ControllerCanvas);
  c.require("TimeUi", TimeUi);
  c.require("gamePlayTime", gamePlayTime);
  c.require("InstructionText", InstructionText);
  c.require("UserBalanceText", UserBalanceText);
  c.require("Story", Story);
  c.require("textComp", textComp);
  c.require("Loading", Loading);
  c.require("LoadingTitile", LoadingTitile);
  // kLevelFailedDialog is the highest slot, 5, so this asks for at least six entries. When the
  // list is shorter, the && below stops before indexing it. Slot 4, the controls instruction, is
  // not among the required ones.
  bool dialogs = Dialogs.size() > kLevelFailedDialog;
  for (int slot : {kPauseDialog, kLevelCompleteDialog, kGameCompleteDialog, kAdLoadingPanel, kLevelFailedDialog})
    dialogs = dialogs && Dialogs[static_cast<size_t>(slot)];
  c.record("Dialogs", dialogs);
  c.requireAll("LevelCompleteStars", LevelCompleteStars);
  c.requireAll("GameCompleteStars", GameCompleteStars);
}

}  // namespace game
