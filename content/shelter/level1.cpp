// Shelter level 1: the welcome tour of the office, the food rack and the front porch.
#include "content/levels.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shelter/tour_level1.h"

namespace game::levels {

namespace {

// The player's way through the tour: each popup's OK, and each station walked into.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "WelcomePopUp_OK"},      {RouteStep::Press, "ExplorePopUp_OK"},
    {RouteStep::Press, "GoToPCPopUp_OK"},       {RouteStep::Reach, "PCTrigger"},
    {RouteStep::Shot, "shelter1_station.png"},  {RouteStep::Press, "PCPopUp_OK"},
    {RouteStep::Press, "GoToFoodRackPopUp_OK"}, {RouteStep::Reach, "FoodRackTrigger"},
    {RouteStep::Press, "FoodRackPopUp_OK"},     {RouteStep::Press, "GoToPorchPopUp_OK"},
    {RouteStep::Reach, "PorchTrigger"},         {RouteStep::Press, "PorchPopUp_OK"},
};

// Everything is created up front and then joined by references: popups first, then the triggers
// that open them, then the OK buttons. Each station component knows its own popup and trail and
// what comes next, which is how the tour moves from computer to rack to porch.
void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  const gameplay::DirectorHud& hud = site.hud;
  const gameplay::Grounds& g = site.grounds;

  auto& d = root.addComponent<ObjectHandlingL1>();
  d.Hud = hud.hud;
  d.TouchControlsCanvas = hud.touchControlsCanvas;
  d.ObjectivesCanvas = hud.objectivesCanvas;
  d.IndicationText = hud.instruction;
  d.IndicationPointer = hud.pointer;

  // No animals have arrived yet.
  animalsOnLevel(site, false);

  // The empty shelter: a notice on the kennels that no animals live here yet.
  d.NoAnimalsObj = &noAnimalsBoard(site);

  // ---- footstep trails: start to the computer, computer to the rack, rack out to the porch ----
  auto& trails = root.createChild("L1Footsteps");
  // Each trail starts where the one before it ends: player start, computer, food rack, porch. The
  // points in between lead the steps around the room and, for the last trail, past the office
  // door. A y of 0.02 keeps them just above the floor.
  auto& pcSteps = world::footprints(trails, "PCFootsteps", {g.playerStart, {-2.5f, 0.02f, 5.0f}, g.computer});
  auto& rackSteps = world::footprints(trails, "FoodRackFootSteps", {g.computer, {0, 0.02f, 6.5f}, g.foodRack});
  auto& porchSteps = world::footprints(
      trails, "PorchFootSteps", {g.foodRack, {1.0f, 0.02f, 3.0f}, g.officeDoor + ct::Vec3(0, 0, 0.6f), g.porch});
  // Only the computer's trail is left visible, so the player is not shown two ways at once.
  rackSteps.setActive(false);
  porchSteps.setActive(false);

  // ---- popups, on their own canvas over the HUD ----
  auto& canvas = ui::canvasRoot(root, "L1PopUps", 40).gameObject();
  // Added to the canvas before the popups, so it is drawn behind them while its blocking image
  // stops clicks from reaching the HUD.
  auto& bg = ui::background(canvas, "PopUpBG", ui::palette::backdrop, /*blocking=*/true).gameObject();
  bg.setActive(false);
  d.PopUpBG = &bg;

  // The popup's name also names its button: the route presses WelcomePopUp_OK. Renaming a popup
  // means changing kRoute and, for this first one, the entry at the end of the file.
  auto welcome = guidancePopup(canvas, "WelcomePopUp", "Welcome, Caretaker!",
                               "This animal shelter is yours to run. No animals have arrived yet, so today "
                               "is a good day to learn your way around.",
                               "Let's go");
  auto explore = guidancePopup(canvas, "ExplorePopUp", "Explore the Shelter",
                               "Follow the footprints on the floor and the arrow at the top of the screen. "
                               "They always lead to your next stop.");
  auto goPC = guidancePopup(canvas, "GoToPCPopUp", "Your Computer",
                            "Start at the computer on your desk. Walk over to it.");
  auto atPC = guidancePopup(canvas, "PCPopUp", "The Shelter Computer",
                            "Here you will spend your coins on food and water, and arrange take-ins and "
                            "adoptions for the animals.");
  auto goRack = guidancePopup(canvas, "GoToFoodRackPopUp", "The Food Rack",
                              "Everything you order arrives on the food rack. Follow the footprints to it.");
  auto atRack = guidancePopup(canvas, "FoodRackPopUp", "The Food Rack",
                              "Pick up bowls of food and water here and carry them to the animals that "
                              "need them.");
  auto goPorch = guidancePopup(canvas, "GoToPorchPopUp", "Outside",
                               "Now head out through the front door onto the porch.");
  auto atPorch = guidancePopup(canvas, "PorchPopUp", "The Front Porch",
                               "The horse's food rack stands out here on the porch. That is the whole "
                               "office tour. Well done!",
                               "Finish");
  // The director gets the popups whose OK it handles itself. The three that open at a station,
  // PCPopUp, FoodRackPopUp and PorchPopUp, go to that station's component instead.
  d.WelcomePopUp = welcome.root;
  d.ExplorePopUp = explore.root;
  d.GoToPCPopUp = goPC.root;
  d.GoToFoodPopUp = goRack.root;
  d.GoToPorchPopUp = goPorch.root;

  // ---- station triggers ----
  auto& triggers = root.createChild("L1Triggers");
  const ct::Vec3 volume{2.4f, 2.0f, 1.8f};
  // The volumes are 2 high and raised by 1, half their height, so they reach from the station's
  // floor level up past the player's body.
  auto& pcT = world::trigger(triggers, "PCTrigger", g.computer + ct::Vec3(0, 1, 0), volume);
  auto& rackT = world::trigger(triggers, "FoodRackTrigger", g.foodRack + ct::Vec3(0, 1, 0), volume);
  auto& porchT = world::trigger(triggers, "PorchTrigger", g.porch + ct::Vec3(0, 1, 0), {4.0f, 2.0f, 2.4f});
  // The later stations start switched off. Otherwise a player who wandered to the rack or the
  // porch first would set off its popup out of turn.
  rackT.setActive(false);
  porchT.setActive(false);

  // PCDemo gets its own trigger and trail to finish with, and the rack's trail, trigger and popup
  // to go on to. GoToFoodRackPopUp is shared: the station holds it to open, and the director's OK
  // handler answers it.
  auto& pc = pcT.addComponent<PCDemo>();
  pc.PCPopUp = atPC.root;
  pc.PCFootsteps = &pcSteps;
  pc.PCTrigger = &pcT;
  pc.FoodRackFootSteps = &rackSteps;
  pc.FoodRackTrigger = &rackT;
  pc.GoToFoodRackPopUp = goRack.root;

  // The same hand-over one station further on, from the rack to the porch.
  auto& rack = rackT.addComponent<FoodRackDemo>();
  rack.FoodRackPopUp = atRack.root;
  rack.FoodFootsteps = &rackSteps;
  rack.FoodTrigger = &rackT;
  rack.GoToPorchPopUp = goPorch.root;
  rack.PorchTrigger = &porchT;
  rack.PorchFootSteps = &porchSteps;

  // The targets are listed in the order of the tour, and at this point only the first of them is
  // active.
  aimArrowAt(site, {&pcT, &rackT, &porchT});

  // The last station has nothing to pass on to, so it needs no next trigger, trail or popup.
  auto& porch = porchT.addComponent<PorchTriggerL1>();
  porch.PorchPopUp = atPorch.root;
  porch.PorchFootSteps = &porchSteps;

  // ---- OK buttons ----
  ui::bind(*welcome.ok, d, &ObjectHandlingL1::OK_WelcomePopUp);
  ui::bind(*explore.ok, d, &ObjectHandlingL1::OK_ExplorePopUp);
  ui::bind(*goPC.ok, d, &ObjectHandlingL1::Ok_GoToPCPopUp);
  ui::bind(*atPC.ok, pc, &PCDemo::ClosePopUp);
  ui::bind(*goRack.ok, d, &ObjectHandlingL1::OK_GoToFoodPopUp);
  ui::bind(*atRack.ok, rack, &FoodRackDemo::ClosePopUp);
  ui::bind(*goPorch.ok, d, &ObjectHandlingL1::OK_GoOutsidePopUp);
  ui::bind(*atPorch.ok, porch, &PorchTriggerL1::ClosePopUp);
}

}  // namespace

// The last value must match the name of the popup that opens the level, since it is given as text
// and the compiler cannot check it.
LevelContent shelterLevel1() { return {build, kRoute, "WelcomePopUp"}; }

}  // namespace game::levels
