/*
 * Leads from the choice of mode through the choice of level into gameplay. The mode page stores
 * the chosen career and moves one scene on; the level page reads it back, shows that mode's
 * buttons, locks those not yet open, and stores the level number before a timed loading routine
 * opens the gameplay scene. A general loading screen does a similar job for a scene given by build
 * index. Separately, a late-update helper keeps a 3-D figure clear of a UI panel by measuring both
 * in screen pixels.
 */
#include "shell/screens/selection.h"

#include "ads/mob_ads_network.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "shell/screens/menu.h"
#include "shell/sounds_manager.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

void loadRelative(int step) {
  auto& e = ct::Engine::current();
  e.loadScene(e.activeSceneIndex() + step);
}

void bannerForSelection() {
  if (!MobAdsNetwork::instance) return;
  MobAdsNetwork::instance->HideBanner();
  MobAdsNetwork::instance->ShowCustomBanner();
}

// The default title image gives way to the ad title when online.
void adTitle(const ct::Ref<ct::Image>& title, const std::string& sprite) {
  // Offline, or with no sprite name, the image set in the scene stays.
  if (!ct::Device::isOnline() || !title || sprite.empty()) return;
  title->sprite = sprite;
  title->setNativeSize();
}

}  // namespace

// ---- ModeSelection ----

void ModeSelection::start() {
  if (MobAdsNetwork::instance) {
    MobAdsNetwork::instance->HideBanner();
    MobAdsNetwork::instance->ShowCustomBanner();
  }
}

void ModeSelection::update() {
  if (ct::Input::getKey(ct::Key::Escape)) OnBackBtn();
}

void ModeSelection::OnBackBtn() {
  OnBtnClick();
  loadRelative(-1);
}

void ModeSelection::OnBtnClick() { playButtonClick(SoundsLocation::ButtonSound); }

void ModeSelection::SelectMode(int SelectNum) {
  // Stored before the scene change because levelManager::start() reads the career to choose its
  // page.
  progress::setCareer(SelectNum);
  OnPlayBtn();
}

void ModeSelection::OnPlayBtn() {
  playButtonClick(SoundsLocation::PlayBtnSoun);
  loadRelative(+1);
}

void ModeSelection::refs(ct::SceneRefs& c) {
  c.requireAll("ModeBtns", ModeBtns);
  c.require("PlayBtn", PlayBtn);
}

// ---- levelManager ----

void levelManager::start() {
  // The shorter list sets the count, so one index fits both: 3 pages with 2 button parents make 2
  // modes.
  const int modes = static_cast<int>(std::min(ModeContainer.size(), LevelBtnsContainer.size()));
  if (gamePlayScenes == GamePlayScenes::Single) {
    if (modes > 0) {
      if (ModeContainer[0]) ModeContainer[0]->setActive(true);
      LevelContainer = LevelBtnsContainer[0];
    }
  } else if (gamePlayScenes == GamePlayScenes::Multiple && modes > 0) {
    // m indexes both lists unchecked, so career(modes) has to give a number from 0 to modes - 1.
    const int m = progress::career(modes);
    if (ModeContainer[static_cast<size_t>(m)]) ModeContainer[static_cast<size_t>(m)]->setActive(true);
    LevelContainer = LevelBtnsContainer[static_cast<size_t>(m)];
  }

  if (LevelContainer) {
    const size_t n = LevelContainer->childCount();
    if (n > levelButton.size()) {
      // More buttons than slots: give every button its slot rather than run past the list.
      ct::log::warn("levelManager: {} level buttons but {} slots; growing the list", n, levelButton.size());
      levelButton.resize(n);
    }
    // Slot i takes child i, so the order of the children is the order of the levels. A child with
    // no Button leaves a null slot, which the loop below skips.
    for (size_t i = 0; i < n; ++i) levelButton[i] = LevelContainer->child(i)->getComponent<ct::Button>();
    LevelContainer->setActive(true);
  }

  // Multiple reads the keys of the mode on show; Single keeps the stored number as it is.
  auto mode = [&] {
    return gamePlayScenes == GamePlayScenes::Multiple && modes > 0 ? progress::career(modes)
                                                                    : progress::storedCareer();
  };
  // Opens level 0 of this mode ahead of the loop, so the first button's flag is set when the loop
  // reads it. Levels count from 0 here and from 1 in levelSetting().
  progress::setUnlocked(mode(), 0);
  for (size_t q = 0; q < levelButton.size(); ++q) {
    const int m = mode();
    const int b = progress::unlocked(m, static_cast<int>(q)) ? 1 : 0;
    ct::log::line(std::string(b == 1 ? "levels_____levels_" : "levels__False___levels_") + std::to_string(m) + "_" +
                  std::to_string(q));
    ct::Button* btn = levelButton[q].get();
    if (!btn) continue;  // a slot past this mode's buttons
    btn->interactable = b == 1;
    // The lock is found by position: it must be the button's first child.
    if (auto* lock = btn->gameObject().child(0)) lock->setActive(b != 1);
  }

  if (MobAdsNetwork::instance) {
    MobAdsNetwork::instance->ShowBanner();
    MobAdsNetwork::instance->HideCustomBanner();
  }
}

void levelManager::update() {
  if (ct::Input::getKey(ct::Key::Escape)) BackSceneBtn();
}

void levelManager::BackSceneBtn() {
  loadRelative(-1);
  OnBtnClick();
}

void levelManager::OnBtnClick() { playButtonClick(SoundsLocation::ButtonSound); }

void levelManager::levelSetting(int levelNum) {
  // levelNum counts from 1: with 10 buttons, 1 to 10 pass, and 4 picks levelButton[3]. Anything
  // else leaves the stored level and the scene alone.
  if (levelNum < 1 || levelNum > static_cast<int>(levelButton.size())) {
    ct::log::warn("levelManager: no level button {}", levelNum);
    return;
  }
  progress::setLevelNumber(levelNum);
  // All buttons go back to normal size first, so just the latest choice is enlarged.
  for (auto& b : levelButton)
    if (b) b->transform().setLocalScale(ct::Vec3(1.f));
  if (auto* b = levelButton[static_cast<size_t>(levelNum - 1)].get()) b->transform().setLocalScale(ct::Vec3(1.1f));
  NextSceneBtn();
}

void levelManager::NextSceneBtn() {
  startRoutine(loadingRoutine(std::string(scenes::GamePlay), 3.f));
  ct::Time::setTimeScale(1);
  playButtonClick(SoundsLocation::PlayBtnSoun);
}

void levelManager::LoadingScreen(std::string SceneName, float TimeToLoad) {
  startRoutine(loadingRoutine(std::move(SceneName), TimeToLoad));
}

// The name is taken by value because the routine outlives the call that starts it: a reference
// could point at a string that is gone after the wait.
ct::Routine levelManager::loadingRoutine(std::string scene, float seconds) {
  // Loading here is this class's game object field, which hides the Loading class further down.
  if (Loading) Loading->setActive(true);
  adTitle(LoadingText, LoadingAdSprite);
  bannerForSelection();
  co_await ct::seconds(seconds);
  ct::Engine::current().loadScene(scene);
}

void levelManager::refs(ct::SceneRefs& c) {
  c.requireAll("ModeContainer", ModeContainer);
  c.requireAll("LevelBtnsContainer", LevelBtnsContainer);
  c.record("levelButton", !levelButton.empty());
  c.require("Loading", Loading);
  c.require("LoadingText", LoadingText);
}

// ---- Loading ----

void Loading::start() { instance = this; }

void Loading::LoadingScreen(int SceneNum, float TimeToLoad) { startRoutine(loadingRoutine(SceneNum, TimeToLoad)); }

ct::Routine Loading::loadingRoutine(int scene, float seconds) {
  if (LoadingObj) LoadingObj->setActive(true);
  adTitle(LoadingTitile, LoadingAd);
  // The fixed 2 seconds come on top of the caller's time: a TimeToLoad of 3 loads the scene after
  // about 5.
  co_await ct::seconds(2);
  co_await ct::seconds(seconds);
  ct::Engine::current().loadScene(scene);
}

void Loading::refs(ct::SceneRefs& c) {
  c.require("LoadingObj", LoadingObj);
  c.require("LoadingTitile", LoadingTitile);
}

}  // namespace game

namespace game {

namespace {

// The box the panel's shown children take up on screen (the panel itself may be wider).
bool panelRect(const ct::GameObject& panel, ct::Rect& out) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (auto& c : panel.children()) {
    if (!c->activeSelf()) continue;
    auto* r = c->getComponent<ct::UIRect>();
    if (!r) continue;
    const ct::Rect s = r->screenRect();
    // The first child seeds the box; starting from the zeros would stretch it to the screen's
    // origin. Children spanning x 100 to 200 and 250 to 300 give x 100, width 200. With no usable
    // child the result is false and the box has no size.
    if (!any) x0 = s.x, y0 = s.y, x1 = s.xMax(), y1 = s.yMax();
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.xMax()), y1 = std::max(y1, s.yMax());
    any = true;
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return any;
}

}  // namespace

bool BesidePanel::figureRect(ct::Rect& out) const {
  const ct::Camera* cam = ct::Camera::main();
  if (!cam || !Figure) return false;
  const ct::Vec2 screen(static_cast<float>(ct::Screen::width()), static_cast<float>(ct::Screen::height()));
  const ct::Vec3 right = cam->transform().right();
  const ct::Vec3 p = Figure->transform().position();
  // Two opposite corners stand for the figure: halfWidth to the left at its position, and
  // halfWidth to the right 2 metres up. A depth of 0 or less puts a corner level with or behind
  // the camera, where its screen position means nothing.
  const ct::Vec3 a = cam->worldToScreenPoint(p - right * halfWidth, screen);
  const ct::Vec3 b = cam->worldToScreenPoint(p + right * halfWidth + ct::Vec3(0, 2.f, 0), screen);
  if (a.z <= 0 || b.z <= 0) return false;
  out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  return true;
}

void BesidePanel::lateUpdate() {
  if (!Figure || !Panel || !Panel->activeInHierarchy()) return;
  // Home is taken once, the first time the panel is active; later moves of the figure by other
  // code are overwritten from it.
  if (!homeKnown_) {
    home_ = Figure->transform().position();
    homeKnown_ = true;
  }
  const ct::Camera* cam = ct::Camera::main();
  ct::Rect grid;
  if (!cam || !panelRect(*Panel, grid)) return;
  const ct::Vec3 right = cam->transform().right();
  // Start from home each frame, then slide right just as far as the window's shape needs.
  Figure->transform().setPosition(home_);
  // With the grid ending at 800, a gap of 24 and the figure starting at 700, 124 pixels are
  // missing; a box 180 pixels wide over 1.8 metres is 100 pixels per metre, so the figure moves
  // 1.24 metres. The two corners can lie at different depths, which makes the scale approximate,
  // hence up to three passes.
  for (int i = 0; i < 3; ++i) {
    ct::Rect fig;
    if (!figureRect(fig)) return;
    const float short_ = grid.xMax() + gap - fig.x;
    // Also taken when the value is negative, so a figure already clear of the panel is not pulled
    // towards it. Half a pixel counts as close enough.
    if (short_ <= 0.5f) return;
    const float pxPerMetre = fig.w / (2.f * halfWidth);
    if (pxPerMetre <= 0) return;
    Figure->transform().setPosition(Figure->transform().position() + right * (short_ / pxPerMetre));
  }
}

}  // namespace game
