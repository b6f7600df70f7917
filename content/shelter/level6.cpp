// Shelter level 6: buying supplies on the computer, then the food rack and the horse's food rack
// on the front porch.
#include "content/levels.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shelter/pc_canvas.h"
#include "shelter/tour_level6.h"

namespace game::levels {

namespace {

// Sets up a supplies lesson with three stops: the computer, the food rack and the horse's rack on
// the porch. The first stop is the computer, so both rack triggers and both trails begin switched
// off, and leaving the computer is what opens the first rack. From there the rack's component
// leads on to the porch, and the porch's component to the closing popup. ObjectHandlingL6 answers
// the start, go-to and closing popups and holds the trails. The route buys dog food and nothing
// else before it turns the computer off.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "StartPopUp_OK"},          {RouteStep::Press, "GoToPCPopUp_OK"},
    {RouteStep::Reach, "PCDesk"},                 {RouteStep::Press, "UseComputerButton"},
    {RouteStep::Shot, "shelter6_computer.png"},   {RouteStep::Press, "PcSuppliesButton"},
    {RouteStep::Press, "DogSuppliesTab"},         {RouteStep::Press, "DogFoodBuyButton"},
    {RouteStep::Shot, "shelter6_confirm.png"},    {RouteStep::Press, "DogFoodConfirmationPopUp_Yes"},
    {RouteStep::Shot, "shelter6_bought.png"},     {RouteStep::Press, "PcTurnOffButton"},
    {RouteStep::Press, "GoToDogFoodRackPopUp_OK"}, {RouteStep::Shot, "shelter6_guidance.png"}, {RouteStep::Reach, "FoodTrigger"},
    {RouteStep::Shot, "shelter6_food_rack.png"},  {RouteStep::Press, "L6FoodRackPopUp_OK"},
    {RouteStep::Press, "GoToPorchPopUp_OK"},      {RouteStep::Reach, "HorseFoodRackTrigger"},
    {RouteStep::Press, "HorseFoodPopUp_OK"},      {RouteStep::Press, "CompletedLevelPopUp_OK"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  const gameplay::Grounds& g = site.grounds;
  auto& d = root.addComponent<ObjectHandlingL6>();
  d.Opened = 1;  // the computer walks the player through its supplies pages
  auto& canvas = tourPopups(site, d, "L6PopUps");

  firstThreeAnimals(site, d);

  const float y = 0.02f;
  auto& trails = root.createChild("L6Footsteps");
  // Begins at the computer, because the player is sitting there when this leg is needed. This
  // level lays no trail to the computer itself and marks it with the computer marker below.
  auto& rackSteps = world::footprints(trails, "FoodRackFootSteps", {g.computer, {0, y, 6.5f}, g.foodRack});
  // Leads from the rack out through the office door. The point 0.6 in z from the door lines the
  // path up with the opening before it turns to the porch, where the height goes from 0.02 to
  // 0.06.
  auto& porchSteps = world::footprints(
      trails, "HorseFoodRackFootSteps", {g.foodRack, {1.0f, y, 3.0f}, g.officeDoor + ct::Vec3(0, 0, 0.6f), {2.f, 0.06f, -1.6f}, g.horseFoodRack});
  // Neither trail may show yet: the player's first walk is to the computer.
  rackSteps.setActive(false);
  porchSteps.setActive(false);
  d.FoodRackFootSteps = &rackSteps;
  d.HorseFoodRackFootSteps = &porchSteps;

  auto start = guidancePopup(canvas, "StartPopUp", "Supplies Day",
                             "The animals will be hungry soon. Buy their supplies on your computer, then "
                             "see where they are kept.",
                             "Let's go");
  auto goPC = guidancePopup(canvas, "GoToPCPopUp", "Your Computer",
                            "Walk to your desk and use the computer to buy supplies.");
  auto goRack = guidancePopup(canvas, "GoToDogFoodRackPopUp", "The Food Rack",
                              "Your order is on the food rack. Go and have a look.");
  auto atRack = guidancePopup(canvas, "L6FoodRackPopUp", "The Food Rack",
                              "Dog and cat supplies wait here until you carry them to the animals.");
  auto goPorch = guidancePopup(canvas, "GoToPorchPopUp", "The Horse's Food Rack",
                               "Blaze's food and water go on the porch, by the horse food rack.");
  auto atPorch = guidancePopup(canvas, "HorseFoodPopUp", "The Horse's Food Rack",
                               "Pick up the horse's supplies here and take them to the stables.");
  auto done = guidancePopup(canvas, "CompletedLevelPopUp", "Well Done!",
                            "You know how to buy supplies and where to find them.", "Finish");
  // Five popups run on the handler, the closing one among them. The two arrival popups, atRack and
  // atPorch, belong to their trigger components.
  d.StartPopUp = start.root;
  d.GoToPCPopUp = goPC.root;
  d.GoToDogFoodRackPopUp = goRack.root;
  d.GoToPorchPopUp = goPorch.root;
  d.CompletedLevelPopUp = done.root;

  auto& triggers = root.createChild("L6Triggers");
  auto& foodT = world::trigger(triggers, "FoodTrigger", g.foodRack + ct::Vec3(0, 1, 0), {2.4f, 2.0f, 1.8f});
  auto& horseT = world::trigger(triggers, "HorseFoodRackTrigger", g.horseFoodRack + ct::Vec3(0, 1, 0), {2.4f, 2.0f, 2.0f});
  // Unlike the tours in levels 2 to 4, no trigger is left on here, so walking past the rack before
  // using the computer does not start that stop.
  foodT.setActive(false);
  horseT.setActive(false);
  // Leaving the computer after its tour opens the way to the rack.
  site.computer.control->L6OnLeaving = {&foodT, &rackSteps};
  // The marker joins the two triggers as a target for the arrow, as it stands at the first stop,
  // which has no trigger of its own in this level.
  auto& marker = computerMarker(site, "L6ComputerMarker");
  aimArrowAt(site, {&foodT, &horseT, &marker});

  auto& rack = foodT.addComponent<L6FoodRackTrigger>();
  rack.L6FoodRackPopUp = atRack.root;
  rack.FoodTrigger = &foodT;
  // The rack's hand-over is a popup and a trigger. The porch trail is not passed here, since the
  // handler has it.
  rack.GoToPorchPopUp = goPorch.root;
  rack.HorseFoodRackTrigger = &horseT;
  auto& horse = horseT.addComponent<L6HorseFoodRack>();
  horse.HorseFoodPopUp = atPorch.root;
  horse.HorseFoodRackTrigger = &horseT;
  // The closing popup is known to two objects: this component, which comes just before it, and the
  // handler, which its button runs on.
  horse.CompletedLevelPopUp = done.root;

  ui::bind(*start.ok, d, &ObjectHandlingL6::OK_StartPopUp);
  ui::bind(*goPC.ok, d, &ObjectHandlingL6::OK_GoToPC);
  ui::bind(*goRack.ok, d, &ObjectHandlingL6::OK_GoToDogFoodRackPopUp);
  ui::bind(*atRack.ok, rack, &L6FoodRackTrigger::ClosePopUp);
  ui::bind(*goPorch.ok, d, &ObjectHandlingL6::OK_GoToPorchFoodRackPopUp);
  ui::bind(*atPorch.ok, horse, &L6HorseFoodRack::ClosePopUp);
  // The closing popup has no stop of its own, so its button runs on the handler and not on a
  // trigger component.
  ui::bind(*done.ok, d, &ObjectHandlingL6::OK_CompletedPopUp);
}

}  // namespace

// The start popup has no level prefix here, so the string is plain StartPopUp, as in build and
// kRoute.
LevelContent shelterLevel6() { return {build, kRoute, "StartPopUp"}; }

}  // namespace game::levels
