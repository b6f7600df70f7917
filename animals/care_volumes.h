#pragma once
// Care detection volumes: trigger volumes where a care act happens (the bowls and buckets, the
// tub, both ends of the walking track, the play area, the cages and the space in front of them).
// Each tests only the tag of the body entering it, raises its animal's flags, counts the event,
// plays its feedback, sets the objective flags and ticks, applies the running care level's
// guidance step and pays the care reward when its counter has just become 1 (once per level).
//
// References to the shelter computer's animal entries are plain scene objects (`Pc...`): the
// volumes only switch them on.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace game {

class CareVolume : public ct::Component {
 protected:
  static bool tagged(const ct::Collider& other, std::string_view tag) { return other.gameObject().compareTag(tag); }
  static void reward();
  static void play(const ct::Ref<ct::ParticleEffect>& e);
  static void stop(const ct::Ref<ct::ParticleEffect>& e);
  static void show(const ct::Ref<ct::GameObject>& o, bool on);
  // In the player's arms: a dog carried to the end of the track has not walked it.
  static bool carried(const ct::Collider& other);
};

// Food or water reaching an animal. Counter semantics: `count` grows on each matching entry.
class FoodPlaced : public CareVolume {
 public:
  static inline ct::Ref<FoodPlaced> instance;
  int TobbyEats = 0;
  ct::Ref<ct::GameObject> NextDayBtn, PcTobby;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class FoodInCage2 : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class FoodDetectionCage2 : public CareVolume {
 public:
  int CeasarEats = 0;
  ct::Ref<ct::GameObject> IndicationSprite;
  void onTriggerEnter(ct::Collider& other) override;
};

class FoodServedCage3 : public CareVolume {
 public:
  int DaisyEats = 0;
  ct::Ref<ct::ParticleEffect> Heart;
  ct::Ref<ct::GameObject> PcCeasar, PcCeasarToAdopted;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class FoodServedL9 : public CareVolume {
 public:
  int DaisyEats = 0;
  ct::Ref<ct::ParticleEffect> Heart;
  ct::Ref<ct::GameObject> NextDayBtn;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class FoodServedCage4 : public CareVolume {
 public:
  int AkiroEats = 0;
  ct::Ref<ct::ParticleEffect> Heart;
  ct::Ref<ct::GameObject> PcInShelterAkiro;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class CatFoodDetection : public CareVolume {
 public:
  int LunaEats = 0;
  ct::Ref<ct::GameObject> Sprite;
  void onTriggerEnter(ct::Collider& other) override;
};

class HorseFoodDetection : public CareVolume {
 public:
  int BlazeEats = 0;
  ct::Ref<ct::GameObject> Sprite;
  void onTriggerEnter(ct::Collider& other) override;
};

class WaterInCage1 : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class WaterInCage2 : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class WaterServedCage1 : public CareVolume {
 public:
  int TobbyDrinks = 0;
  ct::Ref<ct::GameObject> NextDayBtn, PcTobby;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class WaterServedCage2 : public CareVolume {
 public:
  int CeasaarDrinks = 0;
  ct::Ref<ct::GameObject> Sprite;
  void onTriggerEnter(ct::Collider& other) override;
};

class WaterServedCage3 : public CareVolume {
 public:
  int DaisyDrinks = 0;
  ct::Ref<ct::ParticleEffect> Heart;
  ct::Ref<ct::GameObject> NextDayBtn;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class WaterServedCage4 : public CareVolume {
 public:
  int AkiroDrinks = 0;
  ct::Ref<ct::ParticleEffect> Star;
  // The last day's end: the first frame all four of Akiro's day flags are set.
  bool GameEnds = false;
  ct::Ref<ct::GameObject> GameEndPopUp;
  void update() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class CatWaterDetection : public CareVolume {
 public:
  int LunaDrinks = 0;
  ct::Ref<ct::GameObject> Sprite;
  void onTriggerEnter(ct::Collider& other) override;
};

class HorseWaterDetection : public CareVolume {
 public:
  int BlazeDrinks = 0;
  ct::Ref<ct::GameObject> Sprite;
  void onTriggerEnter(ct::Collider& other) override;
};

// ---- cages ----

class InkyCageDetection : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class CageDetectionAkiro : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class CageDetectionDaisy : public CareVolume {
 public:
  ct::Ref<ct::GameObject> CagePos;
  void onTriggerEnter(ct::Collider& other) override;
};

class BlackCatCageDetection : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
};

// ---- the bath ----

// What every tub volume switches while a bath runs.
class TubVolume : public CareVolume {
 public:
  ct::Ref<ct::GameObject> TubTimer, TubPutBack;
  ct::Ref<ct::GameObject> TouchJoystick, TouchRun, TouchJump, TouchInteract, ObjectivesBtn;
  ct::Ref<ct::ParticleEffect> TapWater, ShowerWAter, BubbleWhirl, BubbleWhirl2, Envbubbles, Heart;
  bool bathing() const { return bathing_; }

 protected:
  void effects(bool on);
  // What every bath switches as it starts and ends: the countdown, the touch controls (the jump
  // button only where `hideJump` / `showJump`), the objectives button, the water and the heart.
  void beginBath(bool hideJump);
  void endBath(bool showJump, bool putBackOff);
  bool bathing_ = false;
};

class TubDetection : public TubVolume {
 public:
  static inline ct::Ref<TubDetection> instance;
  int TobbyBath = 0;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
  void BathCompleted();
};

class CeasarInTubDetection : public TubVolume {
 public:
  static inline ct::Ref<CeasarInTubDetection> instance;
  int CeasarBath = 0;
  ct::Ref<ct::AudioSource> ShowerSound;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
  void BathCompleted();
};

class DaisyInTubDetection : public TubVolume {
 public:
  static inline ct::Ref<DaisyInTubDetection> instance;
  int DaisyBath = 0;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
  void BathCompleted();
};

class AkiroInBathTub : public TubVolume {
 public:
  static inline ct::Ref<AkiroInBathTub> instance;
  int AkiroBath = 0;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
  void BathCompleted();
};

// On the bath countdown object: the countdown calls TimerDeactivation when it runs out.
class TubTimer : public ct::Component {
 public:
  ct::Ref<ct::GameObject> BathTimer;
  void TimerDeactivation();

 protected:
  virtual void complete() = 0;
};
class TubTimerFalse : public TubTimer {
  void complete() override;
};
class Lvl6TubTimerOff : public TubTimer {
  void complete() override;
};
class L8TubTimerOff : public TubTimer {
  void complete() override;
};
class L10TubTimerOff : public TubTimer {
  void complete() override;
};

// The bath countdown: shown while its object is active, counts down on game time and then
// calls the tub timer on the same object.
class BathCountdown : public ct::Component {
 public:
  float seconds = 10.f;
  ct::Ref<ct::TextLabel> label;        // optional: "Bath 0:07"
  ct::Ref<ct::WorldLabel> worldLabel;  // optional: the same over the tub
  float remaining() const { return left_; }
  void onEnable() override;
  void update() override;

 private:
  float left_ = 0;
  bool fired_ = false;
};

class NearTubNavMeshOff : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
};

// ---- walking track ----

class WalkStartingPoint : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class Track2Detection : public CareVolume {
 public:
  static inline ct::Ref<Track2Detection> instance;
  ct::Ref<ct::GameObject> TrackPathMarkers, Indication;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class Track3Detection : public CareVolume {
 public:
  ct::Ref<ct::GameObject> Daisy, InShelterDaisy;
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
};

class TrackDetectionL9 : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class BlackCatTrackPutBack : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

class TrackEnds : public CareVolume {
 public:
  int TobbyWalk = 0;
  ct::Ref<ct::ParticleEffect> Smile;
  void onTriggerEnter(ct::Collider& other) override;
};

class L5TrackEnds : public CareVolume {
 public:
  int InkyWalk = 0;
  ct::Ref<ct::GameObject> TrackPathMarkers, TrackPutBack;
  ct::Ref<ct::ParticleEffect> Star;
  void onTriggerEnter(ct::Collider& other) override;
};

class Track3Ends : public CareVolume {
 public:
  int DaisyWalk = 0;
  ct::Ref<ct::ParticleEffect> Star;
  void onTriggerEnter(ct::Collider& other) override;
};

class Dog4TrackEnds : public CareVolume {
 public:
  int AkiroWalk = 0;
  ct::Ref<ct::ParticleEffect> Smile;
  void onTriggerEnter(ct::Collider& other) override;
};

class BlackCatTrackEndDetection : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

// ---- play area ----

class PlaygroundScript : public CareVolume {
 public:
  int TobbyPlayed = 0;
  ct::Ref<ct::ParticleEffect> Heart;
  void onTriggerEnter(ct::Collider& other) override;
};

class TobbyPlaygroundDetectionL4 : public CareVolume {
 public:
  int TobbyPlays = 0;
  ct::Ref<ct::ParticleEffect> Star;
  void onTriggerEnter(ct::Collider& other) override;
};

class PlaygroundDetectionDog2 : public CareVolume {
 public:
  int CeasarPlay = 0;
  ct::Ref<ct::ParticleEffect> PuPosIndication, Smile;
  void onTriggerEnter(ct::Collider& other) override;
};

class Dog3PlaygroundDetection : public CareVolume {
 public:
  int DaisyPlay = 0;
  ct::Ref<ct::ParticleEffect> Smile;
  ct::Ref<ct::GameObject> NextDayBtn, PcDaisyToAdopted, PcCeasar, PcInShelterCeasar;
  void start() override;
  void update() override;
  void onTriggerEnter(ct::Collider& other) override;

 private:
  bool loggedDaisy_ = false;
};

class GroundDetectionL9 : public CareVolume {
 public:
  int DaisyPlays = 0;
  ct::Ref<ct::ParticleEffect> Smile;
  void onTriggerEnter(ct::Collider& other) override;
};

class Dog4PlaygroundDetection : public CareVolume {
 public:
  int AkiroPlay = 0;
  ct::Ref<ct::ParticleEffect> Heart;
  void onTriggerEnter(ct::Collider& other) override;
};

// ---- the player at a cage ----

class playernearcage : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
};

class PlayerNearCage2 : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
};

class PlayerNearCage3 : public CareVolume {
 public:
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
};

}  // namespace game
