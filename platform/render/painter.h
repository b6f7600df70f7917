#pragma once
// Screen-space drawing for the UI and world labels: rectangles (solid, rounded, gradient),
// circles, the procedural sprites with fill amounts, and TrueType text. Pixels from the top left.
#include "platform/core/math.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ct {

struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const PixelRect&) const = default;
};

enum class FillMode { None, Horizontal, Vertical, Radial360 };

struct ImageOptions {
  FillMode fill = FillMode::None;
  float fillAmount = 1;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool clockwise = true;
  bool sliced = true;          // panel and button keep their corners at any size
  bool preserveAspect = false;
  float rotationDeg = 0;       // about the rect's centre, clockwise on screen
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 24;  // pixels
  bool bold = false;
  Color color = Color::rgb(1, 1, 1);
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Top;
  bool wrap = true;
  bool autoSize = false;  // largest size in [minSize, maxSize] that fits the box
  float minSize = 8, maxSize = 72;
  float lineSpacing = 1;
  std::optional<Color> shadow;
  Vec2 shadowOffset{1.5f, 1.5f};
};

struct LabelOptions {
  float worldHeight = 0;   // > 0: text height in world units (shrinks with distance); else style.size px
  bool depthTest = true;   // hidden behind nearer scene geometry
  std::optional<Color> background;
  float padding = 4;
  float maxPixels = 0;  // > 0: the text never grows past this height on screen (close range)
  // > 0: the label fades out as it reaches above this screen row (the HUD's top band), so it
  // never sits under the instruction bar or the arrow.
  float clearTop = 0;
};

// How opaque a label whose box spans screen rows [top, bottom] is under a kept-clear top band.
float labelFadeBelow(float top, float bottom, float clearTop);

struct PainterStats {
  int drawCalls = 0;
  int vertices = 0;
  float hiddenPixels = 0;  // area left out because a later opaque rect covers it
  float mergedPixels = 0;  // area of a dim drawn as one with the dim stacked over it
};

class Painter2D {
 public:
  Painter2D() = default;
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;

  // Shaders, the sprite atlas and fonts; needs a current GL context.
  bool init(std::string& error);
  bool ready() const { return ready_; }
  FontCache& fonts() { return fonts_; }

  void begin(int width, int height);
  void end();  // draws everything queued since begin

  void rect(const PixelRect& r, const Color& c);
  void roundedRect(const PixelRect& r, float radius, const Color& c);
  void roundedRectOutline(const PixelRect& r, float radius, float thickness, const Color& c);
  // From top to bottom, or left to right when horizontal.
  void gradientRect(const PixelRect& r, const Color& from, const Color& to, bool horizontal = false, float radius = 0);
  void circle(Vec2 centre, float radius, const Color& c);
  void ring(Vec2 centre, float radius, float thickness, const Color& c);
  // An unknown sprite name draws a plain rect (and logs once).
  void image(std::string_view sprite, const PixelRect& r, const Color& tint, const ImageOptions& opt = {});

  // Rasterises the glyphs of text at every whole pixel size from minPx to maxPx, so text that will
  // be drawn at those sizes (a world label nearing the camera) does not pay for it in a frame.
  void prepareText(std::string_view text, int minPx, int maxPx, bool bold);
  // Size of text laid out at `size` px, wrapped at maxWidth when it is > 0.
  Vec2 measureText(std::string_view text, float size, bool bold = false, float maxWidth = 0);
  // The pixel size text would be drawn at in the box (autoSize picks it, otherwise style.size).
  int fitTextSize(std::string_view text, const PixelRect& box, const TextStyle& style);
  // Text aligned in the box, wrapped to its width when style.wrap; returns the size drawn.
  Vec2 text(std::string_view text, const PixelRect& box, const TextStyle& style);
  // Text with inline markup (<b>, <i>, <color=...>, <size=n>; sizes times sizeScale), aligned
  // and wrapped like text(); autoSize scales the base size and keeps marked sizes in proportion.
  Vec2 richText(std::string_view markup, const PixelRect& box, const TextStyle& style, float sizeScale = 1);
  // Text anchored at a point by the style's alignment (Center/Middle = centred on it).
  Vec2 textAt(std::string_view text, Vec2 anchor, const TextStyle& style);
  // Billboard text centred over a world point; false when the point is behind the camera.
  bool worldLabel(std::string_view text, const Vec3& world, const RenderView& view, const TextStyle& style,
                  const LabelOptions& opt = {});

  // Clips what follows to r (intersected with the clip in force) until the matching pop.
  void pushClip(const PixelRect& r);
  void popClip();

  const PainterStats& stats() const { return stats_; }

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    float lx, ly;                  // pixel position relative to the shape's centre
    float hx, hy, radius, stroke;  // rounded-box half size, corner radius (< 0: no shape mask), band
    float mode;                    // 0 RGBA texture, 1 coverage (text)
  };
  // What a quad's pixels need: a sprite's texture, a glyph's coverage, a rounded mask, or colour alone.
  enum class Kind { Sprite, Text, Shape, Plain };
  static constexpr int kKinds = 4;
  struct Batch {
    GLuint tex;
    Kind kind;
    bool minified;  // sampled below a texel a pixel: needs the mip levels
    bool exact;     // texel for pixel on the pixel grid: the nearest texel is what filtering gives
    bool depth;
    bool blend;  // false: every pixel opaque, nothing behind read back
    std::optional<PixelRect> clip;
    size_t first, count;
  };
  struct SpriteCell {
    Vec2 uv0, uv1;
    float border;  // fraction of the sprite
    std::optional<Color> centre;  // a sliced sprite's middle when it is one opaque colour
  };
  // A flat, unturned rect: what may be cut where a later opaque one covers it.
  struct FlatQuad {
    size_t first;  // its first vertex
    PixelRect r;
    bool opaque;
    bool clipped = false;
  };
  struct Shape {
    Vec2 centre{0.f}, half{0.f};
    float radius = -1, stroke = 0;
  };

  void vertex(Vec2 p, Vec2 uv, const Color& c, const Shape& s, float mode);
  void quad(const PixelRect& r, Vec2 uv0, Vec2 uv1, const Color& c0, const Color& c1, bool horizontal, const Shape& s,
            float mode, GLuint tex);
  void triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, const Color& col, GLuint tex, bool minified);
  void useTexture(GLuint tex, Kind kind, bool minified, bool blend = true, bool exact = false);
  void cutHiddenAreas();
  void blendStackedDims();
  bool minifies(Vec2 uv0, Vec2 uv1, float w, float h) const;
  void drawLayout(const TextLayout& layout, const PixelRect& box, const TextStyle& style, const Color& color, Vec2 offset);
  void drawRich(const RichText& text, const RichLayout& layout, const PixelRect& box, const TextStyle& style,
                std::optional<Color> shadowColor, Vec2 offset);
  void radialFill(const PixelRect& r, const SpriteCell& cell, const Color& c, const ImageOptions& opt);

  bool ready_ = false;
  std::array<GLuint, kKinds> programs_{};
  std::array<GLint, kKinds> screenLoc_{};
  GLuint vao_ = 0, vbo_ = 0, atlas_ = 0, magnifySampler_ = 0, exactSampler_ = 0;
  Vec2 atlasSize_{1.f};
  size_t vboCapacity_ = 0;
  std::unordered_map<std::string, SpriteCell> sprites_;
  Vec2 whiteUv_{0.f};
  FontCache fonts_;
  int width_ = 0, height_ = 0;
  float depth_ = 0;  // NDC z for the vertices being added
  bool rotating_ = false;
  Vec2 rotCentre_{0.f};
  float rotCos_ = 1, rotSin_ = 0;
  bool depthTest_ = false;
  std::vector<PixelRect> clips_;
  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;
  std::vector<FlatQuad> flats_;
  PainterStats stats_;
  std::vector<std::string> warned_;
};

}  // namespace ct
