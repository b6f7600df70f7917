// Shelter level 3: the rooms. The doctor's room, the bathroom and the shelter room.
#include "content/levels.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shelter/tour_level3.h"

namespace game::levels {

namespace {

// Sets up a guided tour of three rooms and lists the steps that play it through: doctor's room,
// bathroom, shelter room. build creates every trail, popup and trigger up front, with just the
// first leg left on, and then links each room's component to the popup, trail and trigger of the
// room after it. ObjectHandlingL3 answers the start and go-to popups, and the components on the
// triggers answer the arrival popups. The route finds buttons and triggers by name, so renaming an
// object in build means changing the route as well.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "L3StartPopUp_OK"},         {RouteStep::Press, "GoToDoctorRoomPopUp_OK"}, {RouteStep::Shot, "shelter3_guidance.png"},
    {RouteStep::Reach, "DoctorTrigger"},           {RouteStep::Press, "DoctorRoomPopUp_OK"},
    {RouteStep::Press, "GoBathRoomPopUp_OK"},      {RouteStep::Reach, "BathTrigger"},
    {RouteStep::Press, "BathRoomPopUp_OK"},        {RouteStep::Press, "GoToSheltersPopUp_OK"},
    {RouteStep::Reach, "ShelterTrigger"},          {RouteStep::Press, "ShelterRoomPopUp_OK"},
};

void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  const gameplay::Grounds& g = site.grounds;
  auto& d = root.addComponent<ObjectHandlingL3>();
  auto& canvas = tourPopups(site, d, "L3PopUps");

  d.NoAnimalsObj = &noAnimalsBoard(site);
  animalsOnLevel(site, false);  // no animals have arrived yet

  const float y = 0.02f;
  auto& trails = root.createChild("L3Footsteps");
  // Goes from the start to z -1.2 in front of the building, then west to x -13.5 and into the
  // doctor's room. This leg stays on, as it is the first.
  auto& doctorSteps = world::footprints(trails, "DoctorRoomFootSteps",
                                        {g.playerStart, {0, y, -1.2f}, {-13.5f, y, -1.2f}, g.doctorRoom});
  // Returns by the point the first leg came in through, (-13.5, -1.2), then crosses straight to x
  // 13.5, which is 27 units east, and into the bathroom.
  auto& bathSteps = world::footprints(trails, "BathRoomFootSteps",
                                      {g.doctorRoom, {-13.5f, y, -1.2f}, {13.5f, y, -1.2f}, g.bathRoom});
  // Leaves the bathroom by its entry point, goes back west to x 7.5, north to z 11.5 and west
  // again to x -13.5, so the shelter room is reached from behind the building.
  auto& shelterSteps = world::footprints(
      trails, "ShelterRoomFootSteps",
      {g.bathRoom, {13.5f, y, -1.2f}, {7.5f, y, -1.2f}, {7.5f, y, 11.5f}, {-13.5f, y, 11.5f}, g.shelterRoom});
  bathSteps.setActive(false);
  shelterSteps.setActive(false);

  auto start = guidancePopup(canvas, "L3StartPopUp", "The Rooms",
                             "Today you visit the rooms where the animals are treated, washed and rested.",
                             "Let's go");
  auto goDoctor = guidancePopup(canvas, "GoToDoctorRoomPopUp", "The Doctor's Room",
                                "The doctor's room is west of the office. Follow the footprints.");
  auto atDoctor = guidancePopup(canvas, "DoctorRoomPopUp", "The Doctor's Room",
                                "A sick or hurt animal is checked and treated here.");
  auto goBath = guidancePopup(canvas, "GoBathRoomPopUp", "The Bathroom",
                              "Now cross over to the bathroom east of the office.");
  auto atBath = guidancePopup(canvas, "BathRoomPopUp", "The Bathroom",
                              "Dirty dogs get a bath in the tub here. Put a dog in and it is washed clean.");
  auto goShelter = guidancePopup(canvas, "GoToSheltersPopUp", "The Shelter Room",
                                 "Last stop: the shelter room behind the doctor's room.");
  auto atShelter = guidancePopup(canvas, "ShelterRoomPopUp", "The Shelter Room",
                                 "New animals rest here before they move into a cage. That is every room!",
                                 "Finish");
  // Just the popups whose buttons run on d. The field GoToSheltersPopUp holds the popup for the
  // shelter room, the same one BathRoomTrigger knows as GoToShelterRoomPopUp.
  d.L3StartPopUp = start.root;
  d.GoToDoctorRoomPopUp = goDoctor.root;
  d.GoBathRoomPopUp = goBath.root;
  d.GoToSheltersPopUp = goShelter.root;

  auto& triggers = root.createChild("L3Triggers");
  // One size serves all three rooms. Its height of 2.0 goes with the lift of 1 added to each
  // position below.
  const ct::Vec3 volume{2.4f, 2.0f, 2.0f};
  auto& doctorT = world::trigger(triggers, "DoctorTrigger", g.doctorRoom + ct::Vec3(0, 1, 0), volume);
  auto& bathT = world::trigger(triggers, "BathTrigger", g.bathRoom + ct::Vec3(0, 1, 0), volume);
  // Placed at g.shelterRoom, not at the cages of g.shelters, although level 2 uses the same
  // trigger name for those.
  auto& shelterT = world::trigger(triggers, "ShelterTrigger", g.shelterRoom + ct::Vec3(0, 1, 0), volume);
  // Both later rooms start switched off along with their trails, so the visit has to begin at the
  // doctor's room.
  bathT.setActive(false);
  shelterT.setActive(false);
  aimArrowAt(site, {&doctorT, &bathT, &shelterT});

  // Holds the doctor's own popup, trail and trigger, and the bathroom's three for the hand-over.
  // Both sets must be filled in for the tour to move on.
  auto& doc = doctorT.addComponent<DoctorRoomTrigger>();
  doc.DoctorRoomPopUp = atDoctor.root;
  doc.DoctorRoomFootSteps = &doctorSteps;
  doc.GoToBathRoomPopUp = goBath.root;
  doc.DoctorTrigger = &doctorT;
  doc.BathRoomFootSteps = &bathSteps;
  doc.BathRoomTrigger = &bathT;

  auto& bath = bathT.addComponent<BathRoomTrigger>();
  bath.BathRoomPopUp = atBath.root;
  bath.BathRoomFootSteps = &bathSteps;
  bath.GoToShelterRoomPopUp = goShelter.root;
  bath.BathTrigger = &bathT;
  // The trail and trigger of the last room, both switched off above, are passed on from here.
  // ShelterRoomTrigger gets the same trail as its own.
  bath.ShelterFootSteps = &shelterSteps;
  bath.ShelterTrigger = &shelterT;

  // Last stop: it has no next room to open, so its popup and the trail that led here are enough.
  auto& shelter = shelterT.addComponent<ShelterRoomTrigger>();
  shelter.ShelterRoomPopUp = atShelter.root;
  shelter.ShelterRoomFootSteps = &shelterSteps;

  ui::bind(*start.ok, d, &ObjectHandlingL3::OK_StartPopUp);
  ui::bind(*goDoctor.ok, d, &ObjectHandlingL3::OK_GoToDoctorRoomPopUp);
  ui::bind(*atDoctor.ok, doc, &DoctorRoomTrigger::OK_DoctorRoomPopUp);
  ui::bind(*goBath.ok, d, &ObjectHandlingL3::OK_GoToBathRoomPopUp);
  ui::bind(*atBath.ok, bath, &BathRoomTrigger::OK_BathRoomPopUp);
  ui::bind(*goShelter.ok, d, &ObjectHandlingL3::OK_GoToShelterRoomPopUp);
  ui::bind(*atShelter.ok, shelter, &ShelterRoomTrigger::OK_ShelterRoomPopUp);
}

}  // namespace

// The name must be that of the start popup made in build, which is also the first button pressed
// in kRoute.
LevelContent shelterLevel3() { return {build, kRoute, "L3StartPopUp"}; }

}  // namespace game::levels
