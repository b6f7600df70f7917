// What a player hears: the sound manager plays through SDL_mixer onto SDL's file audio driver,
// and the written samples are read back. Each sound is looked for where the device was when it
// was asked for, by its loudness and its pitch.
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/audio/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "shell/sounds_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

using game::SoundsLocation;
using game::SoundsManager;
namespace keys = game::keys;

namespace {

constexpr int kRate = 44100;

struct Capture {
  std::vector<float> mono;  // the device's output, channels averaged
  std::vector<float> left, right;
  int16_t peak = 0;

  size_t at(double seconds) const { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }
  // Loudness of [from, to) seconds, in dB below full scale.
  double rmsDb(size_t from, size_t to) const {
    to = std::min(to, mono.size());
    if (from >= to) return -200;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(mono[i]) * mono[i];
    return 10 * std::log10(std::max(1e-20, sum / double(to - from)));
  }
  // The strongest frequency between lo and hi Hz over `len` samples from `from` (Hann window).
  double peakHz(size_t from, size_t len, double lo, double hi) const {
    len = std::min(len, mono.size() - std::min(from, mono.size()));
    double best = 0, bestHz = 0;
    for (double f = lo; f <= hi; f += 1.0) {
      const double w = 2 * M_PI * f / kRate;
      double re = 0, im = 0;
      for (size_t i = 0; i < len; ++i) {
        const double win = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(len));
        re += win * mono[from + i] * std::cos(w * double(i));
        im += win * mono[from + i] * std::sin(w * double(i));
      }
      if (re * re + im * im > best) best = re * re + im * im, bestHz = f;
    }
    return bestHz;
  }
  static double energy(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) sum += double(x[i]) * x[i];
    return sum;
  }
  // The first sample from `from` whose 10 ms neighbourhood is louder than `db`.
  std::optional<size_t> onset(size_t from, size_t to, double db) const {
    const size_t step = kRate / 100;
    for (size_t i = from; i + step <= std::min(to, mono.size()); i += step / 4)
      if (rmsDb(i, i + step) > db) return i;
    return std::nullopt;
  }
};

// Pitch class (0 = C) of a frequency, and how far it is from the nearest equal-tempered note.
int pitchClass(double hz, double& cents) {
  const double midi = 69 + 12 * std::log2(hz / 440.0);
  const double n = std::round(midi);
  cents = 100 * (midi - n);
  return static_cast<int>(n) % 12;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
    ct::ClipLibrary::useAudioFolder(CT_AUDIO_DIR);
    file = std::filesystem::temp_directory_path() / ("caretaker_sound_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  void TearDown() override {
    ct::usePrefs(nullptr);
    std::filesystem::remove(file);
  }

  // Runs the engine in real time (the file driver writes at the device's pace) for `seconds`.
  void run(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      engine.tick(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  double now() const { return double(sdl->mixedFrames()) / kRate; }

  Capture read() const {
    Capture c;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      c.mono.push_back(float(s[i] + s[i + 1]) / 65536.f);
      c.left.push_back(float(s[i]) / 32768.f);
      c.right.push_back(float(s[i + 1]) / 32768.f);
      c.peak = std::max<int16_t>(c.peak, static_cast<int16_t>(std::max(std::abs(s[i]), std::abs(s[i + 1]))));
    }
    return c;
  }

  ct::MemoryPrefs save;
  ct::Engine engine;
  std::filesystem::path file;
  ct::SdlMixerBackend* sdl = nullptr;
};

TEST_F(SoundOutputTest, ClickJingleAndMenuMusicSoundWhereTheyWerePlayed) {
  ct::SdlAudioOptions o;
  o.driver = "disk";
  auto backend = ct::openSdlAudio(o);
  ASSERT_STREQ(backend->name(), "sdl_mixer") << (ct::log::captured().empty() ? "" : ct::log::captured().back());
  sdl = dynamic_cast<ct::SdlMixerBackend*>(backend.get());
  ASSERT_EQ(sdl->frequency(), kRate);
  engine.system<ct::AudioSystem>().setBackend(std::move(backend));

  engine.addScene("Splash", [](ct::Scene& s) {
    auto& o = s.create("SoundsManager");
    auto& m = o.addComponent<SoundsManager>();
    m.createDefaultSources(o);
    m.MusicToggle = &o.createChild("MusicToggle").addComponent<ct::Toggle>();
    m.SoundToggle = &o.createChild("SoundToggle").addComponent<ct::Toggle>();
  });
  engine.addScene("02_MainMenu", [](ct::Scene& s) { s.create("Menu"); });
  engine.loadSceneNow(0);
  engine.tick(0.01);
  SoundsManager* sm = SoundsManager::instance.get();
  ASSERT_TRUE(sm);
  ASSERT_EQ(save.getInt(keys::Sound), 1);
  ASSERT_EQ(save.getInt(keys::Music), 1);

  run(0.3);
  const double click = now();
  sm->Play_Sound(SoundsLocation::ButtonSound);
  run(0.6);
  engine.loadSceneNow(1);
  engine.tick(0.01);
  const double music = now();
  sm->Play_Sound(SoundsLocation::MainMenu);
  run(2.0);
  const double jingle = now();
  sm->Play_Sound(SoundsLocation::LevelComplete);  // the jingle, with the music paused under it
  run(1.5);
  sm->SoundToggle->setIsOn(false);
  sm->SoundController();
  run(0.2);
  const double mutedClick = now();
  sm->Play_Sound(SoundsLocation::ButtonSound);
  run(0.4);
  sm->LevelComplete_DS->stop();  // its dialog is gone
  sm->SoundToggle->setIsOn(true);
  sm->SoundController();
  sm->MusicToggle->setIsOn(false);
  sm->MusicController();
  const double musicOff = now();
  sm->Play_Sound(SoundsLocation::MainMenu);
  run(0.6);
  // A dog barking on the listener's right, five metres off.
  auto& sys = engine.system<ct::AudioSystem>();
  sys.listenerPose = [](ct::Vec3& p, ct::Vec3& f, ct::Vec3& r) {
    p = {0, 1.6f, 0}, f = {0, 0, 1}, r = {1, 0, 0};
    return true;
  };
  auto& dog = engine.createObject("Tobby");
  dog.transform().setPosition({5, 0.5f, 0});
  auto& bark = dog.addComponent<ct::AudioSource>();
  bark.playOnAwake = false;
  bark.spatialBlend = 1;
  bark.clip = ct::ClipLibrary::shared().get("BarkTobby");
  const double barked = now();
  bark.play();
  run(0.5);
  engine.system<ct::AudioSystem>().setBackend(nullptr);  // closes the device, flushing the file

  const Capture c = read();
  ASSERT_GT(c.mono.size(), c.at(musicOff + 0.5)) << "the driver wrote too little";
  // The device starts a sound in the next buffer it mixes: allow a few of them.
  const double late = 0.12;

  SCOPED_TRACE("click");
  EXPECT_LT(c.rmsDb(c.at(click - 0.25), c.at(click)), -80) << "silence before the click";
  auto on = c.onset(c.at(click), c.at(click + 0.5), -45);
  ASSERT_TRUE(on) << "no click";
  EXPECT_LT(double(*on) / kRate - click, late);
  EXPECT_GT(c.peakHz(*on, 1024, 500, 5000), 1000) << "a click is bright";
  EXPECT_LT(c.rmsDb(*on + c.at(0.15), c.at(music)), -70) << "and short";

  SCOPED_TRACE("menu music");
  on = c.onset(c.at(music), c.at(music + 0.5), -45);
  ASSERT_TRUE(on) << "no menu music";
  EXPECT_LT(double(*on) / kRate - music, late);
  EXPECT_GT(c.rmsDb(c.at(music + 0.2), c.at(jingle)), -35) << "the theme keeps playing";
  // The theme opens on F major: its strongest low note is an F, an A or a C.
  double cents = 0;
  const int pc = pitchClass(c.peakHz(c.at(music + 0.05), 8192, 80, 1200), cents);
  EXPECT_TRUE(pc == 5 || pc == 9 || pc == 0) << "pitch class " << pc;
  EXPECT_LT(std::abs(cents), 30);

  SCOPED_TRACE("level-complete jingle");
  // Over the paused theme, the fanfare's first chord is C major: C, E or G.
  const int jpc = pitchClass(c.peakHz(c.at(jingle + 0.05), 8192, 80, 1200), cents);
  EXPECT_TRUE(jpc == 0 || jpc == 4 || jpc == 7) << "pitch class " << jpc;
  EXPECT_LT(std::abs(cents), 30);
  EXPECT_GT(c.rmsDb(c.at(jingle + 0.1), c.at(jingle + 1.4)), -35);

  SCOPED_TRACE("Sound 0 and Music 0");
  // Sound off mutes the effects; the theme ignores it, so silence here also shows it paused
  // under the jingle.
  EXPECT_LT(c.rmsDb(c.at(mutedClick - 0.1), c.at(mutedClick + 0.35)), -80) << "with Sound off nothing is heard";
  EXPECT_LT(c.rmsDb(c.at(musicOff + late), c.at(musicOff + 0.5)), -80) << "with Music off the theme stays paused";

  SCOPED_TRACE("a bark from the right");
  on = c.onset(c.at(barked), c.at(barked + 0.4), -50);
  ASSERT_TRUE(on) << "no bark";
  EXPECT_LT(double(*on) / kRate - barked, late);
  const double l = Capture::energy(c.left, *on, *on + c.at(0.3)), r = Capture::energy(c.right, *on, *on + c.at(0.3));
  EXPECT_GT(10 * std::log10(r / std::max(l, 1e-12)), 6) << "heard on the right";

  EXPECT_LT(c.peak, 32000) << "no sample at full scale";
  // --verbose names each sound as it starts.
  for (const char* name : {"ButtonClick", "MenuMusic", "LevelComplete"})
    EXPECT_TRUE(ct::log::containsSubstring(std::string("sound '") + name + "' starts")) << name;
}

}  // namespace
