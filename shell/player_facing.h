#pragma once
// The manager turns the player to the level's start marker after the controller has read its
// facing; this hands the new facing to the controller at start, so walking follows the view.
#include "platform/core/engine.h"

namespace game {

class PlayerFacingSync : public ct::Component {
 public:
  void start() override;
};

}  // namespace game
