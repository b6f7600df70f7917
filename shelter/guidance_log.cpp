/*
 * Compares the instruction text and the arrow's target with the previous frame's, logs a line when
 * either changes, and shows the bar only while there is text.
 */
#include "shelter/guidance_log.h"

#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shelter/pointer_arrow.h"

namespace game {

void GuidanceLog::lateUpdate() {
  const ct::TextLabel* line = Instruction.get();
  if (!line && gameManager::instance) line = gameManager::instance->InstructionText.get();
  const std::string said = line ? line->text : std::string();
  if (said != said_ && !said.empty()) ct::log::line("instruction: " + said);
  said_ = said;
  if (Bar && Bar->activeSelf() == said.empty()) Bar->setActive(!said.empty());

  const PointerArrowAim* aim = PointerArrowAim::instance.get();
  const ct::GameObject* target = aim ? aim->liveTarget() : nullptr;
  const std::string aimed = target ? target->name() : std::string("none");
  // An arrow without a target on the very first frame is the starting state, not a change.
  if (aimed != aimed_ && !(first_ && aimed == "none")) ct::log::line("arrow: " + aimed);
  aimed_ = aimed;
  first_ = false;
}

}  // namespace game
