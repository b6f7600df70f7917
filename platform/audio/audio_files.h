#pragma once
// Reading the game's Ogg Vorbis files. Effects are decoded once into memory; music is only
// checked and measured here and streamed by the back end. A file that is missing or does not
// decode gives a silent clip and one log line: the game plays on without that sound.
#include "platform/audio/audio.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ct {

// Decoded samples, or an empty clip (length 0) when the file cannot be read.
ClipPtr loadClipFile(const std::filesystem::path& file, std::string name);
// A clip that names the file for streaming, with its length read from the file; length 0 and no
// file when it cannot be read.
ClipPtr openStreamFile(const std::filesystem::path& file, std::string name);

// Decodes Ogg Vorbis bytes into `out` (samples, rate, channels). False with the reason in `error`
// for anything that is not a whole, sane stream. Longer than `maxSeconds` is refused.
bool decodeOgg(const uint8_t* data, size_t size, AudioClip& out, std::string& error, double maxSeconds = 60);

}  // namespace ct
