/*
 * Takes the amount typed for a bill, from the on-screen keys or the keyboard, and compares it with
 * correctAmount as text. During typing the comparison only colours the line; EnterAmount settles
 * it. A right amount locks the input and leads to the closing routine, which either completes the
 * level or sends the customer off and calls the next. A wrong one clears the entry and leaves the
 * keypad open for another try.
 */
#include "store/keypad.h"

#include "base/money.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "store/checkout.h"
#include "store/common.h"
#include "store/customers.h"

#include <cstdlib>

namespace game {

using store::gm;

void Keypad::start() {
  instance = this;
  DisableInput();
}

// Two switches are needed: inputOn_ gates the keyboard in update, and interactable gates the
// on-screen buttons.
void Keypad::EnableInput() {
  inputOn_ = true;
  for (auto& b : KeypadButtons)
    if (b) b->interactable = true;
}

void Keypad::DisableInput() {
  inputOn_ = false;
  for (auto& b : KeypadButtons)
    if (b) b->interactable = false;
}

void Keypad::update() {
  if (!inputOn_) return;
  using ct::Input;
  using ct::Key;
  // Counts up from Num0, so it depends on the ten digit keys having consecutive values.
  for (int d = 0; d <= 9; ++d)
    if (Input::getKeyDown(static_cast<Key>(static_cast<int>(Key::Num0) + d))) OnButtonPress(std::to_string(d));
  if (Input::getKeyDown(Key::Period) || Input::getKeyDown(Key::Comma)) OnButtonPress(".");
  if (Input::getKeyDown(Key::Backspace)) Backspace();
  if (Input::getKeyDown(Key::Delete)) Clear();
  // The UI takes Enter first when it has a button to confirm (the OK key is the default one).
  if (Input::getKeyDown(Key::Enter)) EnterAmount();
}

void Keypad::Backspace() {
  if (enteredAmount.empty()) return;
  store::playSound(&SoundsManager::ButtonSound);
  enteredAmount.pop_back();
  if (inputText) {
    inputText->text = enteredAmount.empty() ? "0" : enteredAmount;
    inputText->color = Neutral;
  }
  // Deleting can make a wrong entry right: with a bill of "6.00", "6.000" loses its last zero and
  // must be checked again. Shorter entries stay neutral.
  if (!enteredAmount.empty() && enteredAmount.size() >= correctAmount.size()) CheckPassword();
}

// Tells a wrong sum from a right one written differently. For a bill of "6.00", "6" or "6.0" gets
// the hint about cents, while "6.5" is simply invalid.
std::string invalidAmountLine(const std::string& typed, const std::string& bill) {
  if (!typed.empty() && !bill.empty() && typed != bill) {
    char* end = nullptr;
    const double t = std::strtod(typed.c_str(), &end);
    // strtod also accepts signs, exponents and hex, so the characters are restricted as well; the
    // end test rejects text such as "6.0.0", where parsing stops early.
    const bool number = end && *end == '\0' && typed.find_first_not_of("0123456789.") == std::string::npos;
    if (number && money::roundCents(t) == money::roundCents(std::strtod(bill.c_str(), nullptr)))
      return "Type the cents too: " + bill;
  }
  return "Invalid Amount";
}

void Keypad::OnButtonPress(std::string digit) {
  if (enteredAmount.size() < kMaxCharacters) {
    store::playSound(&SoundsManager::ButtonSound);
    enteredAmount += digit;
    if (inputText) inputText->text = enteredAmount;
  }
  // Longer than the bill is wrong too: "6.000" must not stay green from "6.00".
  if (enteredAmount.size() >= correctAmount.size()) CheckPassword();
}

void Keypad::CheckPassword() {
  store::playSound(&SoundsManager::MachineKeypadSound);
  if (inputText) inputText->color = enteredAmount == correctAmount ? Correct : Wrong;
}

void Keypad::EnterAmount() {
  // Without the empty test, an empty entry would match a bill that has not been set and count as
  // paid.
  if (!correctAmount.empty() && enteredAmount == correctAmount) {
    // Locked before the animation starts, so a second Enter during it cannot settle the same bill
    // twice.
    DisableInput();
    ct::Ref<Keypad> self(this);
    if (Successful)
      ct::tween::scaleTo(*Successful, 1.f, 0.25f).setEase(ct::Ease::OutBounce).onComplete([self] {
        if (self) self->startRoutine(self->closing());
      });
    else
      startRoutine(closing());
    if (store::levelNumber() == 4)
      if (auto* mc = ManagerModeCounterManager::instance.get()) {
        const float m = money::add(store::money(), mc->Total);
        store::setMoney(m);
        if (auto* g = gm(); g && g->UserBalanceText) g->UserBalanceText->text = money::label(m);
      }
  } else {
    // The message depends on what was typed, so it is built before the entry is cleared.
    if (InvalidAmountText) InvalidAmountText->text = invalidAmountLine(enteredAmount, correctAmount);
    if (inputText) inputText->color = Wrong;
    if (InvalidAmount) ct::tween::scaleTo(*InvalidAmount, 1.f, 0.5f).setEase(ct::Ease::OutBounce);
    enteredAmount.clear();
    if (inputText) inputText->text.clear();
    startRoutine(recolour());
  }
  store::playSound(&SoundsManager::MachineKeypadSound);
}

ct::Routine Keypad::recolour() {
  co_await ct::seconds(0.5);
  if (inputText) inputText->color = Neutral;
  if (InvalidAmount) {
    // The grow-in lasts half a second, as long as the wait above, so it may still be running; it
    // is stopped first or it could overwrite the zero scale.
    ct::tween::kill(*InvalidAmount);
    InvalidAmount->transform().setLocalScale(ct::Vec3(0.f));
  }
}

void Keypad::Clear() {
  enteredAmount.clear();
  if (inputText) {
    inputText->text = "0";
    inputText->color = Neutral;
  }
}

ct::Routine Keypad::closing() {
  co_await ct::seconds(0.5);
  const int level = store::levelNumber();
  auto* cc = CashCounterManager::instance.get();
  auto* mc = ManagerModeCounterManager::instance.get();
  if (level > 7 && cc) {
    ct::setShown(cc->KeypadPanel, false);
    cc->MachinePutBack();
    if (Successful) ct::tween::scaleTo(*Successful, 0.f, 0.25f);
    if (auto* g = gm()) g->OnLevelComplete();
    co_await ct::seconds(3);
  } else if (mc) {
    mc->MachinePutBack();
    if (Successful) ct::tween::scaleTo(*Successful, 0.f, 0.25f);
    auto* d = DealingCustomers::instance.get();
    auto* trig = CashCounterTrigger::instance.get();
    // Read before EnableNextCustomer, so the steps below act on the customer just billed even if
    // the trigger's customer changes meanwhile.
    CustomerAI* served = trig ? trig->customer.get() : nullptr;
    if (d) {
      d->CustomersDealed += 1;
      d->EnableNextCustomer();
    }
    if (served) {
      served->GoToExit();
      served->isBilled = true;
      if (served->CustomerBasket) ct::Engine::current().destroy(*served->CustomerBasket);
    }
    // The count already includes this customer: with three to serve, the line appears after the
    // first and second but not after the third.
    if (d && d->CustomersDealed < d->CustomersToDeal) store::instruction("Wait for Next Customer");
    if (trig) trig->RemoveLastTriggeredCustomer();
  }
}

void Keypad::refs(ct::SceneRefs& c) {
  c.require("inputText", inputText);
  c.requireAll("KeypadButtons", KeypadButtons);
}

}  // namespace game
