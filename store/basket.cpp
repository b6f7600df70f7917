/*
 * Compares the cart's item count with the basket capacity on each update, and warns during play
 * when it has just become full.
 */
#include "store/basket.h"

#include "store/cart.h"
#include "store/common.h"
#include "store/interaction.h"

namespace game {

void BasketFullPrompt::update() {
  auto* cart = CartManager::instance.get();
  auto* g = store::gm();
  if (!cart || !g) return;
  const bool full = cart->Items.size() >= StoreInteraction::kBasketCapacity;
  if (full && !shown_ && g->gameStatus == GameStatus::GamePlaying) g->ShowBasketFullWarningPopup();
  shown_ = full;
}

}  // namespace game
