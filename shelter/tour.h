#pragma once
// Guided tour levels: a director leads the player from station to station with popups.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "shelter/objectives.h"

#include <string>

namespace ct {
class Collider;
}

namespace game {

// References and the four fixed actions shared by every tour director.
class TourDirector : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Hud;
  ct::Ref<ct::GameObject> TouchControlsCanvas;  // only its canvas is switched; the object stays active
  ct::Ref<ct::GameObject> ObjectivesCanvas;     // likewise
  ct::Ref<ct::GameObject> PopUpBG;
  ct::Ref<ct::TextLabel> IndicationText;        // the instruction line at the top of the screen
  ct::Ref<ct::GameObject> IndicationPointer;

  void refs(ct::SceneRefs& c) override;

  // Opening state: start-state objects are the caller's; this hides the controls and shows the popup.
  void openingState(const ct::Ref<ct::GameObject>& startPopup);
  // An OK that leads straight to another popup; the backdrop stays.
  void popupChain(const ct::Ref<ct::GameObject>& current, const ct::Ref<ct::GameObject>& next);
  // The OK of a go-to popup: controls back, instruction line set, pointer shown.
  void goToOk(const ct::Ref<ct::GameObject>& popup, const std::string& text, bool showObjectives = true);
  // A station trigger saw the player arrive.
  void stationArrival(const ct::Ref<ct::GameObject>& stationPopup, const ct::Ref<ct::GameObject>& trail);
  // The final station OK: popup and backdrop down, then the level is complete.
  void finalStation(const ct::Ref<ct::GameObject>& stationPopup);

  static void click();
};

// The canvas on an object or just below it: directors switch only the canvas, never the object.
ct::Canvas* canvasOf(const ct::Ref<ct::GameObject>& holder);
void setCanvasShown(const ct::Ref<ct::GameObject>& holder, bool on);
bool canvasShown(const ct::Ref<ct::GameObject>& holder);

// Not a station: when it first runs it brings out Tobby's take-in notice and the next-day button.
class TakeInTobby : public ct::Component {
 public:
  ct::Ref<ct::GameObject> TobbyTakeIn, TakeInPopUp, NextDayBtn;
  void start() override;
  void refs(ct::SceneRefs& c) override;
};

// Station triggers: react only to a body tagged "Player" entering the volume.
class StationTrigger : public ct::Component {
 public:
  void onTriggerEnter(ct::Collider& other) override;

 protected:
  virtual TourDirector* director() const = 0;
  virtual void arrive(TourDirector& d) = 0;
};

}  // namespace game
