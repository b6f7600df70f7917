#pragma once
// One-time tutorial overlays: shown the first time their part of the scene starts, hidden after
// ten seconds of play, never again once that time has run.
#include "platform/core/engine.h"

#include <string_view>

namespace game {

class TutorialOverlay : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Tutorial;
  static constexpr double kSeconds = 10.0;
  void start() override;

 protected:
  virtual std::string_view key() const = 0;

 private:
  ct::Routine closing();
};

class CarTutorial : public TutorialOverlay {
 protected:
  std::string_view key() const override;
};

class RobotTutorial : public TutorialOverlay {
 protected:
  std::string_view key() const override;
};

}  // namespace game
