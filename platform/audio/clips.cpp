/*
 * Builds the game's sound clips, either by synthesis or from Ogg files. The makers fill a buffer
 * by adding enveloped waves and filtered noise, then scale it to a chosen peak; a table maps names
 * to files and says which are streamed. The library's constructor walks the combined name list
 * once and makes one clip per name, so later lookups just search a finished list. The shared
 * library is built on first use from the folder set beforehand, which makes the order of those two
 * calls matter.
 */
#include "platform/audio/clips.h"

#include "platform/audio/audio_files.h"
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>

namespace ct {
namespace {

constexpr int kRate = ClipLibrary::kSampleRate;

enum class Wave { Sine, Triangle, Soft, Square };  // Soft: sine with a few odd harmonics

// Sine of one turn times p (p in [0, 1)) by a refined parabola; within 0.1 %, and much cheaper
// than std::sin across the half million samples made at start-up.
inline double turnSin(double p) {
  // At p = 0.25, x is -0.25 and y is 1; at 0.75 y is -1. The last line pulls the values between
  // toward the true sine: at 0.125 from 0.75 to 0.708.
  double x = p - 0.5;
  double y = 16 * x * std::abs(x) - 8 * x;
  return 0.225 * (y * std::abs(y) - y) + y;
}

inline double wave(Wave w, double phase) {
  // Wraps any phase into [0, 1), which turnSin requires.
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return turnSin(p);
    // Starts at +1, crosses 0 at a quarter turn and reaches -1 at half; the envelope's attack
    // hides the jump from silence.
    case Wave::Triangle: return 4 * std::abs(p - 0.5) - 1;
    case Wave::Soft: {
      // Peaks at 1 - 1/3 = 0.667, so Soft is quieter than Sine at the same amplitude.
      double s = turnSin(p);
      return s - s * s * s / 3.0;  // rounds the shoulders without extra harmonics
    }
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
  }
  return 0;
}

// Fixed sequence for noise: the same sound every run, and no draw from the game's random source.
struct Noise {
  uint32_t s;
  // Xorshift never leaves zero, so a zero seed is replaced.
  explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to about -1..1: a state of 2^31 gives 0.
    return static_cast<float>(s) / 2147483648.f - 1.f;
  }
};

// Times are in seconds. The huge default decay means the level practically stays put after the
// attack.
struct Env {
  double attack = 0.005;
  double decay = 1e9;  // time constant of the exponential fall after the attack
  double release = 0.01;
};

// Linear attack, exponential fall, linear release into the note's end; stepped per sample.
class EnvGen {
 public:
  // The constants are worked out once, so next() needs no exp per sample. After `decay` seconds of
  // fall the level is 1/e, about 0.37. A release shorter than one sample is counted as one, which
  // avoids dividing by zero.
  EnvGen(const Env& e, double dur)
      : attackN_(e.attack * kRate), fall_(std::exp(-1.0 / (e.decay * kRate))),
        releaseStart_((dur - e.release) * kRate), releaseInv_(1.0 / std::max(1.0, e.release * kRate)),
        endN_(dur * kRate) {}
  double next() {
    double a;
    // With a zero attack this test fails at once and the division is not reached. The fall starts
    // only when the attack is over.
    if (n_ < attackN_) {
      a = n_ / attackN_;
    } else {
      a = level_;
      level_ *= fall_;
    }
    // Multiplies the level instead of replacing it. For a 0.1 s note with release 0.02 the factor
    // is 1 at 0.08 s and 0 at 0.1 s.
    if (n_ > releaseStart_) a *= std::max(0.0, (endN_ - n_) * releaseInv_);
    n_ += 1;
    return a;
  }

 private:
  double attackN_, fall_, releaseStart_, releaseInv_, endN_;
  double n_ = 0, level_ = 1;
};

class Buf {
 public:
  // Rounds to whole samples. Sounds are mixed in by adding, so overlapping notes may exceed 1
  // until take() scales them.
  explicit Buf(double seconds) : s_(static_cast<size_t>(seconds * kRate + 0.5), 0.f) {}

  // A note whose pitch glides from f0 to f1.
  void note(double t0, double dur, double f0, double f1, double amp, Wave w, Env e = {}, double vibrato = 0,
            double vibratoHz = 0) {
    size_t i0 = static_cast<size_t>(t0 * kRate);
    size_t n = static_cast<size_t>(dur * kRate);
    double phase = 0, vib = 0;
    EnvGen env(e, dur);
    // At least 1, so a note shorter than a sample does not divide by zero.
    const double df = (f1 - f0) / std::max<size_t>(n, 1);
    for (size_t k = 0; k < n && i0 + k < s_.size(); ++k) {
      double f = f0 + df * double(k);
      if (vibrato > 0) {
        // Vibrato is a share of the pitch: 0.01 at 6 Hz swings it by 1 % either way, six times a
        // second.
        vib += vibratoHz / kRate;
        f *= 1 + vibrato * turnSin(vib - std::floor(vib));
      }
      // Phase is summed sample by sample so the wave stays continuous while the pitch moves;
      // multiplying f by the elapsed time would glide twice as far.
      phase += f / kRate;
      s_[i0 + k] += static_cast<float>(amp * env.next() * wave(w, phase));
    }
  }
  void note(double t0, double dur, double f, double amp, Wave w, Env e = {}) { note(t0, dur, f, f, amp, w, e); }

  // Noise through a one-pole low-pass (cut 0..1: 1 = bright).
  void noise(double t0, double dur, double amp, double cut, Env e, uint32_t seed) {
    Noise n(seed);
    size_t i0 = static_cast<size_t>(t0 * kRate);
    size_t len = static_cast<size_t>(dur * kRate);
    float y = 0;
    EnvGen env(e, dur);
    for (size_t k = 0; k < len && i0 + k < s_.size(); ++k) {
      // y moves a share `cut` toward each new value: 1 passes the noise as it is, 0.15 follows
      // slowly and sounds dull. The envelope is applied after the filter, so the filter does not
      // smear the attack.
      y += static_cast<float>(cut) * (n.next() - y);
      s_[i0 + k] += static_cast<float>(amp * env.next()) * y;
    }
  }

  // A few voices of a chord held together.
  void chord(double t0, double dur, std::initializer_list<double> fs, double amp, Wave w, Env e) {
    for (double f : fs) note(t0, dur, f, amp, w, e);
  }

  // Scales the loudest sample to `peak`, so amplitudes within one sound matter only relative to
  // each other: a mix peaking at 0.35 and taken at 0.7 is doubled. Call it last, as it moves the
  // samples out. An all-zero buffer is left alone.
  std::vector<float> take(float peak) {
    float m = 0;
    for (float v : s_) m = std::max(m, std::abs(v));
    if (m > 0) {
      float k = peak / m;
      for (float& v : s_) v *= k;
    }
    return std::move(s_);
  }

 private:
  std::vector<float> s_;
};

// Equal-tempered pitch from a MIDI note number.
double midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

const Env kClick{0.001, 0.015, 0.005};
const Env kPluck{0.004, 0.12, 0.02};
const Env kBell{0.002, 0.25, 0.05};

// Arpeggiated loop: per chord a pad, a bass note and eight arpeggio steps. Every note ends inside
// the loop, so the wrap-around has no click.
std::vector<float> musicLoop(const std::vector<std::vector<int>>& chords, double step, double arpAmp, bool hats,
                             uint32_t seed) {
  // Eight steps make a chord: at 0.2 s a step it lasts 1.6 s, so four chords loop after 6.4 s.
  const double chordLen = step * 8;
  Buf b(chordLen * static_cast<double>(chords.size()));
  static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (size_t c = 0; c < chords.size(); ++c) {
    // Each chord must hold three notes, as indices 0 to 2 are read.
    const auto& ch = chords[c];  // root, third, fifth (MIDI)
    double t0 = chordLen * static_cast<double>(c);
    b.chord(t0, chordLen, {midi(ch[0]), midi(ch[1]), midi(ch[2])}, 0.07, Wave::Sine, {0.25, 1e9, 0.3});
    b.note(t0, chordLen * 0.5, midi(ch[0] - 12), 0.22, Wave::Soft, {0.01, 0.5, 0.08});
    b.note(t0 + chordLen * 0.5, chordLen * 0.5, midi(ch[0] - 12), 0.18, Wave::Soft, {0.01, 0.5, 0.08});
    for (int k = 0; k < 8; ++k) {
      int idx = kPattern[k];
      // Index 3 stands for the root two octaves up. A chord 60, 64, 67 is played as 72, 76, 79,
      // 84, 79, 76, 79, 84.
      int n = idx < 3 ? ch[static_cast<size_t>(idx)] + 12 : ch[0] + 24;
      b.note(t0 + step * k, step * 0.95, midi(n), arpAmp, Wave::Triangle, {0.004, step * 1.2, 0.02});
      // Ticks fall on the odd steps. Chord and step go into the seed, so each tick of a loop has
      // its own noise.
      if (hats && (k % 2 == 1)) b.noise(t0 + step * k, 0.04, 0.05, 0.9, kClick, seed + static_cast<uint32_t>(c * 8 + k));
    }
  }
  return b.take(0.7f);
}

using Maker = std::function<std::vector<float>()>;

// The list is built once, but a recipe runs only when called. Its order is also the order in which
// standardNames begins.
const std::vector<std::pair<std::string, Maker>>& makers() {
  static const std::vector<std::pair<std::string, Maker>> list = {
      {"ButtonClick",
       [] {
         Buf b(0.06);
         b.note(0, 0.06, 1400, 900, 0.5, Wave::Sine, kClick);
         b.noise(0, 0.01, 0.3, 0.8, kClick, 11);
         return b.take(0.6f);
       }},
      {"PlayButton",
       [] {
         Buf b(0.32);
         b.note(0, 0.14, midi(72), 0.5, Wave::Soft, kPluck);
         b.note(0.1, 0.22, midi(79), 0.5, Wave::Soft, kPluck);
         return b.take(0.7f);
       }},
      {"Next",
       [] {
         Buf b(0.12);
         b.note(0, 0.12, 600, 950, 0.5, Wave::Triangle, {0.003, 0.06, 0.02});
         return b.take(0.6f);
       }},
      {"Previous",
       [] {
         Buf b(0.12);
         b.note(0, 0.12, 950, 600, 0.5, Wave::Triangle, {0.003, 0.06, 0.02});
         return b.take(0.6f);
       }},
      {"Pickup",
       [] {
         Buf b(0.16);
         b.note(0, 0.16, 420, 880, 0.5, Wave::Triangle, {0.003, 0.08, 0.03});
         return b.take(0.6f);
       }},
      {"Star",
       [] {
         Buf b(0.5);
         b.note(0, 0.5, midi(88), 0.5, Wave::Sine, kBell);
         // Slightly off twice the main pitch, so the two tones drift against each other.
         b.note(0, 0.5, midi(88) * 2.01, 0.18, Wave::Sine, {0.002, 0.1, 0.05});
         b.note(0.05, 0.4, midi(95), 0.25, Wave::Sine, kBell);
         return b.take(0.7f);
       }},
      {"LevelComplete",
       [] {
         Buf b(1.8);
         const int notes[] = {72, 76, 79, 84};
         // The four notes start 0.13 s apart; the held chord comes in at 0.55 s and ends with the
         // buffer at 1.8 s.
         for (int i = 0; i < 4; ++i) b.note(0.13 * i, 0.3, midi(notes[i]), 0.4, Wave::Soft, kPluck);
         b.chord(0.55, 1.25, {midi(72), midi(76), midi(79), midi(84)}, 0.25, Wave::Soft, {0.01, 0.5, 0.2});
         b.note(0.55, 1.25, midi(48), 0.3, Wave::Sine, {0.01, 0.6, 0.2});
         return b.take(0.8f);
       }},
      {"LevelFailed",
       [] {
         Buf b(1.6);
         const int notes[] = {67, 66, 65};
         for (int i = 0; i < 3; ++i) b.note(0.3 * i, 0.32, midi(notes[i]), 0.4, Wave::Triangle, {0.01, 0.3, 0.05});
         // The last note slides down two semitones with a slight vibrato.
         b.note(0.9, 0.7, midi(64), midi(62), 0.45, Wave::Triangle, {0.01, 0.4, 0.2}, 0.01, 6);
         b.note(0.9, 0.7, midi(40), 0.3, Wave::Sine, {0.01, 0.5, 0.2});
         return b.take(0.8f);
       }},
      {"ScanBeep",
       [] {
         Buf b(0.15);
         b.note(0, 0.15, 1800, 0.4, Wave::Square, {0.002, 1e9, 0.01});
         return b.take(0.5f);
       }},
      {"KeypadBeep",
       [] {
         Buf b(0.09);
         b.note(0, 0.09, 770, 0.4, Wave::Sine, {0.002, 1e9, 0.01});
         b.note(0, 0.09, 1336, 0.4, Wave::Sine, {0.002, 1e9, 0.01});
         return b.take(0.5f);
       }},
      {"Place",
       [] {
         Buf b(0.14);
         b.note(0, 0.14, 190, 80, 0.7, Wave::Sine, {0.002, 0.04, 0.02});
         b.noise(0, 0.05, 0.25, 0.3, kClick, 21);
         return b.take(0.7f);
       }},
      {"Trash",
       [] {
         Buf b(0.45);
         b.noise(0, 0.45, 0.6, 0.5, {0.002, 0.12, 0.05}, 31);
         b.note(0, 0.2, 140, 60, 0.5, Wave::Sine, {0.002, 0.06, 0.03});
         return b.take(0.7f);
       }},
      {"Garbage",
       [] {
         Buf b(0.4);
         b.note(0, 0.4, 900, 180, 0.35, Wave::Triangle, {0.01, 0.2, 0.05});
         b.noise(0, 0.4, 0.25, 0.2, {0.05, 0.2, 0.1}, 41);
         return b.take(0.6f);
       }},
      {"Shower",
       [] {
         // Steady noise with no envelope so the loop point is seamless.
         Buf b(2.0);
         // Both layers span the whole buffer; different seeds keep them from being the same noise
         // at two brightnesses.
         b.noise(0, 2.0, 0.5, 0.35, {1e-4, 1e9, 1e-4}, 51);
         b.noise(0, 2.0, 0.2, 0.9, {1e-4, 1e9, 1e-4}, 52);
         return b.take(0.4f);
       }},
      {"Gesture1",
       [] {
         Buf b(0.45);
         b.note(0, 0.45, 200, 240, 0.5, Wave::Soft, {0.03, 0.3, 0.1}, 0.02, 5);
         return b.take(0.6f);
       }},
      {"Gesture2",
       [] {
         Buf b(0.4);
         b.note(0, 0.18, 230, 300, 0.5, Wave::Soft, {0.02, 0.2, 0.04});
         b.note(0.2, 0.2, 300, 220, 0.5, Wave::Soft, {0.02, 0.2, 0.06});
         return b.take(0.6f);
       }},
      {"Gesture3",
       [] {
         Buf b(0.5);
         b.note(0, 0.5, 260, 180, 0.5, Wave::Soft, {0.03, 0.35, 0.12}, 0.03, 4);
         return b.take(0.6f);
       }},
      {"Gesture4",
       [] {
         Buf b(0.35);
         b.note(0, 0.35, 180, 320, 0.5, Wave::Soft, {0.02, 0.25, 0.08});
         return b.take(0.6f);
       }},
      {"MenuMusic",
       [] {
         // C, A minor, F, G at a relaxed pace.
         return musicLoop({{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, 0.2, 0.16, false, 61);
       }},
      {"GameplayMusic",
       [] {
         // D, B minor, G, A, a little quicker, with soft ticks.
         return musicLoop({{62, 66, 69}, {59, 62, 66}, {55, 59, 62}, {57, 61, 64}}, 0.15, 0.14, true, 71);
       }},
      {"Typing",
       [] {
         Buf b(0.5);
         const double at[] = {0.0, 0.11, 0.19, 0.33, 0.41};
         for (int i = 0; i < 5; ++i) b.noise(at[i], 0.03, 0.5, 0.7, kClick, 81u + static_cast<uint32_t>(i));
         return b.take(0.5f);
       }},
      {"Footstep",
       [] {
         Buf b(0.12);
         b.noise(0, 0.12, 0.6, 0.15, {0.003, 0.03, 0.03}, 91);
         b.note(0, 0.08, 110, 70, 0.4, Wave::Sine, {0.002, 0.03, 0.02});
         return b.take(0.6f);
       }},
      {"Coin",
       [] {
         Buf b(0.35);
         b.note(0, 0.08, midi(83), 0.4, Wave::Square, {0.002, 1e9, 0.01});
         b.note(0.08, 0.27, midi(88), 0.4, Wave::Square, {0.002, 0.12, 0.05});
         return b.take(0.5f);
       }},
      {"Bark",
       [] {
         Buf b(0.3);
         b.note(0, 0.22, 520, 300, 0.5, Wave::Soft, {0.005, 0.08, 0.04});
         b.note(0, 0.22, 1040, 600, 0.2, Wave::Triangle, {0.005, 0.06, 0.04});
         b.noise(0, 0.2, 0.25, 0.5, {0.005, 0.06, 0.04}, 101);
         return b.take(0.7f);
       }},
      {"Meow",
       [] {
         Buf b(0.6);
         // The cry is two notes meeting at 820 Hz after 0.3 s. The first holds its level and the
         // second has almost no attack, so the gap at the join is short. The last two notes add an
         // overtone at twice the pitch.
         b.note(0, 0.3, 480, 820, 0.45, Wave::Soft, {0.05, 1e9, 0.01}, 0.01, 6);
         b.note(0.3, 0.3, 820, 440, 0.45, Wave::Soft, {0.001, 0.2, 0.1}, 0.01, 6);
         b.note(0, 0.3, 960, 1640, 0.12, Wave::Sine, {0.05, 1e9, 0.01});
         b.note(0.3, 0.3, 1640, 880, 0.12, Wave::Sine, {0.001, 0.2, 0.1});
         return b.take(0.6f);
       }},
      {"Neigh",
       [] {
         Buf b(0.9);
         b.note(0, 0.9, 760, 380, 0.45, Wave::Soft, {0.02, 0.5, 0.2}, 0.06, 11);
         b.note(0, 0.9, 1520, 760, 0.15, Wave::Triangle, {0.02, 0.4, 0.2}, 0.06, 11);
         b.noise(0, 0.9, 0.12, 0.4, {0.02, 0.4, 0.2}, 111);
         return b.take(0.6f);
       }},
  };
  return list;
}


// Names the game plays and the shipped file of each; the rest are synthesized.
struct FileEntry {
  const char* name;
  const char* file;
  bool stream;
};
constexpr FileEntry kFiles[] = {
    {"MenuMusic", "music/menu_theme.ogg", true},
    {"GameplayMusic", "music/shelter_theme.ogg", true},
    {"ShelterMusic", "music/shelter_theme.ogg", true},
    {"StoreMusic", "music/store_theme.ogg", true},
    {"LevelComplete", "music/level_complete.ogg", false},
    {"LevelFailed", "music/level_failed.ogg", false},
    {"ButtonClick", "effects/ButtonClick.ogg", false},
    {"PlayButton", "effects/PlayButton.ogg", false},
    {"Next", "effects/Next.ogg", false},
    {"Previous", "effects/Previous.ogg", false},
    {"Pickup", "effects/Pickup.ogg", false},
    {"Star", "effects/Star.ogg", false},
    {"ScanBeep", "effects/ScanBeep.ogg", false},
    {"KeypadBeep", "effects/KeypadBeep.ogg", false},
    {"Place", "effects/Place.ogg", false},
    {"Carton", "effects/Carton.ogg", false},
    {"Trash", "effects/Trash.ogg", false},
    {"TrashLid", "effects/TrashLid.ogg", false},
    {"Garbage", "effects/Garbage.ogg", false},
    {"Broom", "effects/Broom.ogg", false},
    {"Shower", "effects/Shower.ogg", false},
    {"Bath", "effects/Bath.ogg", false},
    {"Typing", "effects/Typing.ogg", false},
    {"Footstep", "effects/Footstep.ogg", false},
    {"FootstepWood", "effects/FootstepWood.ogg", false},
    {"FootstepTiles", "effects/FootstepTiles.ogg", false},
    {"FootstepGrass", "effects/FootstepGrass.ogg", false},
    {"FootstepGravel", "effects/FootstepGravel.ogg", false},
    {"DoorOpen", "effects/DoorOpen.ogg", false},
    {"DoorClose", "effects/DoorClose.ogg", false},
    {"Coin", "effects/Coin.ogg", false},
    {"Bark", "effects/Bark.ogg", false},
    {"BarkTobby", "effects/BarkTobby.ogg", false},
    {"BarkInky", "effects/BarkInky.ogg", false},
    {"BarkDaisy", "effects/BarkDaisy.ogg", false},
    {"BarkAkiro", "effects/BarkAkiro.ogg", false},
    {"Meow", "effects/Meow.ogg", false},
    {"Neigh", "effects/Neigh.ogg", false},
};

const FileEntry* fileEntry(std::string_view name) {
  for (const auto& e : kFiles)
    if (name == e.name) return &e;
  return nullptr;
}

std::filesystem::path& sharedFolder() {
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

// With an empty folder path every clip is synthesized. Otherwise names in the file table come from
// files, and a file that fails gives silence, not a synthesized sound; names without an entry, the
// Gesture sounds, are still made here.
ClipLibrary::ClipLibrary(const std::filesystem::path& audioDir) {
  auto t0 = std::chrono::steady_clock::now();
  fromFiles_ = !audioDir.empty();
  for (const auto& name : standardNames()) {
    const FileEntry* f = fromFiles_ ? fileEntry(name) : nullptr;
    ClipPtr c;
    if (f && f->stream) {
      c = openStreamFile(audioDir / f->file, name);
    } else if (f) {
      c = loadClipFile(audioDir / f->file, name);
    } else {
      auto made = std::make_shared<AudioClip>();
      made->name = name;
      made->sampleRate = kRate;
      for (auto& [n, make] : makers())
        if (n == name) made->samples = make();
      // A name only the files carry gets the nearest synthesized stand-in.
      if (made->samples.empty()) {
        std::string_view stand = name.rfind("Footstep", 0) == 0 ? "Footstep"
                                 : name.rfind("Bark", 0) == 0   ? "Bark"
                                 : name.rfind("Door", 0) == 0   ? "Place"
                                 : name.find("Music") != std::string::npos ? "GameplayMusic"
                                 : name == "Bath"                          ? "Shower"
                                                                           : "Place";
        for (auto& [n, make] : makers())
          if (n == stand) made->samples = make();
      }
      c = std::move(made);
    }
    clips_.push_back(std::move(c));
  }
  synthSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  log::debug("{} {} clips in {:.1f} ms", fromFiles_ ? "read" : "synthesized", clips_.size(), synthSeconds_ * 1000);
}

// The folder is read once, at the first call, and the library stays until exit. useAudioFolder
// must come before that; later calls change the path but not the clips.
const ClipLibrary& ClipLibrary::shared() {
  static const ClipLibrary lib(sharedFolder());
  return lib;
}

void ClipLibrary::useAudioFolder(std::filesystem::path dir) { sharedFolder() = std::move(dir); }

std::string ClipLibrary::fileOf(std::string_view name) {
  const FileEntry* f = fileEntry(name);
  return f ? f->file : "";
}

bool ClipLibrary::streamed(std::string_view name) {
  const FileEntry* f = fileEntry(name);
  return f && f->stream;
}

const std::vector<std::string>& ClipLibrary::standardNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& [n, m] : makers()) v.push_back(n);
    // Adds the names only the file table has, such as Carton, so each name appears once.
    for (const auto& f : kFiles)
      if (std::find(v.begin(), v.end(), f.name) == v.end()) v.emplace_back(f.name);
    return v;
  }();
  return names;
}

// Hands out the library's own clip, shared by everyone who asks for that name. An unknown name
// logs a warning and gives null; has() answers without the log line.
ClipPtr ClipLibrary::get(std::string_view name) const {
  for (auto& c : clips_)
    if (c->name == name) return c;
  log::warn("no audio clip named '{}'", name);
  return nullptr;
}

bool ClipLibrary::has(std::string_view name) const {
  return std::any_of(clips_.begin(), clips_.end(), [&](const ClipPtr& c) { return c->name == name; });
}

}  // namespace ct
