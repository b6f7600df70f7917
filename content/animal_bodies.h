#pragma once
// The bodies of the shelter's animals, built from primitives. The animals' own behaviour comes on
// top of these bodies; the levels only place them and switch them on and off.
#include "platform/core/engine.h"

#include <string_view>

namespace game {

enum class AnimalKind { Dog, Cat, Horse };

// A new root object of `scene` named `name` holding the animal's body, standing at the origin and
// facing +z; the caller parents and places it.
ct::GameObject* makeAnimalBody(ct::Scene& scene, AnimalKind kind, std::string_view name);

}  // namespace game
