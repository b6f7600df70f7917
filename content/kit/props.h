#pragma once
// The small moving and glowing things that make the places feel alive: the shelter grounds'
// drone, sentry, hanging sign, lanterns and markers; the vehicle screen's turntable, views and
// the strip of rides that swipes from one model to the next.
#include "content/gameplay/parts.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

class VehicleSelection;

namespace props {

// Dresses the shelter grounds (called by the grounds builder once the buildings stand).
void dressShelterGrounds(ct::GameObject& grounds, const gameplay::Grounds& g);

// The player's aim: the crosshair turns red while it rests on the drone.
void aimAtDrone(ct::GameObject& playerCamera, ct::Image& crosshair);

// The vehicle screen: the ride turns on a turntable the player can drag round, and a button (or
// C) moves between three views of it.
void addRideViewer(ct::GameObject& world, ct::GameObject& ride, ct::GameObject& mainCamera, ct::GameObject& hud);

// A strip of ride names over the paging buttons. Swiping or pressing a name pages the vehicle screen to
// that model; the paging buttons move the strip along.
void addRideCarousel(ct::GameObject& hud, VehicleSelection& vs, const std::vector<std::string>& names);

}  // namespace props
}  // namespace game
