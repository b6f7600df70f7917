// Luna's litter in the gameplay scene as built: there exactly while Luna is in the shelter, each
// dropping cleaned up by a player who walks to the cage, looks at it and presses interact.
#include "content/shelter/cage_cleaning.h"
#include "platform/fx/fx.h"
#include "shelter_scene.h"
#include "store/cleaning.h"

namespace {

using shelter_scene::findObject;

class CageCleaning : public shelter_scene::ShelterScene {
 protected:
  game::CatDunkRemoval* cleaner() {
    auto* h = findObject("LunaCageCleaning");
    return h ? h->getComponent<game::CatDunkRemoval>() : nullptr;
  }
  // Steps in through the cage's gate, looks at the dropping and presses the interact key.
  void cleanUp(ct::GameObject& dropping) {
    auto* fpc = player->getComponent<ct::FirstPersonController>();
    const ct::Vec3 at = dropping.transform().position();
    fpc->teleport({10.8f, 0.05f, 18.6f});
    frames(2);
    fpc->lookAt(at);
    frames(2);
    ct::InteractionManager::instance->interact();
    frames(2);
  }
};

TEST_F(CageCleaning, OnACareLevelThePlayerCleansTheFourDroppingsOneByOne) {
  load(8);
  ASSERT_TRUE(shown("Luna"));
  ASSERT_TRUE(shown("LunaCageDroppings"));
  auto* c = cleaner();
  ASSERT_TRUE(c);
  auto* board = findObject("LunaCageBoard")->getComponentInChildren<ct::WorldLabel>();
  ASSERT_TRUE(board);
  EXPECT_EQ(board->text, "Clean Luna's cage: 4 left");
  EXPECT_TRUE(board->enabled());
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    auto* d = findObject("LunaCageDropping" + std::to_string(i));
    ASSERT_TRUE(d);
    cleanUp(*d);
    EXPECT_FALSE(d->activeSelf()) << "the dropping the player looked at is gone";
    EXPECT_EQ(c->RemovalCounter, i);
    EXPECT_TRUE(findObject("LunaCageDropping" + std::to_string(i) + "Sparkle")->getComponent<ct::ParticleEffect>()->isPlaying());
    if (i < 4) {
      EXPECT_EQ(board->text, "Clean Luna's cage: " + std::to_string(4 - i) + " left");
    }
  }
  EXPECT_FALSE(board->enabled());  // nothing left to ask
  EXPECT_TRUE(shown("LunaCageCleanNote"));
  engine.tickFrames(70, 0.05);  // the note is gone by itself 3 s later
  EXPECT_FALSE(findObject("LunaCageCleanNote"));
  EXPECT_TRUE(ct::log::contains("CageCleaned"));
  EXPECT_EQ(gm->gameStatus, game::GameStatus::GamePlaying);  // not tied to the level's outcome
}

TEST_F(CageCleaning, TheLitterIsThereOnlyWhileLunaIsInTheShelter) {
  load(2);  // no animals have arrived yet
  EXPECT_FALSE(shown("LunaCageDroppings"));
  load(5);  // she comes with her take-in on the computer
  EXPECT_FALSE(shown("LunaCageDroppings"));
  playUntil(5, "DogTakeInBtn");
  frames(2);
  EXPECT_TRUE(shown("Luna"));
  EXPECT_TRUE(shown("LunaCageDroppings"));
}

}  // namespace

