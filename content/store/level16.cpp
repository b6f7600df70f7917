// Store level 16: restocking day. The four racks stand empty; the manager buys coffee, potatoes,
// chicken and eggs one after another, each delivered in its own carton and unpacked onto its rack.
#include "content/levels.h"
#include "content/store/kit.h"
#include "content/kit/world_kit.h"
#include "platform/fpkit/fpkit.h"
#include "platform/timeline/cutscene.h"
#include "store/common.h"
#include "store/stock.h"

#include <fmt/format.h>

namespace game::levels {

namespace {

constexpr RouteStep kRoute[] = {
    {RouteStep::Use, "LaptopSeat"},        {RouteStep::Press, "Product3_Add"},  {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"}, {RouteStep::Use, "CoffeeCarton"},  {RouteStep::Press, "OpenBoxButton"},
    {RouteStep::Use, "Rack0Spot"},         {RouteStep::Use, "TrashBin"},

    {RouteStep::Use, "LaptopSeat"},        {RouteStep::Press, "Product7_Add"},  {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"}, {RouteStep::Use, "PotatoesCarton"}, {RouteStep::Press, "OpenBoxButton"},
    {RouteStep::Use, "Rack1Spot"},         {RouteStep::Use, "TrashBin"},

    {RouteStep::Use, "LaptopSeat"},        {RouteStep::Press, "Product4_Add"},  {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"}, {RouteStep::Use, "ChickenCarton"}, {RouteStep::Press, "OpenBoxButton"},
    {RouteStep::Use, "Rack2Spot"},         {RouteStep::Use, "TrashBin"},

    {RouteStep::Use, "LaptopSeat"},        {RouteStep::Press, "Product5_Add"},  {RouteStep::Press, "LaptopBuyButton"},
    {RouteStep::Press, "LaptopCloseButton"}, {RouteStep::Use, "EggsCarton"},    {RouteStep::Press, "OpenBoxButton"},
    {RouteStep::Use, "Rack3Spot"},         {RouteStep::Pause, "1.2"}, {RouteStep::Shot, "store16_restocked.png"},
    {RouteStep::Use, "TrashBin"},
};

// Products of the refill, in buying order, and the rack each goes on.
constexpr int kProducts[4] = {3, 7, 4, 5};

void build(const LevelSite& site) {
  const gameplay::StoreSite& st = *site.store;
  ct::GameObject& root = site.root;

  auto& r = root.addComponent<RefillingRacks>();
  r.LaptopIndication = &storekit::marker(root, "LaptopIndication", st.laptop + ct::Vec3(1.3f, 0, 0), 2.6f);  // over the stool, clear of the "Laptop" label

  std::vector<ItemsCarton*> boxes;
  ct::Ref<ct::GameObject>* cartons[4] = {&r.CoffeeCarton, &r.PotatoesCarton, &r.ChickenCarton, &r.EggsCarton};
  ct::Ref<ct::GameObject>* scenes[4] = {&r.CoffeePlacementCutScene, &r.PotatoesPlacementCutScene,
                                        &r.ChickenPlacementCutScene, &r.EggsPlacementCutScene};
  for (int k = 0; k < 4; ++k) {
    const int p = kProducts[k];
    const char* name = storekit::product(p, true).name;
    auto rack = storekit::rack(root, fmt::format("Rack{}", k), st.rack[k], -1, true);
    world::label(*rack.root, name, 2.3f);
    auto spot = storekit::spot(root, fmt::format("Rack{}Spot", k), st.spot[k], rack);
    auto box = storekit::carton(root, fmt::format("{}Carton", name), st.delivery + ct::Vec3(-1.1f * static_cast<float>(k), 0, 0), p,
                                *spot.root, true);
    *cartons[k] = box.root;
    boxes.push_back(box.carton);

    // The camera looks at the rack filling up; its end hands the controls back (the placement
    // itself gives them back for the walk to the bin, and this end does it once more after the
    // camera returns to the player).
    const ct::Vec3 at = st.rack[k];
    ct::Ref<RefillingRacks> self(&r);
    auto* scene = &storekit::cutscene(root, fmt::format("{}PlacementCutscene", name),
                                      {at + ct::Vec3(-1.6f, 1.9f, -3.2f), at + ct::Vec3(1.2f, 1.6f, -2.6f),
                                       at + ct::Vec3(0, 1.1f, 0), 2.0},
                                      {});
    ct::Ref<ct::GameObject> sceneRef(scene);
    if (auto* player = scene->getComponent<ct::CutscenePlayer>())
      player->addStoppedHandler([sceneRef](ct::CutscenePlayer&) {
        if (sceneRef) sceneRef->setActive(false);
        store::restoreControls();
      });
    *scenes[k] = scene;
    // Using the spot plays the rack's cutscene.
    if (auto* use = spot.root->getComponent<ct::Interactable>())
      use->onInteract.addListener(r, [self] {
        if (self) self->PlayCutScene();
      });
  }
  if (st.hudCanvas) storekit::openBoxButton(*st.hudCanvas, boxes);

  // ---- the day's tasks: each product bought, then all four unpacked ----
  ct::Ref<RefillingRacks> rr(&r);
  std::vector<storekit::DayTask> tasks;
  const char* const names[4] = {"coffee", "potatoes", "chicken", "eggs"};
  for (int k = 0; k < 4; ++k)
    tasks.push_back({fmt::format("Buy {} on the laptop", names[k]),
                     [rr, k] { return rr && rr->boughtPrefix() > k; }, {}});
  tasks.push_back({"Unpack each carton onto its rack", [rr] { return rr && rr->ItemsPlaced >= 4; },
                   [rr] { return rr ? fmt::format("{}/4", rr->ItemsPlaced) : std::string(); }});
  storekit::dayTasks(root, site.manager, tasks);
}

}  // namespace

LevelContent storeLevel16() { return {build, kRoute, {}}; }

}  // namespace game::levels
