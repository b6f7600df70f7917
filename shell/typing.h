#pragma once
// Writes a message into a label one letter at a time with a click per letter; the story panel and
// the label typer share it.
#include "platform/audio/audio.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

#include <string>

namespace game {

// Clears the label, then appends each letter, plays the click and waits `pause` seconds of game
// time (read before each wait, so a changed pause applies to the next letter). Start it with the
// component that owns `pause`.
ct::Routine typeLetters(std::string message, ct::Ref<ct::TextLabel> label, ct::Ref<ct::AudioSource> click,
                        const float& pause);

}  // namespace game
