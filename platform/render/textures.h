#pragma once
// Procedural pictures: surface textures from a kind and two colours, and the UI sprites.
#include "platform/core/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

enum class PatternKind { Solid, Checker, Stripes, Noise, Grass, Wood, Tiles, Fur, Gradient };

struct PatternKey {
  PatternKind kind = PatternKind::Solid;
  Color a = Color::rgb(1, 1, 1);     // main colour
  Color b = Color::rgb(0.5f, 0.5f, 0.5f);  // second colour (lines, grout, grain)
  int size = 128;                    // pixels, square
  int cells = 8;                     // pattern repeats across the texture (checker, stripes, tiles)
  uint32_t seed = 1;                 // varies the noise-based kinds
  bool operator==(const PatternKey&) const = default;
};
size_t hashKey(const PatternKey& k);

// Tiles seamlessly; deterministic for a key.
Bitmap makeTexture(const PatternKey& key);

// The UI sprite names the painter knows: panel, button, circle, star, lock, arrow, tick, coin,
// joystick_bg, joystick_knob, heart, paw. White shapes (tinted by the image colour) except coin.
const std::vector<std::string>& spriteNames();
bool isSprite(std::string_view name);
// Empty image for an unknown name.
Bitmap makeSprite(std::string_view name, int size);
// Corner size (fraction of the sprite) kept unscaled when a sprite is drawn sliced; 0 = not sliced.
float spriteBorder(std::string_view name);

}  // namespace ct
