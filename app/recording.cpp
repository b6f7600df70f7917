/*
 * Turns a run into line-based text and back, and compares two saves entry by entry. Recorder
 * gathers fed events into one pending frame, and each call to frame() closes it into the
 * Recording; events fed after the last such call are not kept. text() and parse() mirror each
 * other, so a new event type or line has to be added to both. write() puts the text on disk,
 * read() bounds the file's size before handing its content to parse(), and failures come back as a
 * message in error.
 */
#include "app/recording.h"

#include "app/options.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace app {

namespace {

constexpr std::string_view kHeader = kRecordingHeader;

// Used for settings and typed text, whose newlines would otherwise break the one-entry-per-line
// format: a newline becomes "0a". Looping over unsigned char keeps bytes above 0x7f at two digits
// instead of a negative number.
std::string hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) out += fmt::format("{:02x}", c);
  return out;
}

// Empty input succeeds with an empty result, which is how a recording without settings reads back.
// On failure out may hold the bytes decoded so far.
bool unhex(std::string_view h, std::string& out) {
  if (h.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < h.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(h.data() + i, h.data() + i + 2, v, 16);
    // The end pointer matters as much as the error code: for "4g" from_chars succeeds on the "4"
    // alone and stops one character early.
    if (ec != std::errc() || p != h.data() + i + 2) return false;
    out += static_cast<char>(v);
  }
  return true;
}

// Exact in text: hexadecimal floating point.
std::string num(double v) { return fmt::format("{:a}", v); }

bool readNum(std::string_view s, double& out) {
  // strtod needs a terminating null, which a view into the middle of the text does not have.
  std::string t(s);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // The whole word must be used up, so "1.5x" fails. Infinities and NaN are refused too, which is
  // why parse() matches those spellings itself for save entries.
  return end == t.c_str() + t.size() && std::isfinite(out);
}

// A pointer position: finite once it is a float, so nothing downstream sees an infinity.
bool readCoord(std::string_view s, double& out) {
  return readNum(s, out) && std::fabs(out) <= double(std::numeric_limits<float>::max());
}

// Takes the whole word or fails. With an unsigned T a minus sign is refused as well, and a value
// too large for T gives an error, not a wrapped number.
template <class T> bool readInt(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Splits off the first n space-separated words; the rest of the line is the last part.
std::vector<std::string_view> words(std::string_view line, size_t n) {
  // Gives n + 1 parts when there are at least n spaces, fewer otherwise, so callers test the size
  // to find missing fields. With n = 1, "3 my key" gives "3" and "my key".
  std::vector<std::string_view> out;
  while (out.size() < n) {
    auto sp = line.find(' ');
    if (sp == std::string_view::npos) {
      out.push_back(line);
      return out;
    }
    out.push_back(line.substr(0, sp));
    line.remove_prefix(sp + 1);
  }
  out.push_back(line);
  return out;
}

// The key goes last because it may contain spaces. NaN is written as plain "nan", the one spelling
// parse() accepts, since formatting one directly could add a sign.
void entryLines(std::string& out, const char* what, const std::vector<ct::PrefsEntry>& entries) {
  for (const auto& e : entries) {
    if (e.isFloat) out += fmt::format("{}-float {} {}\n", what, std::isnan(e.f) ? std::string("nan") : num(e.f), e.key);
    else out += fmt::format("{}-int {} {}\n", what, e.i, e.key);
  }
}

}  // namespace

void Recorder::frame(double dt, int screenW, int screenH) {
  pending_.dt = dt;
  // The size is stored only when it changes; otherwise the pending zeros stay and mean "as
  // before". Since the last size starts at 0 by 0, three frames at 1280 by 720 store it on the
  // first only.
  if (screenW != lastW_ || screenH != lastH_) {
    pending_.screenW = lastW_ = screenW;
    pending_.screenH = lastH_ = screenH;
  }
  rec.frames.push_back(std::move(pending_));
  // Moving from the frame leaves its plain numbers in place, so without this reset an old screen
  // size would be repeated in the next frame.
  pending_ = {};
}

std::string Recording::text() const {
  std::string out = std::string(kHeader) + "\n";
  out += fmt::format("seed {}\nframe-time {}\nscene {}\nwindow {}\nsettings {}\n", seed, num(frameTime), scene,
                     window ? 1 : 0, hex(settings));
  entryLines(out, "start", start);
  using T = ct::InputEvent::Type;
  for (const auto& f : frames) {
    if (f.screenW > 0) out += fmt::format("screen {} {}\n", f.screenW, f.screenH);
    for (const auto& e : f.events) {
      switch (e.type) {
        case T::Key: out += fmt::format("key {} {}\n", e.code, e.down ? 1 : 0); break;
        case T::MouseMove: out += fmt::format("move {} {}\n", num(e.v.x), num(e.v.y)); break;
        case T::MousePlace: out += fmt::format("place {} {}\n", num(e.v.x), num(e.v.y)); break;
        case T::MouseDelta: out += fmt::format("delta {} {}\n", num(e.v.x), num(e.v.y)); break;
        case T::PadAxis: out += fmt::format("pad {} {}\n", e.code, num(e.v.x)); break;
        case T::MouseButton: out += fmt::format("button {} {}\n", e.code, e.down ? 1 : 0); break;
        case T::Scroll: out += fmt::format("scroll {} {}\n", num(e.v.x), num(e.v.y)); break;
        case T::Touch:
          out += fmt::format("touch {} {} {} {}\n", e.code, static_cast<int>(e.phase), num(e.v.x), num(e.v.y));
          break;
        case T::Text: out += fmt::format("text {}\n", hex(e.text)); break;
        case T::ReleaseAll: out += "release\n"; break;
      }
    }
    // Closes the frame: parse() assigns the screen and event lines above it to this frame, so it
    // has to come after them.
    out += fmt::format("frame {}\n", num(f.dt));
  }
  entryLines(out, "end", end);
  return out;
}

bool Recording::write(const std::filesystem::path& file, std::string& error) const {
  // Checked again at the end of the run: something else may have taken the name meanwhile.
  if (auto why = checkRecordTarget(file.string()); !why.empty()) {
    error = "not writing the recording: " + why;
    return false;
  }
  // Written beside and renamed over, so a cut-off run never leaves half a recording. The file
  // beside is made new: a leftover of a cut-off run is removed, anything else refused.
  const std::filesystem::path tmp = file.string() + ".part";
  struct stat st{};
  // lstat looks at the name itself, so a symbolic link counts as something in the way and is not
  // followed.
  if (::lstat(tmp.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || ::unlink(tmp.c_str()) != 0) {
      error = fmt::format("cannot write {}: it is in the way and not a file left by a recording", tmp.string());
      return false;
    }
  }
  // O_EXCL makes the open fail if anything has taken the name since the check above.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = fmt::format("cannot write {}: {}", tmp.string(), std::strerror(errno));
    return false;
  }
  const std::string t = text();
  size_t done = 0;
  while (done < t.size()) {
    const ssize_t n = ::write(fd, t.data() + done, t.size() - done);
    // A signal before any byte was written is no failure, so the write is tried again. A partial
    // write only moves done forward, and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Kept before close and unlink, which may change errno.
  const int err = done == t.size() ? 0 : errno;
  ::close(fd);
  if (done != t.size()) {
    ::unlink(tmp.c_str());
    error = fmt::format("cannot write {}: {}", tmp.string(), err ? std::strerror(err) : "short write");
    return false;
  }
  std::error_code ec;
  // The temporary file sits in the same folder as the target, so the rename replaces an earlier
  // recording in one step.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    error = fmt::format("cannot write {}: {}", file.string(), ec.message());
    return false;
  }
  return true;
}

// Works line by line, gathering events into f until a "frame" line moves it into r. A last line
// without a newline still counts, and a final newline adds no empty line.
std::optional<Recording> Recording::parse(std::string_view text, std::string_view source, std::string& error) {
  Recording r;
  Frame f;
  int lineNo = 0;
  bool ended = false;
  auto bad = [&](std::string why) {
    error = fmt::format("{}:{}: {}", source, lineNo, why);
    return std::nullopt;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (lineNo == 1) {
      if (line != kHeader) return bad("not a caretaker recording");
      continue;
    }
    const auto w = words(line, 1);
    const std::string_view what = w[0], rest = w.size() > 1 ? w[1] : std::string_view{};
    // Wants exactly two numbers: a third word stays in the second part and makes readCoord fail.
    auto two = [&](double& a, double& b) {
      auto p = words(rest, 1);
      return p.size() == 2 && readCoord(p[0], a) && readCoord(p[1], b);
    };
    using T = ct::InputEvent::Type;
    ct::InputEvent e;
    if (what == "seed") {
      if (!readInt(rest, r.seed)) return bad("seed is not a whole number");
    } else if (what == "frame-time") {
      if (!readNum(rest, r.frameTime) || r.frameTime < 0.0001 || r.frameTime > 1) return bad("bad frame time");
    } else if (what == "window") {
      if (rest != "0" && rest != "1") return bad("window is 0 or 1");
      r.window = rest == "1";
    } else if (what == "scene") {
      r.scene = std::string(rest);
    } else if (what == "settings") {
      if (!unhex(rest, r.settings)) return bad("settings are not hexadecimal");
    } else if (what == "start-int" || what == "end-int" || what == "start-float" || what == "end-float") {
      auto p = words(rest, 1);
      ct::PrefsEntry en;
      en.isFloat = what.ends_with("float");
      if (p.size() != 2 || p[1].empty()) return bad("expected a value and a key");
      en.key = std::string(p[1]);
      double d = 0;
      if (en.isFloat) {
        if (p[0] == "nan") en.f = std::numeric_limits<float>::quiet_NaN();
        else if (readNum(p[0], d) || p[0] == "inf" || p[0] == "-inf") en.f = p[0] == "inf" ? INFINITY : p[0] == "-inf" ? -INFINITY : static_cast<float>(d);
        else return bad("bad float value");
      } else if (!readInt(p[0], en.i)) {
        return bad("bad int value");
      }
      (what.starts_with("start") ? r.start : r.end).push_back(std::move(en));
      // The end save is the state after the last frame, so once one of its entries is seen, a
      // further "frame" line is refused.
      if (what.starts_with("end")) ended = true;
    } else if (what == "frame") {
      if (ended) return bad("a frame after the end");
      if (!readNum(rest, f.dt) || f.dt < 0 || f.dt > 1) return bad("bad frame length");
      r.frames.push_back(std::move(f));
      f = {};
    } else if (what == "screen") {
      auto p = words(rest, 1);
      // Zero must be refused here, because in a Frame it means that the size did not change.
      if (p.size() != 2 || !readInt(p[0], f.screenW) || !readInt(p[1], f.screenH) || f.screenW < 1 || f.screenH < 1 ||
          f.screenW > 16384 || f.screenH > 16384)
        return bad("bad screen size");
    } else if (what == "key" || what == "button") {
      auto p = words(rest, 1);
      int down = 0;
      e.type = what == "key" ? T::Key : T::MouseButton;
      if (p.size() != 2 || !readInt(p[0], e.code) || !readInt(p[1], down) || (down != 0 && down != 1))
        return bad("expected a code and 0 or 1");
      e.down = down == 1;
      f.events.push_back(e);
    } else if (what == "move" || what == "scroll" || what == "place" || what == "delta") {
      double x = 0, y = 0;
      if (!two(x, y)) return bad("expected two numbers");
      e.type = what == "move" ? T::MouseMove : what == "place" ? T::MousePlace : what == "delta" ? T::MouseDelta : T::Scroll;
      e.v = {static_cast<float>(x), static_cast<float>(y)};
      f.events.push_back(e);
    } else if (what == "touch") {
      auto p = words(rest, 3);
      int phase = 0;
      double x = 0, y = 0;
      // The phase is range-checked as an int before it is cast to the enum.
      if (p.size() != 4 || !readInt(p[0], e.code) || !readInt(p[1], phase) || phase < 0 || phase > 4 ||
          !readCoord(p[2], x) || !readCoord(p[3], y))
        return bad("expected a finger, a phase and two numbers");
      e.type = T::Touch;
      e.phase = static_cast<ct::TouchPhase>(phase);
      e.v = {static_cast<float>(x), static_cast<float>(y)};
      f.events.push_back(e);
    } else if (what == "pad") {
      auto p = words(rest, 1);
      double v = 0;
      // The code has to name an existing axis, so it is held below Count.
      if (p.size() != 2 || !readInt(p[0], e.code) || e.code < 0 || e.code >= static_cast<int>(ct::PadAxis::Count) ||
          !readNum(p[1], v) || v < -1 || v > 1)
        return bad("expected a stick axis and a value from -1 to 1");
      e.type = T::PadAxis;
      e.v = {static_cast<float>(v), 0.f};
      f.events.push_back(e);
    } else if (what == "text") {
      e.type = T::Text;
      if (!unhex(rest, e.text)) return bad("text is not hexadecimal");
      f.events.push_back(e);
    } else if (what == "release") {
      e.type = T::ReleaseAll;
      f.events.push_back(e);
    } else if (!line.empty()) {
      // Blank lines get past this branch and are skipped.
      return bad(fmt::format("unknown line \"{}\"", what));
    }
  }
  if (lineNo == 0) return bad("empty file");
  return r;
}

std::optional<Recording> Recording::read(const std::filesystem::path& file, std::string& error) {
  if (auto why = checkReadableFile(file.string(), kMaxRecordingBytes); !why.empty()) {
    error = why;
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // One byte more than the reported size is asked for, so growth shows: a 1000-byte file gets a
  // 1001-byte buffer, and filling it means the file became longer. The cap also bounds the memory
  // used.
  std::string text(static_cast<size_t>(std::min<std::uintmax_t>(ec ? 0 : size, kMaxRecordingBytes)) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // An unchanged file ends before the buffer is full, so the stream reports failure although all
  // went well; gcount gives the true length.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > static_cast<size_t>(kMaxRecordingBytes) || (!ec && text.size() > size)) {
    error = fmt::format("'{}' grew past {} bytes while read", file.string(), kMaxRecordingBytes);
    return std::nullopt;
  }
  return parse(text, file.string(), error);
}

// Goes position by position, so both lists must be in the same order. If want is a, b, c and got
// is a, c, the report is that b stands against c, not that b is lacking.
std::string compareSaves(const std::vector<ct::PrefsEntry>& want, const std::vector<ct::PrefsEntry>& got) {
  auto show = [](const ct::PrefsEntry& e) {
    return e.isFloat ? fmt::format("\"{}\" = {} (float)", e.key, e.f) : fmt::format("\"{}\" = {}", e.key, e.i);
  };
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    if (i >= want.size()) return "the replay also has " + show(got[i]);
    if (i >= got.size()) return "the replay lacks " + show(want[i]);
    if (!(want[i] == got[i])) return "the recording has " + show(want[i]) + ", the replay " + show(got[i]);
  }
  return {};
}

}  // namespace app
