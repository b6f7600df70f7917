#include "platform/audio/audio_files.h"

#include "platform/core/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace ct {

namespace {

struct Closer {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using Vorbis = std::unique_ptr<stb_vorbis, Closer>;

bool saneInfo(const stb_vorbis_info& info, std::string& error) {
  if (info.channels < 1 || info.channels > 2) {
    error = "has " + std::to_string(info.channels) + " channels (1 or 2 are played)";
    return false;
  }
  if (info.sample_rate < 8000 || info.sample_rate > 96000) {
    error = "has a sample rate of " + std::to_string(info.sample_rate) + " Hz";
    return false;
  }
  return true;
}

bool readFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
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
  c->samples.clear();
  return c;
}

}  // namespace

bool decodeOgg(const uint8_t* data, size_t size, AudioClip& out, std::string& error, double maxSeconds) {
  if (size == 0 || size > (64u << 20)) {
    error = size == 0 ? "is empty" : "is too large";
    return false;
  }
  int err = 0;
  Vorbis v(stb_vorbis_open_memory(data, static_cast<int>(size), &err, nullptr));
  if (!v) {
    error = "is not Ogg Vorbis (decoder error " + std::to_string(err) + ")";
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (!saneInfo(info, error)) return false;
  const unsigned frames = stb_vorbis_stream_length_in_samples(v.get());
  const auto maxFrames = static_cast<size_t>(maxSeconds * info.sample_rate);
  if (frames > maxFrames) {
    error = "is longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
    return false;
  }
  std::vector<float> pcm;
  pcm.reserve(static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  // The header's length can lie in a damaged file: decoding stops at what the stream really holds
  // and never runs past the limit.
  while (pcm.size() < maxFrames * static_cast<size_t>(info.channels)) {
    int got = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, block.data(),
                                                       static_cast<int>(block.size()));
    if (got <= 0) break;
    pcm.insert(pcm.end(), block.begin(), block.begin() + got * info.channels);
  }
  if (pcm.empty()) {
    error = "holds no sound";
    return false;
  }
  for (float& s : pcm) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
  out.samples = std::move(pcm);
  out.sampleRate = info.sample_rate;
  out.channels = info.channels;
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

ClipPtr openStreamFile(const std::filesystem::path& file, std::string name) {
  auto clip = silent(name);
  int err = 0;
  std::string error;
  Vorbis v(stb_vorbis_open_filename(file.c_str(), &err, nullptr));
  if (!v) {
    error = std::filesystem::exists(file) ? "is not Ogg Vorbis (decoder error " + std::to_string(err) + ")"
                                          : "cannot be opened";
  } else if (saneInfo(stb_vorbis_get_info(v.get()), error)) {
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    const double seconds = double(stb_vorbis_stream_length_in_samples(v.get())) / info.sample_rate;
    if (seconds > 0) {
      clip->streamFile = file.string();
      clip->streamSeconds = seconds;
      clip->sampleRate = info.sample_rate;
      clip->channels = info.channels;
      return clip;
    }
    error = "holds no sound";
  }
  log::warn("audio file {} {}; '{}' plays silence", file.string(), error, name);
  return clip;
}

}  // namespace ct
