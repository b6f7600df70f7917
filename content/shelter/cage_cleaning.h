#pragma once
// Luna's litter: four droppings in the cat's cage, each cleaned up with the interact key, with a
// board over the cage that counts what is left. They are there whenever Luna is in the shelter.
#include "content/shelter/animals.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

namespace game {

class CatDunkRemoval;

// On the litter's holder: shows the droppings and the board while the cat is in the shelter,
// and keeps the board's count.
class CageCleaningBoard : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Cat, Droppings;
  ct::Ref<CatDunkRemoval> Cleaner;
  ct::Ref<ct::WorldLabel> Board;
  ct::Ref<ct::GameObject> CleanNote;  // "Luna's cage is clean!", shown once, gone by itself

  void update() override;
  void refs(ct::SceneRefs& c) override;
  // "Clean Luna's cage: 3 left", or empty once the cage is clean.
  static std::string boardText(int removed);

 private:
  bool noted_ = false;
};

}  // namespace game

namespace game::gameplay {

// Under the shelter's animals, in the cat's cage.
void placeCatCageCleaning(const ShelterAnimals& animals);

}  // namespace game::gameplay
