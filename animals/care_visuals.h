#pragma once
// What the player sees of a care act, beside the flags the care volumes raise: a bowl that fills
// when food or water is served and empties while its animal eats or drinks there; a lead between
// the player and a dog walked on the track; the ball thrown and fetched in the play area; water
// and suds in the tub while a bath runs. None of these sets a flag or pays anything.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <string>
#include <vector>

namespace game {

// On a bowl's care volume. A bag or bottle with the tag it takes, put down in the volume, is
// poured out (used up) and the bowl shows full; it empties while `Eater` stands at `EatingSpot`.
class BowlContents : public ct::Component {
 public:
  std::string accepts = "Food";
  ct::Ref<ct::GameObject> Contents;  // the food or water in the bowl, scaled by how full it is
  ct::Ref<ct::GameObject> Eater, EatingSpot;
  float emptySeconds = 7.f;   // a full bowl, eaten or drunk up
  float reach = 0.9f;         // the animal this near the spot eats from it

  float level() const { return level_; }
  void start() override;
  void onTriggerEnter(ct::Collider& other) override;
  void onTriggerExit(ct::Collider& other) override;
  void update() override;

 private:
  void show();
  float level_ = 0;
  ct::Vec3 fullScale_{1.f};
  bool scaleTaken_ = false;
  std::vector<ct::Ref<ct::GameObject>> waiting_;  // served while still in the hand
};

// On a bag or bottle of the shelter's own stock: poured out, it is back on its shelf (the stock is
// never used up); bought supplies have none and are used up.
class ServingStock : public ct::Component {
 public:
  void start() override;
  void restock();

 private:
  ct::Vec3 home_{0.f};
  ct::Quat turn_{1, 0, 0, 0};
  bool known_ = false;
};

// A lead from the player's hand to a dog's collar, shown while that dog is on the walking track
// and near the player; a thin box stretched between the two every frame.
class DogLead : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Dog, Player;
  ct::Ref<ct::GameObject> Rope;  // a unit box, stretched along its z axis
  float slack = 3.5f;            // farther apart than this, the lead is not drawn

  // The dog is on the track (its agent's flag).
  bool (*onTrack)(const ct::GameObject& dog) = nullptr;
  bool shownNow() const { return shown_; }
  void lateUpdate() override;

 private:
  bool shown_ = false;
};

// The play area's ball: while a dog plays there it is thrown from the dog's side, flies an arc,
// bounces, and the dog runs after it (the dog's agent already heads for the ball).
class BallGame : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Ball;
  std::vector<ct::Ref<ct::GameObject>> Dogs;
  ct::Vec3 areaMin{0.f}, areaMax{0.f};  // where throws land
  float throwSeconds = 1.1f, pauseSeconds = 1.2f;
  bool (*playing)(const ct::GameObject& dog) = nullptr;

  int throws() const { return throws_; }
  void update() override;

 private:
  ct::Vec3 from_{0.f}, to_{0.f};
  float t_ = -1.f, wait_ = 0.f;
  int throws_ = 0;
  uint32_t seed_ = 12345;
};

// The tub's water and suds, shown while any bath runs (`bathing` reads the tub volumes).
class BathWater : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Water, Suds;
  bool (*bathing)() = nullptr;
  void update() override;

 private:
  ct::Vec3 sudsScale_{1.f};
  bool sudsTaken_ = false;
};

}  // namespace game
