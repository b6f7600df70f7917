// The gameplay scene: environments, level containers and start markers of both careers, the
// gameplay manager, the shared objective flags and the player; the HUD, dialogs and objectives
// screen come from their own files and each level's content from the level table.
#include "content/gameplay/scene.h"
#include "content/shelter/cage_cleaning.h"
#include "shelter/pc_canvas.h"
#include "store/item_shop.h"
#include "content/screens/screens.h"

#include "content/gameplay/parts.h"
#include "content/levels.h"
#include "content/kit/props.h"
#include "base/progress.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/touch/touch.h"
#include "shell/game_manager.h"
#include "shell/player_facing.h"
#include "shell/world_sounds.h"
#include "shelter/objectives.h"

#include <string>
#include <vector>

namespace game {

namespace {

constexpr float kStoreSweepSeconds = 300.f;  // five minutes to sweep six pieces

ct::GameObject* findIn(ct::GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findIn(*c, name)) return f;
  return nullptr;
}

std::vector<std::string> storyTexts() {
  return {
      "Welcome to the shelter! Take a look around your new workplace.",
      "Get to know the yard: the play area, the shelters, the track and the stables.",
      "Visit the doctor's room, the bathroom and the shelter room.",
      "Meet the animals in their cages and in the stables.",
      "Take new animals into the shelter from your computer.",
      "Buy supplies for the animals on your computer.",
      "Care for Inky: food, play and a walk.",
      "Water and a bath for Inky, and food for Luna and the horse.",
      "Inky is going to a new home; look after Luna and the horse.",
      "Luna finds a new home; feed the horse.",
      "The shelter is running smoothly. Keep it up!",
      "The last day of the season. Make it count!",
  };
}

}  // namespace

namespace gameplay {

ct::GameObject* findObject(std::string_view name) {
  ct::GameObject* found = nullptr;
  ct::Engine::current().forEachRoot([&](ct::GameObject& r) {
    if (!found) found = findIn(r, name);
  });
  return found;
}

ct::Button* findButton(std::string_view name) {
  auto* o = findObject(name);
  return o ? o->getComponent<ct::Button>() : nullptr;
}

}  // namespace gameplay

void buildGameplayScene(ct::Scene& s) {
  using namespace gameplay;

  // ---- sky, fog and sunlight ----
  ct::RenderSettings::setSky({0.42f, 0.64f, 0.92f, 1}, {0.86f, 0.90f, 0.93f, 1});
  // Ambient, sun and the room lamps together keep the lightest walls below full white.
  ct::RenderSettings::setAmbientLight({0.36f, 0.36f, 0.38f, 1});
  ct::RenderSettings::setFog(true);
  ct::RenderSettings::setFogMode(ct::FogMode::Linear);
  ct::RenderSettings::setFogColor({0.86f, 0.90f, 0.93f, 1});
  ct::RenderSettings::setFogStartDistance(30.f);
  ct::RenderSettings::setFogEndDistance(120.f);
  auto& sun = s.create("Sun");
  sun.transform().setRotation(ct::eulerDeg(50.f, -30.f, 0.f));
  auto& light = sun.addComponent<ct::Light>();
  light.type = ct::LightType::Directional;
  light.color = {1.f, 0.96f, 0.88f, 1};
  light.intensity = 0.85f;
  // World labels keep out of the HUD's top band (coins, instruction bar, pause, arrow).
  ct::WorldLabel::clearTopFraction = 0.25f;

  // The settings panel (opened from the pause screen) lives with the sound manager; a run that
  // starts here rather than at the menu makes it too.
  ensureSoundsManager(s);

  // Created first so its start runs before the player's and the levels'.
  auto& gmObj = s.create(std::string(names::GameManager));
  auto& gm = gmObj.addComponent<gameManager>();

  // ---- environments ----
  auto& envs = s.create("Environments");
  auto& shelterEnv = envs.createChild("ShelterEnvironment");
  auto& storeEnv = envs.createChild("StoreEnvironment");
  shelterEnv.setActive(false);
  storeEnv.setActive(false);
  const Grounds grounds = buildShelterGrounds(shelterEnv);
  const ct::Vec3 storeOffset{140.f, 0.f, 0.f};  // far enough that neither is drawn with the other
  storeEnv.transform().setLocalPosition(storeOffset);
  StoreSite storeSite = buildStoreGrounds(storeEnv, storeOffset);
  const ct::Vec3 storeStart = storeSite.playerStart;
  auto& managerEnv = storeEnv.createChild("ManagerModeEnvironment");
  auto& customerEnv = storeEnv.createChild("CustomerModeEnvironment");
  customerEnv.setActive(false);
  gm.ManagerModeEnvironment = &managerEnv;
  gm.CustomerModeEnvironment = &customerEnv;

  // ---- level roots and start markers, in level order ----
  auto& shelterLevels = s.create(std::string(names::ShelterLevels));
  auto& storeLevels = s.create(std::string(names::StoreLevels));
  auto& shelterStarts = s.create("ShelterStartPositions");
  auto& storeStarts = s.create("StoreStartPositions");
  for (auto* c : {&shelterLevels, &storeLevels, &shelterStarts, &storeStarts}) c->setActive(false);
  for (int i = 0; i < kLevelRoots; ++i) {
    const std::string n = std::to_string(i + 1);
    shelterLevels.createChild("ShelterLevel" + n).setActive(false);
    storeLevels.createChild("StoreLevel" + n).setActive(false);
    auto& a = shelterStarts.createChild("ShelterStart" + n);
    a.transform().setLocalPosition(grounds.playerStart);
    a.transform().setLocalRotation(ct::eulerDeg(0.f, grounds.playerStartYaw, 0.f));
    auto& b = storeStarts.createChild("StoreStart" + n);
    b.transform().setLocalPosition(storeStart);
  }
  gm.ModeContainer = {&shelterLevels, &storeLevels};
  gm.EnvContainer = {&shelterEnv, &storeEnv};
  gm.ModePositionContainer = {&shelterStarts, &storeStarts};
  gm.AllLevelsData.resize(kLevelRoots);
  // The shelter's tours are never timed. The store's first morning is: the floor is swept before
  // opening time. The list is one per scene, so the chosen career picks its limits.
  if (progress::career() == careerNumber(Career::Store)) {
    gm.AllLevelsData[0].IfLevelConsistTime = true;
    gm.AllLevelsData[0].LevelsTime = kStoreSweepSeconds;
  }
  gm.StoryTxt = storyTexts();

  // ---- shared objective flags ----
  auto& objectivesObj = s.create("ObjectivesHandling");
  auto& oh = objectivesObj.addComponent<ObjectivesHandling>();

  // ---- HUD, touch controls and the interaction HUD ----
  const GameplayHud hud = buildHud(s, gm);

  // ---- objectives screen ----
  auto& ovHolder = s.create("Objectivesviewing");
  auto& ov = ovHolder.addComponent<Objectivesviewing>();
  ct::Ref<gameManager> gmRef(&gm);
  ct::Ref<Objectivesviewing> ovRef(&ov);
  ct::Ref<ct::GameObject> storeRef(&storeLevels);
  // One button serves both careers: the store's levels open their own goals panel.
  auto objectives = buildObjectivesScreen(s, oh, ov, [gmRef, ovRef, storeRef] {
    if (gmRef && storeRef && gmRef->LevelParent.get() == storeRef.get()) gmRef->OpenObjectives();
    else if (ovRef) ovRef->OpenObjectives();
  });
  // The whole touch canvas goes, so the keyboard and mouse stop with the joystick (the player
  // kit reads that canvas as "the player has control").
  ov.TouchControls = &hud.controllerCanvas->gameObject();
  ov.Hud = hud.hud;

  // ---- dialogs, warnings, popups and the loading screen ----
  buildDialogs(s, gm, hud);
  buildLoadingScreen(s, gm);

  // ---- the player ----
  auto& player = s.create(std::string(names::Player));
  player.setTag("Player");
  player.transform().setPosition(grounds.playerStart);
  player.transform().setRotation(ct::eulerDeg(0.f, grounds.playerStartYaw, 0.f));
  auto& fpc = player.addComponent<ct::FirstPersonController>();
  fpc.controlsCanvas = &hud.controllerCanvas->gameObject();
  fpc.touchControls = hud.touch;
  player.addComponent<PlayerFacingSync>();
  player.addComponent<EquippedBoots>();  // the pair from the boot shop sets walk, run and jump
  player.addComponent<Footsteps>();      // on the wood, tiles, grass or gravel underfoot
  hud.interaction->player = &fpc;
  if (auto* cross = hud.interactionHud->crosshair.get()) props::aimAtDrone(fpc.cameraObject(), *cross);

  // ---- the shelter's animals, their volumes and what the player serves them ----
  AnimalHudRefs animalHud;
  animalHud.player = &player;
  auto objOf = [](auto& r) { return r.get() ? &r->gameObject() : nullptr; };
  animalHud.touchJoystick = objOf(hud.touch->joystick);
  animalHud.touchRun = objOf(hud.touch->runButton);
  animalHud.touchJump = objOf(hud.touch->jumpButton);
  animalHud.touchInteract = objOf(hud.touch->interactButton);
  animalHud.objectivesButton = objectives.button;
  const ShelterAnimals animals = buildShelterAnimals(shelterEnv, grounds, animalHud);
  placeCatCageCleaning(animals);  // Luna's litter, there whenever she is

  // ---- the manager's HUD references ----
  gm.hud = hud.hud;
  gm.Hud = hud.stats;
  gm.TouchControls = &hud.controllerCanvas->gameObject();
  gm.ControllerCanvas = hud.controllerCanvas;
  gm.InteractionHud = &hud.interactionHud->gameObject();
  gm.ControlHuds = {hud.canvas, hud.controllerCanvas, objectives.canvas->getComponent<ct::Canvas>()};
  if (hud.interactionHud->canvas) gm.ControlHuds.emplace_back(hud.interactionHud->canvas.get());
  const ct::TouchControls& touch = *hud.touch;
  for (auto* b : {touch.joystick.get() ? &touch.joystick->gameObject() : nullptr,
                  touch.runButton.get() ? &touch.runButton->gameObject() : nullptr,
                  touch.jumpButton.get() ? &touch.jumpButton->gameObject() : nullptr})
    if (b) gm.MovementButtons.emplace_back(b);
  gm.TimeUi = hud.timeUi;
  gm.gamePlayTime = hud.clock;
  gm.InstructionText = hud.instruction;
  gm.TapItemIndication = hud.tapHint;
  gm.ObjectivesButton = objectives.button;
  gm.UserBalance = hud.balance;
  gm.UserBalanceText = hud.balanceText;
  gm.Player = &player;

  // ---- the store's shared managers, seats and laptop ----
  buildStoreShared(s, gm, hud, storeSite, storeEnv);

  // ---- level content, from the level table ----
  DirectorHud dh;
  dh.hud = hud.hud;
  dh.touchControlsCanvas = &hud.controllerCanvas->gameObject();
  dh.objectivesCanvas = objectives.canvas;
  dh.pointer = hud.pointer;
  dh.instruction = hud.instruction;
  const Computer computer = buildComputer(s, hud, dh, grounds);
  // The "In Shelter" page lists the animals that are in the shelter, whichever level shows them.
  if (PcListLayout* l = computer.inShelterList) {
    ct::GameObject* who[] = {animals.luna, animals.tobby, animals.blaze, animals.tobby, animals.inky, animals.daisy,
                             animals.akiro};
    for (size_t i = 0; i < l->rows.size() && i < std::size(who); ++i) l->rows[i].animal = who[i];
  }
  ct::GameObject* containers[kCareerCount] = {&shelterLevels, &storeLevels};
  for (const auto& level : levels::table()) {
    if (!level.content) continue;
    const levels::LevelContent content = level.content();
    ct::GameObject* root = containers[careerNumber(level.career)]->child(static_cast<size_t>(level.index));
    if (!root || !content.build) continue;
    content.build({s, *root, gm, oh, dh, grounds, computer, storeStart, &storeSite, &animals});
  }
}

}  // namespace game
