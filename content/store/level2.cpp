// Store level 2: the manager walks into the empty shop and hears what the job will be.
#include "content/levels.h"
#include "content/store/kit.h"
#include "content/kit/world_kit.h"
#include "store/levels.h"

#include <memory>

namespace game::levels {

namespace {

// Sets up one trigger inside the shop and one popup, and counts the day's only task as done once
// that popup has been open. The controller holds the popup and handles its OK button, while the
// task watches the popup object itself. The route takes its outside picture before it walks into
// the trigger.
constexpr RouteStep kRoute[] = {
    {RouteStep::Pause, "4"},
    {RouteStep::Shot, "store2_outside.png"},
    {RouteStep::Reach, "StoreIntroTrigger"},
    {RouteStep::Press, "StoreIntroPopup_OK"},
};

void build(const LevelSite& site) {
  const gameplay::StoreSite& st = *site.store;
  ct::GameObject& root = site.root;

  auto& c = root.addComponent<ManagerModeLevelController>();
  c.LevelStartInstruction = "Walk Into Your Store";

  auto& canvas = storekit::popupCanvas(root, "StoreL2PopUps");
  auto intro = storekit::guidance(canvas, "StoreIntroPopup", "Your Own Store",
                                  "The shop is clean and ready. From tomorrow you buy racks and products on the "
                                  "laptop at the back, unpack the deliveries onto the shelves and open the market "
                                  "for customers.",
                                  "Got it");
  ui::bind(*intro.ok, c, &ManagerModeLevelController::OKInstructionPopup);
  c.InstructionPopup = intro.root;

  auto& t = world::trigger(root, "StoreIntroTrigger", st.at(0, 1, 1.0f), {4.0f, 2.0f, 3.0f});
  t.addComponent<TriggerToShowInstruction>();
  storekit::marker(t, "StoreIntroMarker", st.at(0, 0, 1.0f), 2.4f);

  ct::Ref<ct::GameObject> popupRef(intro.root);
  // The flag latches, so the task stays done after the popup is closed or destroyed. It is shared
  // because it must outlive build, and because copies of the lambda have to see the same value.
  auto seen = std::make_shared<bool>(false);
  storekit::dayTasks(root, site.manager,
                     {{"Walk into the middle of your store",
                       [popupRef, seen] { return *seen = *seen || (popupRef && popupRef->activeSelf()); }, {}}});
}

}  // namespace

LevelContent storeLevel2() { return {build, kRoute, {}}; }

}  // namespace game::levels
