#include "store/day_tasks.h"

#include "store/common.h"

namespace game {

void DayTasks::OpenObjectives() {
  Refresh();
  store::showAll(UIToDeactivate, false);
  ct::setShown(Panel, true);
}

void DayTasks::CloseObjectives() {
  store::showAll(UIToDeactivate, true);
  ct::setShown(Panel, false);
}

void DayTasks::Refresh() {
  for (auto& t : Tasks) {
    const bool done = t.done && t.done();
    if (t.label) t.label->text = t.count ? t.text + "  " + t.count() : t.text;
    if (t.tick && t.tick->activeSelf() != done) t.tick->setActive(done);
  }
}

void DayTasks::update() {
  // The counts move while the panel is open (a customer pays behind it).
  if (Panel && Panel->activeInHierarchy()) Refresh();
}

}  // namespace game
