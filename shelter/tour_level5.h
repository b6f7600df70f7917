#pragma once
// Shelter level 5: taking the cat, the dog and the horse in on the office computer. The steps
// after the walk to the computer happen on its screen (PcCanvas), which reads this director.
#include "shelter/tour.h"

namespace game {

class ObjectHandlingL5 : public TourDirector {
 public:
  static inline ct::Ref<ObjectHandlingL5> instance;

  ct::Ref<ct::GameObject> L4StartPopUp, GoTOPCPopUp;  // the start popup bears level 4's name
  ct::Ref<ct::GameObject> NoAnimalsObj, PCCatTakeIn, PCDogTakeIn, PCHorseTakeIn, AnimalListIndicator;

  void start() override;
  void refs(ct::SceneRefs& c) override;

  void OK_StartPopUp();
  void OK_GoTOPCPopUp();
};

}  // namespace game
