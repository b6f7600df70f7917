/*
 * Copies the window's back buffer into a bitmap and encodes it as PNG; save() chains the two steps
 * and reports the first that fails.
 */
#include "platform/render/screenshot.h"

#include "platform/render/gl.h"

#include <SDL.h>

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ct {

Bitmap Screenshot::capture() {
  Bitmap img;
  SDL_Window* win = SDL_GL_GetCurrentWindow();
  // With no current GL window, or one without area, the bitmap stays empty, and save() recognises
  // that by its width of 0.
  if (!win) return img;
  int w = 0, h = 0;
  // The size in pixels, which can be larger than the window's size on high-DPI displays.
  SDL_GL_GetDrawableSize(win, &w, &h);
  if (w <= 0 || h <= 0) return img;
  img.width = w;
  img.height = h;
  img.rgba.resize(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, as the stride of w * 4 below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL rows run bottom to top.
  size_t row = size_t(w) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle; with an odd height the middle row stays put.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = &img.rgba[size_t(y) * row];
    uint8_t* b = &img.rgba[size_t(h - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the window is opaque
  return img;
}

bool Screenshot::writePng(const Bitmap& img, const std::string& path, std::string* error) {
  if (img.width <= 0 || img.height <= 0) {
    if (error) *error = "nothing to save: empty image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool Screenshot::save(const std::string& path, std::string* error) {
  Bitmap img = capture();
  if (img.width == 0) {
    if (error) *error = "no window to read back";
    return false;
  }
  return writePng(img, path, error);
}

}  // namespace ct
