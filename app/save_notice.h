#pragma once
// A strip over every screen that tells the player when progress is not being kept: a read-only
// save, a save moved aside, a write that failed. It never takes the pointer. After a few seconds
// it gives way to a small tag in the corner, which stays as long as progress is not being kept
// and goes once saving works again, so play goes on underneath and the player still knows.
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace app {

class SaveNotice : public ct::Component {
 public:
  ct::Ref<ct::GameObject> strip;
  ct::Ref<ct::TextLabel> message;
  ct::Ref<ct::GameObject> tag;  // the small reminder once the strip has gone
  double showSeconds = 8;  // real time, so a paused game (time scale 0) still hides it

  // Shows text now, replacing what is shown.
  void Show(std::string text);
  // What the player has been shown, oldest first (tests, the random player's report).
  const std::vector<std::string>& shown() const { return shown_; }

  void update() override;

  // Builds the strip on its own canvas above the screens, below the ad overlay; it survives
  // scene loads and watches the game's store for failed saves.
  static SaveNotice& create(ct::Engine& engine);

  // The player's words for a note of the store (the note itself, with paths, goes to the log).
  static std::string forOpenNote(const std::string& note);
  static constexpr const char* kNotKept = "Progress cannot be saved here: changes will not be kept.";
  static constexpr const char* kWriteFailed = "Progress could not be saved. The game keeps trying.";
  static constexpr const char* kMovedAside = "Your save could not be read and was set aside; a new save was started.";
  static constexpr const char* kTag = "Progress not saved";

 private:
  double left_ = 0;
  std::uint64_t failuresSeen_ = 0;
  std::vector<std::string> shown_;
};

}  // namespace app
