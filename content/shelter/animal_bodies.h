#pragma once
// Low-poly animal bodies from the renderer's primitives, with an animation graph whose states
// play clips on the body's parts: a walk cycle paced by the agent's speed, head down to eat and
// drink, a playful bounce, lying down asleep, a shake in the tub and legs dangling when carried.
//
// Parts (pivots; the shapes hang under them): "Body", "Head", "Tail", "LegFL", "LegFR", "LegBL",
// "LegBR". Each animal has its own colours and size, and its name floats over it. Every animal is
// a skinned model (data/models/inky.glb and the others, under a child "Model") whose bones carry
// the same part names and whose clips the states play by name.
#include "platform/anim/animator.h"
#include "platform/core/engine.h"

#include <memory>
#include <string_view>

namespace game {

enum class AnimalKind {
  Tobby,  // "Dog"
  Inky,   // "Dog2"
  Daisy,  // "Dog3"
  Akiro,  // "Dog4"
  Luna,   // "BlackCat"
  Blaze,  // the horse
};

// The object tag the care volumes test for this animal ("" for the horse, which none tests).
std::string_view animalTag(AnimalKind k);
// The name shown over it.
std::string_view animalName(AnimalKind k);

// The animal's graph: the parameters its agent and its volumes write, plus the float "Pace"
// (walk-cycle speed) that AnimalGait writes.
std::shared_ptr<const ct::AnimatorController> animalAnimatorController(AnimalKind k);

// A new root object (tagged, named label over it, animator with the graph above, a kinematic
// body with a box collider for the volumes and the interaction ray). No agent, no navigation:
// the shelter content adds those.
ct::GameObject* makeAnimalBody(ct::Scene& s, AnimalKind kind, std::string_view name);
// The same under a parent.
ct::GameObject* makeAnimalBody(ct::GameObject& parent, AnimalKind kind, std::string_view name);

}  // namespace game
