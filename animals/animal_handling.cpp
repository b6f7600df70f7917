/*
 * Connects the interaction kit's pick-up and put-down events to the animals, and feeds the walk
 * cycle its pace. Listeners are added in start and removed in onDestroy; between those, a pick-up
 * saves whether the animal's navigation agent was on, and the put-down uses that saved state to
 * restore it. The gait component works apart from this, frame by frame.
 */
#include "animals/animal_handling.h"

#include "animals/agents.h"
#include "shelter/care_guidance.h"
#include "shelter/care_levels.h"
#include "platform/anim/animator.h"
#include "platform/fx/fx.h"
#include "shelter/objectives.h"

namespace game {

void AnimalPickUp::start() {
  instance = this;
  ct::InteractionManager* m = interaction ? interaction.get() : ct::InteractionManager::instance.get();
  if (!m) return;
  bound_ = m;
  ct::Ref<AnimalPickUp> self(this);
  // The handler captures a Ref and tests it, so an event that outlives this component does
  // nothing.
  pickListener_ = m->onPickedUp.addListener(*this, [self](ct::GameObject& o) {
    if (self) self->PickedUp(o);
  });
  dropListener_ = m->onPutDown.addListener(*this, [self](ct::GameObject& o) {
    if (self) self->PutDown(o);
  });
}

void AnimalPickUp::onDestroy() {
  // The listener ids belong to the manager bound at start, so they are removed from that one, even
  // if the static instance has changed since; -1 means no listener was added.
  if (!bound_) return;
  if (pickListener_ >= 0) bound_->onPickedUp.removeListener(pickListener_);
  if (dropListener_ >= 0) bound_->onPutDown.removeListener(dropListener_);
}

void AnimalPickUp::PickedUp(ct::GameObject& obj) {
  if (ct::Animator* a = animalAnimatorForTag(obj.tag())) {
    a->setBool("IsPicked", true);
    // Its name would cover the view while it is in the player's arms.
    if (auto* l = obj.getComponent<ct::WorldLabel>()) l->setEnabled(false);
  }
  if (ct::NavAgent* n = animalNavAgentForTag(obj.tag()); n && &n->gameObject() == &obj) {
    carriedAgent_ = n;
    // The old state must be read before the agent is switched off, or the put-down could not tell
    // the two cases apart.
    agentWasOn_ = n->enabled();
    n->setEnabled(false);
  }
  care::supplyTaken(obj);
  // Level 8: once the water, the cat's food and the horse's food are done, the next pick-up (in
  // practice Inky) sends the player to the bathroom.
  ObjectivesHandling* o = ObjectivesHandling::instance.get();
  if (CareGuidance::live(8) && o && o->DogWaterObjL8 && o->CatFoodObjL8 && o->HorseFoodObjL8)
    applyCareGuidance(8, kLevel8PickUpStep);
}

void AnimalPickUp::PutDown(ct::GameObject& obj) {
  if (ct::Animator* a = animalAnimatorForTag(obj.tag())) {
    a->setBool("IsPicked", false);
    if (auto* l = obj.getComponent<ct::WorldLabel>()) l->setEnabled(true);
  }
  // Putting down some other object leaves the saved agent waiting for its own.
  if (carriedAgent_ && &carriedAgent_->gameObject() == &obj) {
    if (agentWasOn_) carriedAgent_->setEnabled(true);
    carriedAgent_ = nullptr;
  }
}

void AnimalGait::update() {
  if (!looked_) {
    agent_ = getComponent<ct::NavAgent>();
    animator_ = getComponent<ct::Animator>();
    looked_ = true;
  }
  if (!animator_) return;
  float pace = 0;
  // With a stride of 1.2, a speed of 0.6 gives a pace of 0.5; a missing or disabled agent gives 0.
  if (agent_ && agent_->enabled()) pace = glm::length(agent_->velocity()) / stride;
  animator_->setFloat("Pace", pace);
}

}  // namespace game
