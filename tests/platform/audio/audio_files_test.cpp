/*
 * Checks the game's sound files and the code that turns them into playable clips. The shipped
 * folder is read through ClipLibrary and measured for length, level, channels and edges, while
 * themes and broken streams go to decodeOgg as raw bytes. A damaged folder built in the temp
 * directory then follows silence from the library into an AudioSource. The last test puts a
 * NullAudioBackend behind the audio system and reads back the angle and distance it was given. The
 * library logs its bad files while it is constructed, so tests that read the log clear the capture
 * first.
 */
#include "platform/audio/audio.h"
#include "platform/audio/audio_files.h"
#include "platform/audio/clips.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace ct;

namespace {

const std::filesystem::path kShipped = CT_AUDIO_DIR;

// A file that cannot be opened gives an empty vector and no error, so callers find out from the
// size or from a failed decode.
std::vector<uint8_t> bytesOf(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Loudest 50 ms of a clip, in dB below full scale.
double loudestDb(const AudioClip& c) {
  // Counts interleaved values, not frames: 2205 for mono at 44100 Hz, 4410 for stereo.
  const size_t win = static_cast<size_t>(c.sampleRate / 20 * c.channels);
  double best = 0;
  // Windows overlap by half, so a short burst cut by the edge of one window lies whole in the
  // next.
  for (size_t i = 0; i < c.samples.size(); i += win / 2) {
    double sum = 0;
    const size_t end = std::min(c.samples.size(), i + win);
    for (size_t k = i; k < end; ++k) sum += double(c.samples[k]) * c.samples[k];
    // Divides by the full window even when the clip ends inside it, so a short tail counts as
    // padded with silence and cannot read too loud.
    best = std::max(best, sum / double(win));
  }
  // The value is a mean square, hence 10 and not 20 times the logarithm: a steady 0.1 gives 0.01,
  // or -20 dB. The floor keeps silence at -200 dB instead of taking the log of zero.
  return 10 * std::log10(std::max(best, 1e-20));
}

TEST(ShippedAudio, EveryFileReadsAsMusicOrALevelledEffect) {
  log::setConsoleEnabled(false);
  log::clearCapture();
  const ClipLibrary lib(kShipped);
  EXPECT_TRUE(lib.fromFiles());
  EXPECT_FALSE(log::containsSubstring("plays silence")) << "every shipped file reads";
  for (const auto& name : ClipLibrary::standardNames()) {
    SCOPED_TRACE(name);
    ClipPtr c = lib.get(name);
    ASSERT_NE(c, nullptr);
    // A name without a file is generated in code, so it only has to have samples; the measurements
    // below are for files.
    if (ClipLibrary::fileOf(name).empty()) {
      EXPECT_FALSE(c->samples.empty()) << "synthesized";
      continue;
    }
    if (ClipLibrary::streamed(name)) {
      // A theme: streamed, over a minute, stereo.
      EXPECT_EQ(c->streamFile, (kShipped / ClipLibrary::fileOf(name)).string());
      // A streamed clip carries its path and no samples, yet length() still has to know how long
      // it plays.
      EXPECT_TRUE(c->samples.empty());
      EXPECT_GE(c->length(), 60.0);
      EXPECT_LE(c->length(), 180.0);
      EXPECT_EQ(c->channels, 2);
      continue;
    }
    EXPECT_EQ(c->sampleRate, 44100);
    EXPECT_TRUE(c->streamFile.empty());
    float peak = 0;
    for (float s : c->samples) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.9f) << "headroom left for the mix";
    // Levelled: no effect drowns the others, none is a whisper.
    const double loud = loudestDb(*c);
    EXPECT_GT(loud, -36);
    EXPECT_LT(loud, -8);
    // No click at the edges.
    EXPECT_LT(std::abs(c->samples.front()), 0.02f);
    // A wave that stops away from zero drops to silence in one step, which is heard as a click.
    // 0.02 is about -34 dB.
    EXPECT_LT(std::abs(c->samples.back()), 0.02f);
    // These two are stereo and may run up to 12 s, unlike the effects, which are mono and stay
    // within 3 s.
    if (name == "LevelComplete" || name == "LevelFailed") {
      EXPECT_EQ(c->channels, 2);
      EXPECT_GE(c->length(), 3.0);
      EXPECT_LE(c->length(), 12.0);
    } else {
      EXPECT_EQ(c->channels, 1) << "an effect is mono, to be placed in the world";
      EXPECT_LE(c->length(), 3.0);
    }
  }
}

// The end of each theme runs into its start without a step: the last samples continue the wave
// the first ones begin.
TEST(ShippedAudio, ThemesLoopWithoutAJump) {
  for (const char* file : {"music/menu_theme.ogg", "music/shelter_theme.ogg", "music/store_theme.ogg"}) {
    SCOPED_TRACE(file);
    auto bytes = bytesOf(kShipped / file);
    AudioClip c;
    std::string error;
    // The 300-second limit is well above the 180 s allowed to a theme, so length is not what is
    // tested here.
    ASSERT_TRUE(decodeOgg(bytes.data(), bytes.size(), c, error, 300)) << error;
    const auto& s = c.samples;
    ASSERT_EQ(c.channels, 2);
    const size_t n = s.size() / 2;
    // The average move from one left sample to the next, as a measure of how lively the wave
    // normally is.
    double meanStep = 0;
    for (size_t i = 2; i < s.size(); i += 2) meanStep += std::abs(s[i] - s[i - 2]);
    meanStep /= double(n - 1);
    for (size_t ch = 0; ch < 2; ++ch) {
      // Compares a channel's first sample with its last, the two that meet when the loop wraps.
      // With a mean step of 0.01 the seam may be up to 0.062; the small constant keeps quiet music
      // from failing.
      const double seam = std::abs(s[ch] - s[(n - 1) * 2 + ch]);
      EXPECT_LT(seam, 6 * meanStep + 0.002) << "channel " << ch;
    }
    // Music is there at both ends of the loop, not a fade.
    EXPECT_GT(loudestDb(AudioClip{"", {s.begin(), s.begin() + 44100 * 2}, 44100, 2}), -40);
    // 44100 * 2 interleaved values make one second of stereo.
    EXPECT_GT(loudestDb(AudioClip{"", {s.end() - 44100 * 2, s.end()}, 44100, 2}), -40);
  }
}

TEST(AudioFiles, DecodeRefusesWhatIsNotAWholeStream) {
  auto good = bytesOf(kShipped / "effects/ButtonClick.ogg");
  ASSERT_GT(good.size(), 200u);
  std::vector<uint8_t> junk(4000);
  // A fixed pattern, so the junk is the same on every run.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 131 + 7);
  std::vector<uint8_t> fakeHeader = junk;
  // "OggS" is the mark that opens an Ogg page, so this input gets past a check of the first bytes
  // and has to be refused later.
  std::copy_n("OggS", 4, fakeHeader.begin());
  std::vector<uint8_t> cut(good.begin(), good.begin() + 60);
  // An intact file: its case fails only because of the 1-second limit.
  auto theme = bytesOf(kShipped / "music/level_failed.ogg");
  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;
    double maxSeconds;
    bool ok;
  } cases[] = {
      {"empty", &junk, 60, false},  // size 0 below
      {"junk", &junk, 60, false},
      {"a page header over junk", &fakeHeader, 60, false},
      {"cut inside its headers", &cut, 60, false},
      {"longer than allowed", &theme, 1, false},
      {"a whole file", &good, 60, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    AudioClip c;
    std::string error;
    // The empty case passes a valid pointer with size 0, so the size alone has to cause the
    // refusal.
    const size_t size = std::string_view(k.what) == "empty" ? 0 : k.bytes->size();
    EXPECT_EQ(decodeOgg(k.bytes->data(), size, c, error, k.maxSeconds), k.ok) << error;
    // The error text is set exactly when decoding fails, so callers may go by either.
    EXPECT_EQ(error.empty(), k.ok);
    if (!k.ok) {
      // A failed decode must not leave part of a sound behind for someone to play.
      EXPECT_TRUE(c.samples.empty());
    }
  }
}

// A folder with files missing or damaged: one line for each, silence for it, and the game's
// sources play it and end as if it had sounded.
TEST(AudioFiles, MissingOrDamagedFilesPlaySilenceWithOneLineEach) {
  log::setConsoleEnabled(false);
  log::clearCapture();
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("caretaker_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "effects");
  std::filesystem::create_directories(dir / "music");
  auto click = bytesOf(kShipped / "effects/ButtonClick.ogg");
  // The first 100 bytes of a real file, so it begins as proper Ogg and breaks off. The temporary
  // stream closes at the end of the statement, before the library reads the folder.
  std::ofstream(dir / "effects/ButtonClick.ogg", std::ios::binary).write(reinterpret_cast<const char*>(click.data()), 100);
  std::ofstream(dir / "music/menu_theme.ogg") << "not a piece of music";
  std::filesystem::copy_file(kShipped / "effects/Coin.ogg", dir / "effects/Coin.ogg");

  const ClipLibrary lib(dir);
  // Counted by hand because a substring search would not notice the same file being reported
  // twice.
  size_t lines = 0;
  for (const auto& l : log::captured()) {
    if (l.find("ButtonClick.ogg") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1u);
  EXPECT_TRUE(log::containsSubstring("menu_theme.ogg is not Ogg Vorbis"));
  EXPECT_TRUE(log::containsSubstring("FootstepGravel.ogg cannot be opened"));
  // get() still returns a clip for a file that failed, one of zero length, so playing code needs
  // no special case.
  EXPECT_EQ(lib.get("ButtonClick")->length(), 0.0);
  EXPECT_EQ(lib.get("MenuMusic")->length(), 0.0);
  EXPECT_TRUE(lib.get("MenuMusic")->streamFile.empty()) << "nothing for the back end to open";
  EXPECT_GT(lib.get("Coin")->length(), 0.1) << "the good file still reads";

  Engine engine;
  auto& sys = engine.system<AudioSystem>();
  auto& music = engine.createObject("Music").addComponent<AudioSource>();
  // Leaves the explicit play() as the only start, which the play count of 1 relies on.
  music.playOnAwake = false;
  music.loop = true;
  music.clip = lib.get("MenuMusic");
  music.play();
  engine.tickFrames(3, 1.0 / 60);
  EXPECT_FALSE(music.isPlaying()) << "a silent loop ends instead of spinning";
  EXPECT_EQ(sys.playCount("MenuMusic"), 1u);
  EXPECT_TRUE(log::containsSubstring("sound 'MenuMusic' starts on 'Music' (loop) (silent"));
  std::filesystem::remove_all(dir);
}

TEST(AudioFiles, PositionedSourcesAreHeardFromTheirPlace) {
  Engine engine;
  auto& sys = engine.system<AudioSystem>();
  auto null = std::make_unique<NullAudioBackend>();
  // Kept before the move hands ownership to the audio system; it is valid for as long as the
  // system keeps this back end.
  auto* backend = null.get();
  sys.setBackend(std::move(null));
  Vec3 at{0, 1.6f, 0};
  // Takes the position by reference, so assigning to it later moves the listener. It faces +Z with
  // +X on its right, which makes +X 90 degrees and -X 270.
  sys.listenerPose = [&at](Vec3& p, Vec3& f, Vec3& r) {
    p = at;
    f = {0, 0, 1};
    r = {1, 0, 0};
    return true;
  };
  auto clip = std::make_shared<AudioClip>(AudioClip{"Bark", std::vector<float>(44100, 0.1f), 44100});
  struct Case {
    const char* what;
    Vec3 dog;
    // Distance is a share of maxDistance, held at 1: with a reach of 25, 10 m ahead gives 0.4, 5 m
    // gives 0.2, and 60 m would be 2.4 but gives 1.
    float angle, distance;
  } cases[] = {
      {"ahead", {0, 0.5f, 10}, 0, 0.4f},
      {"to the right", {5, 1.6f, 0}, 90, 0.2f},
      {"behind", {0, 1.6f, -25}, 180, 1},
      {"to the left, past its reach", {-60, 1.6f, 0}, 270, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto& dog = engine.createObject(k.what);
    dog.transform().setPosition(k.dog);
    auto& s = dog.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.spatialBlend = 1;
    s.maxDistance = 25;
    s.clip = clip;
    s.play();
    // Voices are numbered from 1 in the order they start, so the count of starts is the newest
    // voice's id.
    const VoiceId id = static_cast<VoiceId>(backend->starts);
    // No tick has run since play(), so the place must have been set by play() itself; otherwise
    // the sound would begin in the wrong spot.
    ASSERT_TRUE(backend->positions.count(id)) << "placed from its first sample";
    EXPECT_NEAR(backend->positions[id].first, k.angle, 2);
    EXPECT_NEAR(backend->positions[id].second, k.distance, 0.03);
  }
  // The listener walks past the first dog: it follows.
  at = {0, 1.6f, 20};
  // The listener is now at z = 20 and the first dog at z = 10, so it has gone from ahead to
  // behind. One tick is enough to update a voice already playing.
  engine.tick(1.0 / 60);
  EXPECT_NEAR(backend->positions[1].first, 180, 2);
  // A source that is not positioned is never told a place.
  auto& ui = engine.createObject("Click").addComponent<AudioSource>();
  ui.playOnAwake = false;
  ui.clip = clip;
  ui.play();
  engine.tick(1.0 / 60);
  // Uses count() because indexing the map would create the very entry that must not exist.
  EXPECT_FALSE(backend->positions.count(static_cast<VoiceId>(backend->starts)));
}

}  // namespace
