#pragma once
// Reads back what was drawn this frame (call before Window::swap) and writes it as PNG.
#include "platform/render/textures.h"

#include <string>

namespace ct {

struct Screenshot {
  // The current window's back buffer, rows top to bottom.
  static Bitmap capture();
  // False with a message in error when there is no context or the file cannot be written.
  static bool save(const std::string& path, std::string* error = nullptr);
  static bool writePng(const Bitmap& img, const std::string& path, std::string* error = nullptr);
};

}  // namespace ct
