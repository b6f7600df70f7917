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
  ct::Color Correct{0.15f, 0.75f, 0.30f, 1};
  ct::Color Wrong{0.90f, 0.20f, 0.18f, 1};
  ct::Color Neutral{1, 1, 1, 1};

  void OnButtonPress(std::string digit);
  void CheckPassword();
  void EnterAmount();
  void Clear();
  void EnableInput();
  void DisableInput();
  const std::string& typed() const { return enteredAmount; }

  void onCreate() override { instance = this; }
  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  ct::Routine closing();
  ct::Routine recolour();
  std::string enteredAmount;
};

}  // namespace game
