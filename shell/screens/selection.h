#pragma once
// Mode and level selection, and the general loading screen.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

class ModeSelection : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> ModeBtns;
  ct::Ref<ct::GameObject> PlayBtn;

  void SelectMode(int SelectNum);
  void OnPlayBtn();
  void OnBackBtn();
  void OnBtnClick();

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;
};

enum class GamePlayScenes { Single = 0, Multiple = 1 };

class levelManager : public ct::Component {
 public:
  GamePlayScenes gamePlayScenes = GamePlayScenes::Multiple;
  std::vector<ct::Ref<ct::GameObject>> ModeContainer;       // per mode: its page
  std::vector<ct::Ref<ct::GameObject>> LevelBtnsContainer;  // per mode: parent of its level buttons
  ct::Ref<ct::GameObject> LevelContainer;                   // the chosen parent
  std::vector<ct::Ref<ct::Button>> levelButton;             // length set in the scene
  ct::Ref<ct::GameObject> Loading;
  ct::Ref<ct::Image> LoadingText;
  std::string LoadingAdSprite;

  void levelSetting(int levelNum);
  void NextSceneBtn();
  void BackSceneBtn();
  void OnBtnClick();
  void LoadingScreen(std::string SceneName, float TimeToLoad);

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  ct::Routine loadingRoutine(std::string scene, float seconds);
};

// Keeps a figure of the 3-D backdrop (the keeper on the equipped ride) beside a UI panel (the
// level grid) at any window shape: each frame it slides the figure along the camera's right
// until its screen box starts `gap` pixels right of the panel, never past `home` toward the panel.
class BesidePanel : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Panel;   // has a UIRect
  ct::Ref<ct::GameObject> Figure;
  float halfWidth = 0.9f;          // metres either side of the figure's position it takes up
  float gap = 24.f;                // pixels

  void lateUpdate() override;
  // The figure's box on screen (pixels, y down) and the panel's.
  bool figureRect(ct::Rect& out) const;

 private:
  ct::Vec3 home_{0.f};
  bool homeKnown_ = false;
};

class Loading : public ct::Component {
 public:
  static inline ct::Ref<Loading> instance;

  ct::Ref<ct::GameObject> LoadingObj;
  ct::Ref<ct::Image> LoadingTitile;
  std::string LoadingAd;  // sprite shown when online

  void LoadingScreen(int SceneNum, float TimeToLoad);

  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  ct::Routine loadingRoutine(int scene, float seconds);
};

}  // namespace game
