#pragma once
// One window, renderer and painter for the whole test binary (opened once; null without a display).
#include "platform/render/gl_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/textures.h"
#include "platform/render/window.h"

#include <cstdint>
#include <cstdlib>

struct Gfx {
  ct::Window* window = nullptr;
  ct::GLRenderer* renderer = nullptr;
  ct::Painter2D* painter = nullptr;
};
Gfx& gfx();

struct Rgb {
  int r, g, b;
};

inline Rgb pixel(const ct::Bitmap& img, int x, int y) {
  const uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

inline bool near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
