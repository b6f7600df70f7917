/*
 * Suspends after each character; without a label or click source that part is skipped while the
 * pauses still run.
 */
#include "shell/typing.h"

namespace game {

ct::Routine typeLetters(std::string message, ct::Ref<ct::TextLabel> label, ct::Ref<ct::AudioSource> click,
                        const float& pause) {
  if (label) label->text = "";
  for (char ch : message) {
    if (label) label->text += ch;
    if (click) click->play();
    co_await ct::seconds(pause);
  }
}

}  // namespace game
