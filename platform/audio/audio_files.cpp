/*
 * Decodes Ogg Vorbis data with libvorbisfile, from a memory buffer instead of a file handle. A
 * file is read whole, then handed to the decoder through callbacks over a cursor. Both loaders
 * share one opening step that checks channels, rate and length; one goes on to decode the samples,
 * the other keeps only the path and length. Failures travel as a text fragment that completes the
 * log line's sentence, and the loaders then return a clip with no samples.
 */
#include "platform/audio/audio_files.h"

#include "platform/core/log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace ct {

namespace {

// The decoder reads from memory through these.
struct Source {
  const uint8_t* data;
  size_t size, pos = 0;
};

// Follows fread: returns whole items, not bytes, and 0 at the end. `left` cannot wrap because
// seekFn keeps the position within 0..size.
size_t readFn(void* out, size_t size, size_t count, void* src) {
  auto* s = static_cast<Source*>(src);
  const size_t want = size * count, left = s->size - s->pos, n = std::min(want, left);
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  return size ? n / size : 0;
}

// The end itself is a valid target, which lets the decoder measure the stream. In 1000 bytes,
// SEEK_END with offset 0 gives 1000 and with -100 gives 900, while +1 is refused and leaves the
// position alone.
int seekFn(void* src, ogg_int64_t offset, int whence) {
  auto* s = static_cast<Source*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s->pos) : ogg_int64_t(s->size);
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(s->size)) return -1;
  s->pos = static_cast<size_t>(to);
  return 0;
}

long tellFn(void* src) { return static_cast<long>(static_cast<Source*>(src)->pos); }

struct Decoder {
  OggVorbis_File vf{};
  bool open = false;
  ~Decoder() {
    if (open) ov_clear(&vf);
  }
};

// Opens `bytes`; on success the stream's channels and rate are sane and its length is known.
bool openStream(Decoder& d, Source& src, int& channels, long& rate, ogg_int64_t& frames, std::string& error) {
  // No close callback: the bytes belong to the caller.
  const ov_callbacks cb{readFn, seekFn, nullptr, tellFn};
  const int r = ov_open_callbacks(&src, &d.vf, nullptr, 0, cb);
  if (r != 0) {
    error = "is not Ogg Vorbis (decoder error " + std::to_string(r) + ")";
    return false;
  }
  // Set at once, so the error returns below still release the decoder.
  d.open = true;
  const vorbis_info* info = ov_info(&d.vf, -1);
  if (!info || info->channels < 1 || info->channels > 2) {
    error = "has " + std::to_string(info ? info->channels : 0) + " channels (1 or 2 are played)";
    return false;
  }
  if (info->rate < 8000 || info->rate > 96000) {
    error = "has a sample rate of " + std::to_string(info->rate) + " Hz";
    return false;
  }
  channels = info->channels;
  rate = info->rate;
  frames = ov_pcm_total(&d.vf, -1);
  // ov_pcm_total reports failure as a negative value, so one test covers that and an empty stream.
  if (frames <= 0) {
    error = "holds no sound";
    return false;
  }
  return true;
}

bool readFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot be opened";
    return false;
  }
  // Checked before reading, so an oversized file is not brought into memory; the limit is 64 MiB.
  if (size > (64u << 20)) {
    error = "is too large";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

ClipPtr silent(std::string name) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  return c;
}

}  // namespace

bool decodeOgg(const uint8_t* data, size_t size, AudioClip& out, std::string& error, double maxSeconds) {
  if (size == 0 || size > (64u << 20)) {
    error = size == 0 ? "is empty" : "is too large";
    return false;
  }
  // Declared before the decoder, which holds a pointer to it and so has to be destroyed first.
  Source src{data, size};
  Decoder d;
  int channels = 0;
  long rate = 0;
  ogg_int64_t frames = 0;
  if (!openStream(d, src, channels, rate, frames, error)) return false;
  // At 44100 Hz the default 60 s allow 2,646,000 frames.
  const auto maxFrames = static_cast<ogg_int64_t>(maxSeconds * double(rate));
  if (frames > maxFrames) {
    error = "is longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
    return false;
  }
  std::vector<float> pcm;
  pcm.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  int section = 0;
  // A damaged stream can hold more than its header says, or less: decoding stops at what it
  // really holds and never runs past the limit.
  while (ogg_int64_t(pcm.size()) < maxFrames * channels) {
    float** chans = nullptr;
    const long got = ov_read_float(&d.vf, &chans, 4096, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: carry on after it
    if (got <= 0) break;
    // A later chained section may change its layout: the clip keeps the first one's.
    const vorbis_info* info = ov_info(&d.vf, section);
    if (!info || info->channels != channels) break;
    // The decoder gives one array per channel; the clip wants them interleaved: left 0, right 0,
    // left 1, right 1.
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < channels; ++c) pcm.push_back(chans[c][i]);
  }
  if (pcm.empty()) {
    error = "holds no sound";
    return false;
  }
  // Vorbis output can overshoot full scale, and clips promise -1..1. `out` is written only from
  // here on, so a failed decode leaves it untouched.
  for (float& s : pcm) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
  out.samples = std::move(pcm);
  out.sampleRate = static_cast<int>(rate);
  out.channels = channels;
  return true;
}

ClipPtr loadClipFile(const std::filesystem::path& file, std::string name) {
  std::vector<uint8_t> bytes;
  std::string error;
  auto clip = silent(name);
  if (readFile(file, bytes, error) && decodeOgg(bytes.data(), bytes.size(), *clip, error)) return clip;
  log::warn("audio file {} {}; '{}' plays silence", file.string(), error, name);
  return silent(std::move(name));
}

// The whole file is read just to check and measure it, and the bytes are dropped on return.
// 4,410,000 frames at 44100 Hz give 100 s. The clip is filled only on success, so on failure it
// goes back with length 0.
ClipPtr openStreamFile(const std::filesystem::path& file, std::string name) {
  auto clip = silent(name);
  std::vector<uint8_t> bytes;
  std::string error;
  if (readFile(file, bytes, error)) {
    Source src{bytes.data(), bytes.size()};
    Decoder d;
    int channels = 0;
    long rate = 0;
    ogg_int64_t frames = 0;
    if (bytes.empty()) {
      error = "is empty";
    } else if (openStream(d, src, channels, rate, frames, error)) {
      clip->streamFile = file.string();
      clip->streamSeconds = double(frames) / double(rate);
      clip->sampleRate = static_cast<int>(rate);
      clip->channels = channels;
      return clip;
    }
  }
  log::warn("audio file {} {}; '{}' plays silence", file.string(), error, name);
  return clip;
}

}  // namespace ct
