#pragma once
// How the store's cutscenes hand control back when the timeline reaches its end, and the shelter's
// next-day button.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace game {

class CutSceneManager : public ct::Component {
 public:
  void EndstartcutSceneL1();
  void EndShelfPlacementScene();
  void EndChipsPlacementScene();
  void EndApplesPlacementScene();
  void EndArguingSceneL6();
  void EndRacksPlacementSceneL6();
};

class GameEnd : public ct::Component {
 public:
  static inline ct::Ref<GameEnd> instance;
  ct::Ref<ct::Button> NxtDay;
  ct::Ref<ct::GameObject> ThisBtn;
  ct::Ref<ct::Component> Shine;  // the glint effect on the button; switched on when ready
  bool GameEnded = false;

  void OnNextLevel();
  void start() override;
  void update() override;
};

}  // namespace game
