#pragma once
// Whether a world label is hidden from an eye by something solid: labels name what they stand
// over, so a wall, a shelf or a door between the eye and the text hides it.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

namespace ct {

// `viewer` is the object the eye belongs to (its whole tree, the player's body, never hides a
// label); the labelled object's own colliders never hide its label either.
bool labelOccluded(const WorldLabel& label, const Vec3& eye, const GameObject* viewer);

}  // namespace ct
