#pragma once
// The card machine's keypad: the typed amount against the bill, green or red once it is as long
// as the bill, OK to pay.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

class Keypad : public ct::Component {
 public:
  static inline ct::Ref<Keypad> instance;
  static constexpr size_t kMaxCharacters = 5;

  ct::Ref<ct::TextLabel> inputText;
  std::string correctAmount;
  ct::Ref<ct::GameObject> Successful;
  ct::Ref<ct::GameObject> InvalidAmount;
  std::vector<ct::Ref<ct::Button>> KeypadButtons;
  // The invalid-amount popup's line; unset: the popup keeps its own text.
  ct::Ref<ct::TextLabel> InvalidAmountText;
  ct::Color Correct{0.15f, 0.75f, 0.30f, 1};
  ct::Color Wrong{0.90f, 0.20f, 0.18f, 1};
  ct::Color Neutral{1, 1, 1, 1};

  void OnButtonPress(std::string digit);
  void CheckPassword();
  void EnterAmount();
  void Clear();
  void EnableInput();
  void DisableInput();
  // The last character typed taken back (the keyboard's Backspace, the machine's arrow key).
  void Backspace();
  bool inputEnabled() const { return inputOn_; }
  const std::string& typed() const { return enteredAmount; }

  void onCreate() override { instance = this; }
  void start() override;
  // The keyboard types on the machine while it is up: digits, the decimal point, Backspace,
  // Enter for OK and Delete to clear.
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  ct::Routine closing();
  ct::Routine recolour();
  std::string enteredAmount;
  bool inputOn_ = false;
};

// The line the invalid-amount popup shows for a typed amount against the bill: the same sum
// written without its cents (6 or 6.0 for 6.00) says how it is written.
std::string invalidAmountLine(const std::string& typed, const std::string& bill);

}  // namespace game
