/*
 * Builds a cleaning task in the cat's cage and keeps its signs in step with progress.
 * placeCatCageCleaning creates four droppings, each with an interaction that runs its own removal
 * on one shared CatDunkRemoval, plus a counting board and a finished note. CageCleaningBoard then
 * polls that component's RemovalCounter on each update, and the cat's active state decides whether
 * droppings and board are shown.
 */
#include "content/shelter/cage_cleaning.h"

#include "content/kit/world_kit.h"
#include "presentation/activation.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "store/cleaning.h"

#include <fmt/format.h>

namespace game {

// The empty string doubles as the finished signal that update() tests. With removed at 1 the text
// says 3 left; at 4 or more, left is zero or below and the string is empty.
std::string CageCleaningBoard::boardText(int removed) {
  const int left = 4 - removed;
  return left > 0 ? fmt::format("Clean Luna's cage: {} left", left) : std::string();
}

void CageCleaningBoard::update() {
  const bool here = Cat && Cat->activeInHierarchy();
  setShown(Droppings, here);
  // A missing Cleaner counts as nothing removed, so the board then asks for all four.
  const std::string text = boardText(Cleaner ? Cleaner->RemovalCounter : 0);
  if (Board) {
    Board->text = text;
    Board->setEnabled(here && !text.empty());
  }
  // noted_ latches on the first update that finds the cage finished while the cat is present. If
  // the cat is away at that moment the note waits for its return, and it is not shown a second
  // time.
  if (here && text.empty() && !noted_) {
    noted_ = true;
    setShown(CleanNote, true);
  }
}

void CageCleaningBoard::refs(ct::SceneRefs& c) {
  c.require("Cat", Cat);
  c.require("Droppings", Droppings);
  c.require("Cleaner", Cleaner);
  c.require("Board", Board);
}

}  // namespace game

namespace game::gameplay {

namespace {

// Inside the cat's cage (x 9 to 12.6, z 18.3 to 20.8), clear of the bowls and of Luna's spot.
constexpr ct::Vec3 kSpots[4] = {{9.45f, 0.09f, 18.85f}, {12.15f, 0.09f, 18.75f}, {9.5f, 0.09f, 20.35f},
                                {12.1f, 0.09f, 20.3f}};

ct::ParticleEffect& sparkle(ct::GameObject& parent, const std::string& name) {
  auto& o = parent.createChild(name);
  o.transform().setLocalPosition({0.f, 0.2f, 0.f});
  auto& e = o.addComponent<ct::ParticleEffect>();
  e.burst = 16;
  e.rate = 0;
  e.duration = 0.2f;
  e.lifetime = 1.0f;
  e.speed = 1.0f;
  e.spread = 0.5f;
  e.size = 0.12f;
  e.color = {0.75f, 0.95f, 1.f, 1.f};
  return e;
}

}  // namespace

void placeCatCageCleaning(const ShelterAnimals& animals) {
  if (!animals.root || !animals.luna) return;
  auto& holder = animals.root->createChild("LunaCageCleaning");
  auto& cleaner = holder.addComponent<CatDunkRemoval>();
  auto& droppings = holder.createChild("LunaCageDroppings");
  const auto brown = ct::Material::create("Dropping", ct::Color::hex(0x6B4A2E));
  // These tables let the loop index the cleaner's numbered fields and methods. Their order must
  // agree: i = 2 ties the third dropping to CatShit3, CleanParticle3 and Removal3.
  ct::Ref<ct::GameObject>* shits[4] = {&cleaner.CatShit1, &cleaner.CatShit2, &cleaner.CatShit3, &cleaner.CatShit4};
  ct::Ref<ct::ParticleEffect>* fx[4] = {&cleaner.CleanParticle1, &cleaner.CleanParticle2, &cleaner.CleanParticle3,
                                        &cleaner.CleanParticle4};
  void (CatDunkRemoval::*removals[4])() = {&CatDunkRemoval::Removal1, &CatDunkRemoval::Removal2,
                                           &CatDunkRemoval::Removal3, &CatDunkRemoval::Removal4};
  for (int i = 0; i < 4; ++i) {
    const std::string n = "LunaCageDropping" + std::to_string(i + 1);
    auto& d = droppings.createChild(n);
    d.transform().setPosition(kSpots[i]);
    world::shape(d, n + "Lump", ct::Shape::Sphere, {0.f, 0.f, 0.f}, {0.2f, 0.1f, 0.14f}, brown);
    world::shape(d, n + "Top", ct::Shape::Sphere, {0.03f, 0.06f, 0.f}, {0.11f, 0.08f, 0.1f}, brown);
    // A trigger the interaction ray sees; Luna and the player walk through it.
    d.addComponent<ct::BoxCollider>(ct::Vec3(0.45f, 0.3f, 0.45f)).isTrigger = true;
    auto& use = d.addComponent<ct::Interactable>();
    use.hintText = "Clean up";
    use.interactionDistance = 3.0f;
    CatDunkRemoval* c = &cleaner;
    // The member pointer is captured by value, because i and the table are gone by the time the
    // player interacts.
    use.onInteract.addListener(cleaner, [c, op = removals[i]] { (c->*op)(); });
    *shits[i] = &d;
    // The sparkle stays where the dropping was, outside it, so it still shows once it is gone.
    auto& spot = holder.createChild(n + "Clean");
    spot.transform().setPosition(kSpots[i]);
    *fx[i] = &sparkle(spot, n + "Sparkle");
  }
  // The board over the cage: what to do, and how much is left.
  auto& board = holder.createChild("LunaCageBoard");
  board.transform().setPosition({10.8f, 0.f, 18.6f});
  auto& label = world::label(board, CageCleaningBoard::boardText(0), 1.9f);
  auto& b = holder.addComponent<CageCleaningBoard>();
  b.Cat = animals.luna;
  b.Droppings = &droppings;
  b.Cleaner = &cleaner;
  b.Board = &label;
  // The note removes itself a few seconds after it first shows.
  auto& note = holder.createChild("LunaCageCleanNote");
  // The note shares the board's place without overlapping it, since update() disables the board
  // before showing the note.
  note.transform().setPosition({10.8f, 0.f, 18.6f});
  auto& done = world::label(note, "Luna's cage is clean!", 1.9f);
  done.color = {0.8f, 1.f, 0.8f, 1.f};
  note.addComponent<AutoDestroy>();
  note.setActive(false);
  b.CleanNote = &note;
}

}  // namespace game::gameplay
