// Store level 10: the guided tour of the shop for a new manager: the entrance, the cash counter
// and the laptop, each with a popup.
#include "content/levels.h"
#include "content/store/kit.h"
#include "content/kit/world_kit.h"
#include "shell/game_manager.h"
#include "store/levels.h"

namespace game::levels {

namespace {

// Builds a chain of three triggers of which only the first starts active, and a route that visits
// them in the same order and presses OK after each. A TriggerManagement on each trigger holds its
// text and the link to the next one, while a single ManagerModeDemoLevel holds the popup they
// share. That component's TriggerCounter also decides which of the day's tasks are done. The
// trigger names in the route must match the ones given in build.
constexpr RouteStep kRoute[] = {
    {RouteStep::Reach, "TourEntranceTrigger"}, {RouteStep::Press, "TourPopup_OK"},
    {RouteStep::Reach, "TourCounterTrigger"},  {RouteStep::Press, "TourPopup_OK"},
    {RouteStep::Reach, "TourLaptopTrigger"},   {RouteStep::Press, "TourPopup_OK"},
};

void build(const LevelSite& site) {
  const gameplay::StoreSite& st = *site.store;
  ct::GameObject& root = site.root;

  auto& d = root.addComponent<ManagerModeDemoLevel>();
  d.LaptopDock = site.manager.LaptopDock.get();

  auto& canvas = storekit::popupCanvas(root, "StoreTourPopUps");
  // The message starts empty because the texts sit on the triggers; the level gets the label to
  // fill through InstructionPopupText.
  auto popup = storekit::guidance(canvas, "TourPopup", "Store Tour", "");
  ui::bind(*popup.ok, d, &ManagerModeDemoLevel::CloseInstructionPopup);
  d.InstructionPopup = popup.root;
  d.InstructionPopupText = popup.message;

  struct Stop {
    const char* name;
    ct::Vec3 at, size;
    const char* text;
  };
  const Stop stops[3] = {
      {"TourEntranceTrigger", st.at(0, 1, -4.6f), {3.2f, 2, 1.2f},
       "This is the entrance. Customers come in through these doors once you turn the sign by the door to Open."},
      {"TourCounterTrigger", st.counter + ct::Vec3(-2.6f, 1, -0.2f), {1.6f, 2, 2.4f},
       "This is the cash counter. Sit at the till to scan your customers' items and take their payment."},
      // Over the desk front, its stool and where one stands to sit down.
      {"TourLaptopTrigger", st.laptop + ct::Vec3(1.0f, 1, 0), {2.6f, 2, 2.8f},
       "This is your laptop. Order racks and products here; deliveries arrive by the door."},
  };
  ct::GameObject* made[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto& t = world::trigger(root, stops[i].name, stops[i].at, stops[i].size);
    // The laptop's marker stands over the stool, clear above the desk's "Laptop" label.
    const bool laptop = i == 2;
    // Each trigger's centre is raised by 1, half its height of 2, so taking 1 off y puts the
    // marker at the trigger's base.
    storekit::marker(t, std::string(stops[i].name) + "Marker", laptop ? st.laptop + ct::Vec3(1.3f, 0, 0) : stops[i].at - ct::Vec3(0, 1, 0),
                     laptop ? 2.6f : 2.2f);
    auto& tm = t.addComponent<TriggerManagement>();
    tm.InstructionString = stops[i].text;
    made[i] = &t;
    if (i > 0) t.setActive(false);
  }
  // Linking needs a second pass, since made[i + 1] doesn't exist yet while stop i is being built.
  // The loop ends at 2, so the laptop gets no next trigger and closes the chain.
  for (int i = 0; i < 2; ++i) {
    auto* tm = made[i]->getComponent<TriggerManagement>();
    tm->HaveNextTrigger = true;
    tm->NextTrigger = made[i + 1];
  }

  ct::Ref<ManagerModeDemoLevel> dRef(&d);
  const char* const visits[3] = {"Visit the entrance", "Visit the cash counter", "Visit your laptop"};
  std::vector<storekit::DayTask> tasks;
  // Task i is done once TriggerCounter exceeds i: at a count of 2 the entrance and counter are
  // ticked and the laptop is still open.
  for (int i = 0; i < 3; ++i) tasks.push_back({visits[i], [dRef, i] { return dRef && dRef->TriggerCounter > i; }, {}});
  storekit::dayTasks(root, site.manager, tasks);
}

}  // namespace

LevelContent storeLevel10() { return {build, kRoute, {}}; }

}  // namespace game::levels
