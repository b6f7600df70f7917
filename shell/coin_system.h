#pragma once
// Small shell components of the gameplay scene: the shelter coin counter, the one-time data-use
// notice, the revive countdown and the label typer.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>

namespace game {

class CoinSystem : public ct::Component {
 public:
  static inline ct::Ref<CoinSystem> instance;

  int count = 0;  // this scene's coins; the save follows it
  ct::Ref<ct::TextLabel> text;
  ct::Ref<ct::GameObject> NotEnoughCoins, PopUpBG;

  void RewardCoins();        // +10
  void RewardCoinsOnDog();   // +20
  void UpdateCoinsOnPurchase();  // -15, refused below 15 stored coins
  // Writes `count` to the save file; for callers that change `count` directly.
  void SaveCount();

  void onCreate() override;
  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;
};

class Experience : public ct::Component {
 public:
  static inline bool IsOnce = false;  // once per app run
  ct::Ref<ct::GameObject> panel;

  void I_Agree();
  void Not_Agree();
  void LearnHow();
  void start() override;
  void refs(ct::SceneRefs& c) override;
};

class ReviveTimer : public ct::Component {
 public:
  float ReviveTime = 10;
  ct::Ref<ct::TextLabel> ReviveTimeTxt;
  bool LevelFail = false;
  bool LevelFailed = false;

  void onEnable() override;
  void fixedUpdate() override;
  void refs(ct::SceneRefs& c) override;
};

class TextTyper : public ct::Component {
 public:
  float letterPause = 0.1f;
  std::string message;
  std::string objective_text;
  ct::Ref<ct::AudioSource> sound;  // its own, taken at start
  ct::Ref<ct::TextLabel> textComp;      // its own, taken at start

  void start() override;
};

}  // namespace game
