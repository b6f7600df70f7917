#pragma once
// TrueType text through SDL2_ttf: fonts opened per pixel size, glyphs rasterised once into
// coverage atlas pages, and line layout with wrapping.
#include "platform/core/math.h"
#include "platform/render/gl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace ct {

struct FontMetrics {
  float ascent = 0, descent = 0, height = 0, lineSkip = 0;
};

struct Glyph {
  float advance = 0;
  int width = 0, height = 0;   // bitmap size in pixels (0 for blanks)
  float offsetX = 0, offsetY = 0;  // bitmap top-left from the pen position on the line's top
  Vec2 uv0{0.f}, uv1{0.f};
  GLuint page = 0;
};

struct TextLine {
  std::vector<uint32_t> codepoints;
  float width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  int pixelSize = 0;
  bool bold = false;
  float lineAdvance = 0;  // distance between line tops
  float width = 0, height = 0;
};

std::vector<uint32_t> decodeUtf8(std::string_view s);

// Styled text: every character points at one of a few styles.
struct RichStyle {
  bool bold = false, italic = false;
  Color color = Color::rgb(1, 1, 1);
  int px = 24;
  bool operator==(const RichStyle&) const = default;
};
struct RichChar {
  uint32_t cp;
  uint16_t style;
};
struct RichText {
  std::vector<RichChar> chars;
  std::vector<RichStyle> styles;  // [0] is the base style
};
struct RichLine {
  std::vector<RichChar> chars;
  float width = 0, top = 0, ascent = 0, height = 0;
};
struct RichLayout {
  std::vector<RichLine> lines;
  float width = 0, height = 0;
};

// Reads the inline markup <b>, <i>, <color=#rrggbb[aa]> (or a colour name), <size=n> (n times
// sizeScale pixels) and their closing tags; anything else in angle brackets stays as text.
RichText parseMarkup(std::string_view text, const RichStyle& base, float sizeScale);
// The text without its markup.
std::string stripMarkup(std::string_view text);

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Starts SDL_ttf and finds the regular and bold faces. False with a message that names every
  // place looked in when no font is found.
  bool init(std::string& error);
  bool ready() const { return !regularPath_.empty(); }
  const std::string& regularPath() const { return regularPath_; }
  const std::string& boldPath() const { return boldPath_; }
  // The first existing file among the standard font folders (empty when none); searched lists them.
  static std::string findFont(bool bold, std::string* searched = nullptr);

  const FontMetrics& metrics(int px, bool bold);
  float advance(uint32_t cp, int px, bool bold);
  float kerning(uint32_t prev, uint32_t cp, int px, bool bold);
  // Rasterises on first use (needs a GL context).
  const Glyph& glyph(uint32_t cp, int px, bool bold);

  // Lines of text at a size; maxWidth <= 0 breaks only at newlines.
  TextLayout layout(std::string_view text, int px, bool bold, float maxWidth, float lineSpacing = 1);
  RichLayout layoutRich(const RichText& text, float maxWidth, float lineSpacing = 1);
  float richWidth(const std::vector<RichChar>& chars, const std::vector<RichStyle>& styles);
  size_t pageCount() const { return pages_.size(); }

 private:
  struct Face {
    TTF_Font* font = nullptr;
    FontMetrics metrics;
    std::map<uint32_t, float> advances;
    std::map<uint32_t, Glyph> glyphs;
  };
  struct Page {
    GLuint tex = 0;
    int shelfX = 0, shelfY = 0, shelfH = 0;
  };
  Face& face(int px, bool bold);
  float lineWidth(const std::vector<uint32_t>& cps, int px, bool bold);

  static constexpr int kPageSize = 1024;
  std::string regularPath_, boldPath_;
  bool ttfStarted_ = false;
  std::map<std::pair<int, bool>, Face> faces_;
  std::vector<Page> pages_;
};

}  // namespace ct
