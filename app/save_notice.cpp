#include "app/save_notice.h"

namespace app {

SaveNotice& SaveNotice::create(ct::Engine& engine) {
  auto& root = engine.createObject("SaveNotice");
  engine.dontDestroyOnLoad(root);
  auto& canvas = root.addComponent<ct::Canvas>();
  canvas.sortingOrder = 9000;
  root.addComponent<ct::UIRect>().stretch();

  auto& stripObj = root.createChild("SaveNoticeStrip");
  auto& rect = stripObj.addComponent<ct::UIRect>();
  rect.anchorAt({0.5f, 1});
  rect.setSize({620, 64}).setPosition({0, -12});
  auto& bg = stripObj.addComponent<ct::Image>();
  bg.color = ct::Color{0.55f, 0.12f, 0.1f, 0.9f};
  bg.raycastTarget = false;

  auto& textObj = stripObj.createChild("SaveNoticeText");
  textObj.addComponent<ct::UIRect>().setSize({590, 56});
  auto& text = textObj.addComponent<ct::Text>();
  text.fontSize = 20;
  text.color = {1, 1, 1, 1};

  // Top left, in the margin above the HUD's first panel, where no button sits.
  auto& tagObj = root.createChild("SaveNoticeTag");
  auto& tagRect = tagObj.addComponent<ct::UIRect>();
  tagRect.anchorAt({0, 1});
  tagRect.setSize({184, 20}).setPosition({20, 0});
  auto& tagBg = tagObj.addComponent<ct::Image>();
  tagBg.color = ct::Color{0.55f, 0.12f, 0.1f, 0.75f};
  tagBg.raycastTarget = false;
  auto& tagTextObj = tagObj.createChild("SaveNoticeTagText");
  tagTextObj.addComponent<ct::UIRect>().setSize({180, 20});
  auto& tagText = tagTextObj.addComponent<ct::Text>();
  tagText.fontSize = 14;
  tagText.color = {1, 1, 1, 1};
  tagText.text = kTag;
  tagText.raycastTarget = false;
  text.raycastTarget = false;
  tagObj.setActive(false);

  auto& n = root.addComponent<SaveNotice>();
  n.strip = &stripObj;
  n.message = &text;
  n.tag = &tagObj;
  n.failuresSeen_ = ct::prefs().status().failedWrites;
  stripObj.setActive(false);
  return n;
}

std::string SaveNotice::forOpenNote(const std::string& note) {
  // The choice hangs on these words in the note; a note without them, an empty one too, gets
  // kNotKept.
  if (note.find("moved aside") != std::string::npos) return kMovedAside;
  return kNotKept;
}

void SaveNotice::Show(std::string text) {
  if (message) message->text = text;
  if (strip) strip->setActive(true);
  left_ = showSeconds;
  shown_.push_back(std::move(text));
}

void SaveNotice::update() {
  const ct::PrefsStatus status = ct::prefs().status();
  // Told again only when saving starts failing anew, not on every write that fails the same way.
  if (status.failedWrites > failuresSeen_ && !status.readOnly) {
    const bool wasFailing = failuresSeen_ > 0 && left_ > 0;
    failuresSeen_ = status.failedWrites;
    if (!wasFailing && !status.ok()) Show(kWriteFailed);
  }
  if (left_ > 0) {
    left_ -= ct::Time::unscaledDeltaTime();
    if (left_ <= 0 && strip) strip->setActive(false);
  }
  // A save in memory or read-only keeps nothing, and a failed write stays unsaved until a later
  // one goes through: either way the tag says so while the strip is not up.
  const bool notKept = status.readOnly || !status.ok();
  if (tag) {
    const bool want = notKept && left_ <= 0;
    if (tag->activeSelf() != want) tag->setActive(want);
  }
}

}  // namespace app
