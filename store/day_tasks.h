#pragma once
// The Tasks screen of a store day without a shopping list: the day's steps, each ticked once the
// level has done it, with a count where a step repeats ("Serve the customers 1/3").
#include "base/store_api.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class DayTasks : public ct::Component, public StoreLevelScript {
 public:
  struct Task {
    std::string text;
    std::function<bool()> done;           // unset: never ticked
    std::function<std::string()> count;   // unset: no count ("1/3" after the text)
    ct::Ref<ct::TextLabel> label;
    ct::Ref<ct::GameObject> tick;
  };
  std::vector<Task> Tasks;
  ct::Ref<ct::GameObject> Panel;
  std::vector<ct::Ref<ct::GameObject>> UIToDeactivate;  // hidden while the panel is open

  void OpenObjectives() override;
  void ResetObjectivesOnClearBasket() override {}
  void CloseObjectives();
  // Rewrites every line and tick from the level's state.
  void Refresh();

  void update() override;
  void refs(ct::SceneRefs& c) override { c.require("Panel", Panel); }
};

}  // namespace game
