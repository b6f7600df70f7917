// Shelter level 2: the yard tour. The play area, the shelters, the walking track and the stables.
#include "content/levels.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "shell/game_manager.h"
#include "shelter/tour_level2.h"

namespace game::levels {

namespace {

// Sets up a guided yard tour of four stops and lists the steps that play it through. The list
// names buttons and triggers by string, so it has to stay in step with the objects build creates:
// play area, shelters, track, stables. build makes the trails, popups and triggers first and wires
// them afterwards, because a stop's component also points at things that belong to the next stop.
// ObjectHandlingL2 answers the start and go-to popups, while the component on each trigger answers
// that stop's own popup.
constexpr RouteStep kRoute[] = {
    {RouteStep::Press, "L2StartPopUp_OK"},     {RouteStep::Press, "GoToPlayAreaPopUp_OK"}, {RouteStep::Shot, "shelter2_guidance.png"},
    {RouteStep::Reach, "PGTrigger"},           {RouteStep::Press, "PlaygroundPopUp_OK"},
    {RouteStep::Press, "GoToSheltersPopUp_OK"}, {RouteStep::Reach, "ShelterTrigger"},
    {RouteStep::Press, "SheltersPopUp_OK"},    {RouteStep::Press, "GoToTrackPopUp_OK"},
    {RouteStep::Reach, "TrackTrigger"},        {RouteStep::Shot, "shelter2_track.png"},
    {RouteStep::Press, "TrackPopUp_OK"},       {RouteStep::Press, "GoToStablesPopUp_OK"},
    {RouteStep::Reach, "StablesTrigger"},      {RouteStep::Press, "StablesPopUp_OK"},
};

// The unnamed namespace gives build and kRoute internal linkage, so the other levels can use the
// same two names without a clash at link time.
void build(const LevelSite& site) {
  ct::GameObject& root = site.root;
  const gameplay::Grounds& g = site.grounds;
  auto& d = root.addComponent<ObjectHandlingL2>();
  auto& canvas = tourPopups(site, d, "L2PopUps");

  d.NoAnimalsObj = &noAnimalsBoard(site);
  animalsOnLevel(site, false);  // no animals have arrived yet
  d.Player = site.manager.Player;
  // The yard lies behind the player at the office door: the level starts facing out.
  auto& marker = root.createChild("L2StartingPosition");
  // PGFootsteps begins at this same point, so moving playerStart shifts both the starting place
  // and the head of the first trail.
  marker.transform().setPosition(g.playerStart);
  marker.transform().setRotation(ct::eulerDeg(0.f, 180.f, 0.f));
  d.StartingPosition = &marker;

  // ---- trails: out of the office to the play area, round to the shelters, the track, the stables ----
  const float y = 0.02f;
  auto& trails = root.createChild("L2Footsteps");
  // Here x grows to the east and z to the north, as the popup texts agree. The trail runs east
  // from x 0 to x 20 and then to the play area. It is the only one of the four guiding trails that
  // is not switched off below.
  auto& pgSteps = world::footprints(trails, "PGFootsteps", {g.playerStart, {0, y, -1.2f}, {8, y, -1.6f}, {20, y, -2}, g.playArea});
  // Each further trail starts at the point where the one before it ended, so the legs join up.
  // Change an end point and the next trail's first point must change with it.
  auto& shelterSteps = world::footprints(trails, "ShelterFootsteps",
                                         {g.playArea, {20, y, -2}, {20, y, 10.5f}, {8, y, 13}, g.shelters});
  auto& trackSteps = world::footprints(trails, "TrackFootsteps",
                                       {g.shelters, {-6, y, 11.5f}, {-22, y, 11.5f}, {-25, y, 0}, g.trackStart});
  // Starts at trackStart, not trackEnd, so the tour goes on from the track's trigger even if the
  // player has not walked the track. It heads east to x 20, north to z 10.5, then on to x 28.
  auto& stableSteps = world::footprints(
      trails, "StablesFootsteps",
      {g.trackStart, {-20, y, -6}, {8, y, -5}, {20, y, -5.5f}, {20, y, 10.5f}, {28, y, 11}, g.stables});
  for (auto* t : {&shelterSteps, &trackSteps, &stableSteps}) t->setActive(false);
  // The track's own markers, shown while the player stands at its start.
  auto& trackPath = world::footprints(root, "TrackPath", {g.trackStart, g.trackEnd}, 1.2f);
  // Hangs from root and not from L2Footsteps, so switching that parent would leave it untouched.
  // WalkingTrackDemo is the only component that receives it.
  trackPath.setActive(false);

  // ---- popups ----
  auto start = guidancePopup(canvas, "L2StartPopUp", "The Yard",
                             "Today you get to know the yard: where the animals play, sleep, walk and where "
                             "the horse lives.",
                             "Let's go");
  auto goPlay = guidancePopup(canvas, "GoToPlayAreaPopUp", "The Play Area",
                              "First the play area east of the bathroom. Follow the footprints.");
  auto atPlay = guidancePopup(canvas, "PlaygroundPopUp", "The Play Area",
                              "Bring the dogs here to play with the ball. Playing keeps them happy.");
  auto goShelters = guidancePopup(canvas, "GoToSheltersPopUp", "The Shelters",
                                  "Next the shelters, where the dogs and the cat have their cages.");
  auto atShelters = guidancePopup(canvas, "SheltersPopUp", "The Shelters",
                                  "Each animal has its own cage with a bowl for food and one for water.");
  auto goTrack = guidancePopup(canvas, "GoToTrackPopUp", "The Walking Track",
                               "Now the walking track along the west fence.");
  auto atTrack = guidancePopup(canvas, "TrackPopUp", "The Walking Track",
                               "Walk the dogs along the track to its far end. The markers show the way.");
  auto goStables = guidancePopup(canvas, "GoToStablesPopUp", "The Stables",
                                 "Last stop: the stables in the north-east corner.");
  auto atStables = guidancePopup(canvas, "StablesPopUp", "The Stables",
                                 "The horse lives here. That is the whole yard. Well done!", "Finish");
  // The handler gets the start popup and the four go-to popups. The four arrival popups go to the
  // station components instead, which also hold the go-to popup that follows.
  d.L2StartPopUp = start.root;
  d.GoToPlayAreaPopUp = goPlay.root;
  d.GoToSheltersPopUp = goShelters.root;
  d.GoToTrackPopUp = goTrack.root;
  d.GoToStablesPopUp = goStables.root;

  // ---- stations ----
  auto& triggers = root.createChild("L2Triggers");
  // Raised by 1, half the height of 2.0, so a volume centred there reaches from the level of the
  // spot to 2 above it.
  auto& pgT = world::trigger(triggers, "PGTrigger", g.playArea + ct::Vec3(0, 1, 0), {2.4f, 2.0f, 2.4f});
  auto& shelterT = world::trigger(triggers, "ShelterTrigger", g.shelters + ct::Vec3(0, 1, 0), {4.0f, 2.0f, 2.0f});
  auto& trackT = world::trigger(triggers, "TrackTrigger", g.trackStart + ct::Vec3(0, 1, 0), {3.0f, 2.0f, 2.0f});
  auto& stablesT = world::trigger(triggers, "StablesTrigger", g.stables + ct::Vec3(0, 1, 0), {4.0f, 2.0f, 2.0f});
  // The same three stops whose trails are hidden above. Leaving just PGTrigger active keeps the
  // player from joining the tour halfway.
  for (auto* t : {&shelterT, &trackT, &stablesT}) t->setActive(false);
  aimArrowAt(site, {&pgT, &shelterT, &trackT, &stablesT});

  // A station holds its own popup, trail and trigger plus those of the next stop. The second set
  // is the hand-over: without it the tour would have nothing to go on to.
  auto& pg = pgT.addComponent<PlayGroundDemo>();
  pg.PlaygroundPopUp = atPlay.root;
  pg.PGFootsteps = &pgSteps;
  pg.PGTrigger = &pgT;
  pg.GoToShelterPopUp = goShelters.root;
  pg.ShelterFootsteps = &shelterSteps;
  pg.ShelterTrigger = &shelterT;

  auto& sh = shelterT.addComponent<SheltersTriggerDemo>();
  sh.SheltersPopUp = atShelters.root;
  // PlayGroundDemo holds this same trail as its next one, so both ends of the leg work on one
  // object.
  sh.ShelterFootsteps = &shelterSteps;
  sh.TrackFootsteps = &trackSteps;
  sh.GoToTrackPopUp = goTrack.root;
  sh.TrackTrigger = &trackT;
  sh.ShelterTrigger = &shelterT;

  auto& tr = trackT.addComponent<WalkingTrackDemo>();
  tr.TrackPopUp = atTrack.root;
  tr.TrackFootsteps = &trackSteps;
  tr.TrackPath = &trackPath;
  tr.GoTOStablesPopUp = goStables.root;
  tr.StablesFootsteps = &stableSteps;
  tr.TrackTrigger = &trackT;
  tr.StablesTrigger = &stablesT;

  // The stables end the chain, so this component gets its own three objects and nothing for a next
  // stop.
  auto& st = stablesT.addComponent<L2StablesTrigger>();
  st.StablesPopUp = atStables.root;
  st.StablesFootsteps = &stableSteps;
  st.StablesTrigger = &stablesT;

  // Bound last because each call needs the component its handler runs on. The targets alternate
  // from goPlay onwards: go-to popups run on d, arrival popups on their station.
  ui::bind(*start.ok, d, &ObjectHandlingL2::OK_StartPopUp);
  ui::bind(*goPlay.ok, d, &ObjectHandlingL2::OK_GoToPlayAreaPopUp);
  ui::bind(*atPlay.ok, pg, &PlayGroundDemo::OK_PlayAreaPopUp);
  ui::bind(*goShelters.ok, d, &ObjectHandlingL2::OK_GoToSheltersPopUp);
  ui::bind(*atShelters.ok, sh, &SheltersTriggerDemo::ClosePopUp);
  ui::bind(*goTrack.ok, d, &ObjectHandlingL2::OK_GoToTrackPopUp);
  ui::bind(*atTrack.ok, tr, &WalkingTrackDemo::OK_TrackPopUp);
  ui::bind(*goStables.ok, d, &ObjectHandlingL2::OK_GoToStablesPopUp);
  ui::bind(*atStables.ok, st, &L2StablesTrigger::OK_StablePopUp);
}

}  // namespace

// Nothing is built here: the function itself is handed over along with the route. The string must
// match the name given to the start popup in build.
LevelContent shelterLevel2() { return {build, kRoute, "L2StartPopUp"}; }

}  // namespace game::levels
