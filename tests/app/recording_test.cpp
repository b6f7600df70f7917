/*
 * Checks that a Recording survives being turned into text and back, and that damaged text and
 * unsuitable target files are refused. One sample built in memory feeds the round trip, the random
 * damage and the file tests. Parsing, reading and writing report failure through their result and
 * put the reason in the error string passed in. compareSaves answers with an empty string when two
 * sets of entries agree.
 */
#include "app/recording.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

using app::Recording;

namespace {

// Builds a recording from values that are hard to carry in lines of text: settings with line
// breaks and equals signs, a key with spaces, negative and fractional numbers, a time step with
// many digits and a NaN.
Recording sample() {
  Recording r;
  r.seed = 42;
  r.frameTime = 1.0 / 60;
  r.scene = "06_GamePlay";
  r.settings = "test_mode = false\n# a comment with = and spaces\n";
  r.start = {{"Coins", false, 30, 0}, {"Money", true, 0, 650.25f}, {"odd key with spaces", false, -7, 0}};
  Recording::Frame f;
  f.dt = 0.0123456789;
  f.screenW = 640;
  f.screenH = 480;
  f.events.push_back({ct::InputEvent::Type::Key, static_cast<int>(ct::Key::W), true});
  f.events.push_back({ct::InputEvent::Type::MouseMove, 0, false, ct::TouchPhase::Began, {10.5f, -3.25f}});
  f.events.push_back({ct::InputEvent::Type::Touch, 1, false, ct::TouchPhase::Ended, {1e-3f, 719.f}});
  ct::InputEvent text{ct::InputEvent::Type::Text};
  // These bytes are a two-byte UTF-8 letter, a line break and a space. Written raw, they would
  // split the line, so they only come back if the text is encoded.
  text.text = "\xc3\xa9\n ";
  f.events.push_back(text);
  f.events.push_back({ct::InputEvent::Type::MouseDelta, 0, false, ct::TouchPhase::Began, {-4.f, 2.5f}});
  f.events.push_back({ct::InputEvent::Type::MousePlace, 0, false, ct::TouchPhase::Began, {320.f, 240.f}});
  f.events.push_back({ct::InputEvent::Type::PadAxis, static_cast<int>(ct::PadAxis::RightX), false,
                      ct::TouchPhase::Began, {-0.75f, 0.f}});
  f.events.push_back({ct::InputEvent::Type::ReleaseAll});
  // The second frame has no events and a screen size of 0 by 0, so an empty frame has to survive
  // as well.
  r.frames = {f, Recording::Frame{1.0 / 30, {}, 0, 0}};
  r.end = {{"Money", true, 0, std::nanf("")}};
  return r;
}

}  // namespace

TEST(Recording, TextReadsBackExactly) {
  const Recording r = sample();
  std::string error;
  auto back = Recording::parse(r.text(), "rec", error);
  ASSERT_TRUE(back) << error;
  // Comparing the two texts covers everything that text() writes. The single fields are checked as
  // well, because something text() left out would be missing from both sides and go unnoticed.
  EXPECT_EQ(back->text(), r.text());
  EXPECT_EQ(back->seed, 42u);
  EXPECT_EQ(back->frames[0].dt, 0.0123456789);
  EXPECT_EQ(back->frames[0].events[3].text, "\xc3\xa9\n ");
  EXPECT_TRUE(app::compareSaves(r.start, back->start).empty());
  EXPECT_TRUE(app::compareSaves(r.end, back->end).empty()) << "a NaN entry equals itself";
  EXPECT_NE(app::compareSaves(r.start, back->end), "");
}

TEST(Recording, BadLinesAreRefusedWithTheirLineNumber) {
  const std::string head = "caretaker recording 1\n";
  struct Case {
    std::string text, mention;
  } cases[] = {
      {"not a recording\n", ":1: not a caretaker recording"},
      {head + "seed -1\n", ":2: seed"},
      {head + "frame-time nan\n", ":2: bad frame time"},
      {head + "frame 5\n", ":2: bad frame length"},
      {head + "key 3 2\n", ":2: expected a code and 0 or 1"},
      {head + "move 1 inf\n", ":2: expected two numbers"},
      {head + "move 1 0x1p+200\n", ":2: expected two numbers"},  // finite, but not as a float
      {head + "touch 1 0 0 -1e300\n", ":2: expected a finger"},
      {head + "touch 1 9 0 0\n", ":2: expected a finger"},
      {head + "screen 0 99999\n", ":2: bad screen size"},
      {head + "text zz\n", ":2: text is not hexadecimal"},
      {head + "end-int 1 Coins\nframe 0.1\n", ":3: a frame after the end"},
      {head + "pad 9 0.5\n", ":2: expected a stick axis"},
      {head + "pad 0 2\n", ":2: expected a stick axis"},
      {head + "warp 9\n", ":2: unknown line"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Recording::parse(c.text, "rec", error)) << c.text;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  }
}

// Random damage to a good recording: the reader always returns, and what it accepts is in range.
TEST(Recording, AnyDamageIsReadOrRefusedNeverTrusted) {
  const std::string base = sample().text();
  // The fixed seed gives the same damage in every run, so a failing round can be repeated.
  std::mt19937 rng(3);
  for (int round = 0; round < 3000; ++round) {
    std::string t = base;
    // The limit is drawn again at each check, so a round makes between one and five changes. Each
    // removes at most seven characters, so the text cannot become empty and the remainder below
    // never divides by zero.
    for (int i = 0; i < 1 + static_cast<int>(rng() % 5); ++i) {
      const size_t at = rng() % t.size();
      if (rng() % 2) t[at] = static_cast<char>(rng());
      else t.erase(at, rng() % 8);
    }
    std::string error;
    auto r = Recording::parse(t, "rec", error);
    // A refusal is a good outcome; only text that was accepted has to prove its values are in
    // range.
    if (!r) continue;
    for (const auto& f : r->frames) {
      // A NaN fails both comparisons, so this also rules out a time step that is not a number.
      EXPECT_TRUE(f.dt >= 0 && f.dt <= 1);
      for (const auto& e : f.events) EXPECT_TRUE(std::isfinite(e.v.x) && std::isfinite(e.v.y));
    }
    EXPECT_TRUE(r->frameTime >= 0.0001 && r->frameTime <= 1);
  }
}

// The end of a run never replaces what is not a recording: a device, a pipe, the player's file.
TEST(Recording, WriteReplacesOnlyAnEarlierRecording) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("ct-recwrite-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const Recording r = sample();
  std::string error;
  const fs::path rec = dir / "run.rec";
  ASSERT_TRUE(r.write(rec, error)) << error;
  ASSERT_TRUE(r.write(rec, error)) << error;  // over the earlier one
  std::string back;
  ASSERT_TRUE(Recording::read(rec, error)) << error;

  const fs::path notes = dir / "notes.txt", fifo = dir / "pipe";
  std::ofstream(notes) << "my notes\n";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The targets are an ordinary file without the recording header, a pipe and a device; each must
  // be refused without being written to.
  for (const fs::path& target : {notes, fifo, fs::path("/dev/null")}) {
    SCOPED_TRACE(target.string());
    error.clear();
    EXPECT_FALSE(r.write(target, error));
    EXPECT_NE(error.find("not"), std::string::npos) << error;
  }
  // Reading the notes back shows that the refused write left the player's text as it was.
  std::ifstream in(notes);
  std::getline(in, back);
  EXPECT_EQ(back, "my notes");
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A refused write must not leave a partly written file beside the target either.
  EXPECT_FALSE(fs::exists(dir / "notes.txt.part"));
  fs::remove_all(dir);
}
