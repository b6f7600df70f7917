/*
 * Turns UTF-8 or tagged text into measured lines, and single characters into rectangles of
 * one-channel GL textures. init must succeed before text is measured, because it sets the paths
 * that face opens on demand and keeps per size and weight. Metrics, advances and glyphs hang off
 * those faces, while the textures are shared by them all. Plain and styled layout go through the
 * same breakLines template, each passing its own width function, so wrapping and reported widths
 * come from the same sums. Layout needs no GL context; glyph and the destructor's texture cleanup
 * do.
 */
#include "platform/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace ct {

// Malformed input never fails: a bad lead byte or a broken sequence becomes U+FFFD. For the bytes
// E2 82 AC the lead leaves 2, then (2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  // Each code point uses up at least one byte, so the byte count is an upper bound.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + len > s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips just the lead byte, so the byte that broke the sequence gets its own chance: C3 41
      // gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

FontCache::FontCache() = default;

// Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last, and it runs only if
// init's TTF_Init succeeded. Deleting the pages needs their GL context to be current still.
FontCache::~FontCache() {
  for (auto& [k, f] : faces_)
    if (f.font) TTF_CloseFont(f.font);
  for (auto& p : pages_) glDeleteTextures(1, &p.tex);
  if (ttfStarted_) TTF_Quit();
}

std::string FontCache::findFont(bool bold, std::string* searched) {
  namespace fs = std::filesystem;
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                   "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts/truetype"};
  if (char* base = SDL_GetBasePath()) {  // a font shipped beside the executable wins
    // SDL's base path already ends in a separator, so the folder name is appended directly.
    dirs.insert(dirs.begin(), std::string(base) + "fonts");
    SDL_free(base);
  }
  // Any free sans face is acceptable when the preferred one is missing.
  std::vector<std::string> fallbacks = bold ? std::vector<std::string>{"LiberationSans-Bold.ttf", "FreeSansBold.ttf"}
                                            : std::vector<std::string>{"LiberationSans-Regular.ttf", "FreeSans.ttf"};
  std::string looked;
  // Folder order outranks file preference: a Liberation face in an early folder is returned before
  // a DejaVu face in a later one. The error_code overload makes an unreadable folder count as a
  // miss instead of throwing.
  for (const auto& d : dirs) {
    if (!looked.empty()) looked += ", ";
    looked += d;
    std::error_code ec;
    if (fs::exists(fs::path(d) / file, ec)) return (fs::path(d) / file).string();
    for (const auto& f : fallbacks)
      if (fs::exists(fs::path(d) / f, ec)) return (fs::path(d) / f).string();
  }
  // Written only on failure; a successful search leaves the caller's string untouched.
  if (searched) *searched = looked;
  return {};
}

bool FontCache::init(std::string& error) {
  if (ready()) return true;
  // Kept apart from ready() so that a retry after a missing font does not start SDL_ttf a second
  // time, which the single TTF_Quit would not balance.
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
      return false;
    }
    ttfStarted_ = true;
  }
  std::string searched;
  regularPath_ = findFont(false, &searched);
  if (regularPath_.empty()) {
    error = "no TrueType font found (wanted DejaVuSans.ttf from fonts-dejavu-core); looked in: " + searched;
    return false;
  }
  boldPath_ = findFont(true);
  // Bold requests then open the regular file, still cached under their own key.
  if (boldPath_.empty()) boldPath_ = regularPath_;
  return true;
}

FontCache::Face& FontCache::face(int px, bool bold) {
  // Clamped before the key is built, so sizes 0 and 1 share one face.
  px = std::clamp(px, 1, 512);
  auto key = std::make_pair(px, bold);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  Face f;
  // A failed open is cached like a successful one and is not tried again for this key, which is
  // why the paths have to be set first.
  f.font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
  if (f.font) {
    TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f.font, 1);
    f.metrics.ascent = float(TTF_FontAscent(f.font));
    f.metrics.descent = float(TTF_FontDescent(f.font));
    f.metrics.height = float(TTF_FontHeight(f.font));
    f.metrics.lineSkip = float(TTF_FontLineSkip(f.font));
  } else {
    // Without a face text takes space but draws nothing.
    f.metrics = {float(px) * 0.8f, -float(px) * 0.2f, float(px), float(px) * 1.2f};
  }
  // Callers keep references to a face while others are added. That works because map nodes stay
  // put and no face is erased before the cache is destroyed.
  return faces_.emplace(key, std::move(f)).first->second;
}

const FontMetrics& FontCache::metrics(int px, bool bold) { return face(px, bold).metrics; }

// A character without usable glyph metrics takes half the pixel size, 12 at 24 px, so it still
// occupies space. Either result is cached.
float FontCache::advance(uint32_t cp, int px, bool bold) {
  Face& f = face(px, bold);
  auto it = f.advances.find(cp);
  if (it != f.advances.end()) return it->second;
  int adv = 0;
  float a = 0;
  if (f.font && TTF_GlyphMetrics32(f.font, cp, nullptr, nullptr, nullptr, nullptr, &adv) == 0)
    a = float(adv);
  else
    a = float(px) * 0.5f;
  f.advances.emplace(cp, a);
  return a;
}

float FontCache::kerning(uint32_t prev, uint32_t cp, int px, bool bold) {
  Face& f = face(px, bold);
  // A prev of 0 means there is no previous character, as at the start of a line.
  if (!f.font || !prev) return 0;
  return float(TTF_GetFontKerningSizeGlyphs32(f.font, prev, cp));
}

const Glyph& FontCache::glyph(uint32_t cp, int px, bool bold) {
  Face& f = face(px, bold);
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  Glyph g;
  // Set before any drawing is tried, so blanks and failed glyphs still move the pen.
  g.advance = advance(cp, px, bold);
  SDL_Surface* surf = nullptr;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (f.font && cp != ' ' && cp != '\t' && TTF_GlyphMetrics32(f.font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0)
    surf = TTF_RenderGlyph32_Blended(f.font, cp, SDL_Color{255, 255, 255, 255});
  if (surf) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    // A bitmap must be smaller than a page both ways to leave room for its one-pixel gap. A larger
    // one is not uploaded, and its glyph keeps size 0 and page 0.
    if (argb && argb->w > 0 && argb->h > 0 && argb->w < kPageSize && argb->h < kPageSize) {
      int w = argb->w, h = argb->h;
      // Glyphs fill a page left to right in shelves. With shelfX at 1000, a 30-pixel glyph needs
      // 1031 of 1024 columns and starts the next shelf.
      if (pages_.empty() || pages_.back().shelfX + w + 1 > kPageSize) {
        if (!pages_.empty()) {  // next shelf
          Page& p = pages_.back();
          // The closed shelf is as tall as its tallest glyph, plus one empty row so linear
          // filtering does not pick up the neighbours below.
          p.shelfY += p.shelfH + 1;
          p.shelfX = 0;
          p.shelfH = 0;
        }
      }
      // Tested after the shelf move, since a new shelf may start too low for this glyph. Only the
      // last page is ever filled, so space left on earlier ones stays unused.
      if (pages_.empty() || pages_.back().shelfY + h + 1 > kPageSize) {
        Page p;
        glGenTextures(1, &p.tex);
        glBindTexture(GL_TEXTURE_2D, p.tex);
        // Cleared explicitly because the gaps between glyphs are sampled by the filter and must
        // read as no coverage.
        std::vector<uint8_t> zero(size_t(kPageSize) * kPageSize, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pages_.push_back(p);
      }
      Page& p = pages_.back();
      std::vector<uint8_t> cover(size_t(w) * size_t(h));
      SDL_LockSurface(argb);
      for (int y = 0; y < h; ++y) {
        // Rows are found through pitch, as a surface may pad them. Reading whole 32-bit pixels
        // puts alpha in the top byte on either byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) cover[size_t(y) * size_t(w) + size_t(x)] = uint8_t(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
      glBindTexture(GL_TEXTURE_2D, p.tex);
      // Rows in cover are packed tightly. With GL's default alignment of 4, a 5-pixel-wide glyph
      // would be read as if its rows were 8 bytes apart.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, p.shelfX, p.shelfY, w, h, GL_RED, GL_UNSIGNED_BYTE, cover.data());
      g.width = w;
      g.height = h;
      g.page = p.tex;
      // SDL_ttf lays a lone glyph out like a one-letter line: shifted right when it reaches left
      // of the pen, shifted down when it rises above the ascent.
      g.offsetX = float(std::min(0, minx));
      // With an ascent of 20 and maxy of 22 the bitmap moves up by 2; a glyph within the ascent
      // stays at 0.
      g.offsetY = -float(std::max(0, maxy - TTF_FontAscent(f.font)));
      g.uv0 = Vec2(float(p.shelfX) / kPageSize, float(p.shelfY) / kPageSize);
      g.uv1 = Vec2(float(p.shelfX + w) / kPageSize, float(p.shelfY + h) / kPageSize);
      p.shelfX += w + 1;
      p.shelfH = std::max(p.shelfH, h);
    }
    if (argb) SDL_FreeSurface(argb);
  }
  // Stored even when nothing was drawn, so a blank or failed glyph is not rasterised again on each
  // request.
  return f.glyphs.emplace(cp, g).first->second;
}

float FontCache::lineWidth(const std::vector<uint32_t>& cps, int px, bool bold) {
  float w = 0;
  uint32_t prev = 0;
  for (uint32_t cp : cps) {
    w += kerning(prev, cp, px, bold) + advance(cp, px, bold);
    prev = cp;
  }
  return w;
}

namespace {

// Splits text into lines at newlines and, when maxWidth > 0, at spaces so that no line is wider
// than maxWidth (a word wider than that is split by letters). Spaces that start a wrapped line
// or end any line are dropped.
template <class T, class CodeOf, class WidthOf>
std::vector<std::vector<T>> breakLines(const std::vector<T>& text, float maxWidth, CodeOf code, WidthOf width) {
  std::vector<std::vector<T>> out;
  auto push = [&](std::vector<T> line) {
    while (!line.empty() && code(line.back()) == ' ') line.pop_back();
    out.push_back(std::move(line));
  };
  // The small slack keeps rounding in the summed widths from breaking a line that fits exactly.
  auto fits = [&](const std::vector<T>& l) { return width(l) <= maxWidth + 0.01f; };
  auto paragraph = [&](const std::vector<T>& para) {
    // Without a width limit the leading spaces of a paragraph survive; the wrapping path below
    // drops them.
    if (maxWidth <= 0) {
      push(para);
      return;
    }
    std::vector<T> line;
    size_t i = 0;
    while (i < para.size()) {
      size_t wordStart = i;
      while (wordStart < para.size() && code(para[wordStart]) == ' ') ++wordStart;
      size_t wordEnd = wordStart;
      while (wordEnd < para.size() && code(para[wordEnd]) != ' ') ++wordEnd;
      std::vector<T> candidate = line;
      // On an empty line the word is added alone; otherwise the spaces before it come along and
      // count towards the width.
      candidate.insert(candidate.end(), para.begin() + long(line.empty() ? wordStart : i), para.begin() + long(wordEnd));
      // An empty line accepts even a word that is too wide, leaving the loop below to cut it.
      if (fits(candidate) || line.empty()) {
        line = std::move(candidate);
      } else {
        push(line);
        line.assign(para.begin() + long(wordStart), para.begin() + long(wordEnd));
      }
      while (line.size() > 1 && !fits(line)) {
        // Starting at one character guarantees progress even if that character alone is too wide.
        // With 10-pixel letters and a limit of 25, "abcde" becomes "ab", "cd" and "e".
        size_t k = 1;
        while (k < line.size() && fits(std::vector<T>(line.begin(), line.begin() + long(k + 1)))) ++k;
        push(std::vector<T>(line.begin(), line.begin() + long(k)));
        line.erase(line.begin(), line.begin() + long(k));
      }
      i = wordEnd;
    }
    push(line);
  };
  if (text.empty()) return out;
  std::vector<T> para;
  for (const T& t : text) {
    uint32_t c = code(t);
    // Makes CRLF text break the same way as LF text.
    if (c == '\r') continue;
    if (c == '\n') {
      paragraph(para);
      para.clear();
      continue;
    }
    para.push_back(t);
  }
  paragraph(para);  // also the empty line after a final newline
  return out;
}

}  // namespace

TextLayout FontCache::layout(std::string_view text, int px, bool bold, float maxWidth, float lineSpacing) {
  TextLayout out;
  out.pixelSize = px;
  out.bold = bold;
  const FontMetrics& m = metrics(px, bold);
  out.lineAdvance = m.lineSkip * lineSpacing;
  std::vector<uint32_t> cps = decodeUtf8(text);
  for (auto& c : cps)
    if (c == '\t') c = ' ';
  auto lines = breakLines(
      cps, maxWidth, [](uint32_t c) { return c; },
      [&](const std::vector<uint32_t>& l) { return lineWidth(l, px, bold); });
  for (auto& l : lines) {
    TextLine line;
    // Measured again because breakLines has removed trailing spaces, and before the characters are
    // moved away.
    line.width = lineWidth(l, px, bold);
    line.codepoints = std::move(l);
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
  }
  // The last line adds its own height instead of a full advance: three lines with advance 30 and
  // height 28 give 2 * 30 + 28 = 88.
  out.height = out.lines.empty() ? 0 : float(out.lines.size() - 1) * out.lineAdvance + m.height;
  return out;
}

// ---- markup ----

namespace {

std::optional<Color> parseColor(std::string_view v) {
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    std::string hex(v.substr(1));
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (char c : hex)
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Cannot throw: the string holds only hex digits, and eight of them fit in 32 bits.
    unsigned long n = std::stoul(hex, nullptr, 16);
    if (hex.size() == 6) return Color::hex(unsigned(n));
    // For #ff000080 the shift leaves ff0000 as the colour, and the low byte 0x80 gives an alpha of
    // 128 / 255, about 0.5.
    Color c = Color::hex(unsigned(n >> 8));
    c.a = float(n & 0xff) / 255.f;
    return c;
  }
  static const std::pair<const char*, Color> kNames[] = {
      {"white", Color::rgb(1, 1, 1)},   {"black", Color::rgb(0, 0, 0)},     {"red", Color::rgb(1, 0, 0)},
      {"green", Color::rgb(0, 0.5f, 0)}, {"blue", Color::rgb(0, 0, 1)},     {"yellow", Color::rgb(1, 0.92f, 0.016f)},
      {"orange", Color::rgb(1, 0.65f, 0)}, {"grey", Color::rgb(0.5f, 0.5f, 0.5f)}, {"gray", Color::rgb(0.5f, 0.5f, 0.5f)}};
  for (auto& [name, c] : kNames)
    if (v == name) return c;
  return std::nullopt;
}

}  // namespace

RichText parseMarkup(std::string_view text, const RichStyle& base, float sizeScale) {
  RichText out;
  // Index 0 has to be the base style even if no character uses it, because layoutRich reads its
  // size for empty lines.
  out.styles.push_back(base);
  std::vector<RichStyle> stack = {base};
  // Gives the index of the innermost style, reusing an equal entry, so text that returns to an
  // earlier look adds nothing to the table. Indices are 16 bits wide.
  auto current = [&]() -> uint16_t {
    const RichStyle& s = stack.back();
    for (size_t i = 0; i < out.styles.size(); ++i)
      if (out.styles[i] == s) return uint16_t(i);
    out.styles.push_back(s);
    return uint16_t(out.styles.size() - 1);
  };
  auto addText = [&](std::string_view t) {
    uint16_t st = current();
    for (uint32_t cp : decodeUtf8(t)) out.chars.push_back({cp == '\t' ? uint32_t(' ') : cp, st});
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      addText(text.substr(i));
      break;
    }
    addText(text.substr(i, lt - i));
    size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) {
      addText(text.substr(lt));
      break;
    }
    std::string_view tag = text.substr(lt + 1, gt - lt - 1);
    bool known = true;
    // Starts from the enclosing style, so nested tags add up: <b><i> gives bold italic.
    RichStyle next = stack.back();
    if (tag == "b") {
      next.bold = true;
    } else if (tag == "i") {
      next.italic = true;
    } else if (tag.rfind("color=", 0) == 0) {
      auto c = parseColor(tag.substr(6));
      if (c) {
        next.color = *c;
        // Scaling by the base alpha lets faded text keep its fade: a half-transparent base and a
        // tag alpha of 0.5 give 0.25.
        next.color.a *= base.color.a;
      } else {
        known = false;
      }
    } else if (tag.rfind("size=", 0) == 0) {
      std::string n(tag.substr(5));
      char* end = nullptr;
      double v = std::strtod(n.c_str(), &end);
      // The whole value must be a positive number, so "12px" and an empty size are shown as text.
      // With a sizeScale of 24, size=1.5 gives 36 pixels.
      if (end && *end == '\0' && v > 0)
        next.px = std::max(1, int(std::lround(v * sizeScale)));
      else
        known = false;
    } else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
      // A closing tag undoes the newest open style whatever its own name, so tags need to nest
      // properly. The base entry is never popped, which keeps stack.back() valid; a surplus
      // closing tag just vanishes from the text.
      if (stack.size() > 1) stack.pop_back();
      i = gt + 1;
      continue;
    } else {
      known = false;
    }
    if (!known) {  // not markup: shown as it is
      addText(text.substr(lt, gt - lt + 1));
    } else {
      stack.push_back(next);
    }
    i = gt + 1;
  }
  return out;
}

// Text is decoded and encoded again, so tabs come back as spaces and malformed bytes as an encoded
// U+FFFD.
std::string stripMarkup(std::string_view text) {
  RichText r = parseMarkup(text, {}, 1);
  std::string out;
  for (const RichChar& c : r.chars) {
    uint32_t cp = c.cp;
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

float FontCache::richWidth(const std::vector<RichChar>& chars, const std::vector<RichStyle>& styles) {
  float w = 0;
  const RichChar* prev = nullptr;
  for (const RichChar& c : chars) {
    const RichStyle& s = styles[c.style];
    // Kerning pairs belong to one face, so a style change drops them, even when just the colour
    // differs.
    if (prev && prev->style == c.style) w += kerning(prev->cp, c.cp, s.px, s.bold);
    w += advance(c.cp, s.px, s.bold);
    prev = &c;
  }
  return w;
}

RichLayout FontCache::layoutRich(const RichText& text, float maxWidth, float lineSpacing) {
  RichLayout out;
  auto lines = breakLines(
      text.chars, maxWidth, [](const RichChar& c) { return c.cp; },
      [&](const std::vector<RichChar>& l) { return richWidth(l, text.styles); });
  // Needs at least one style, which parseMarkup always supplies.
  const RichStyle& base = text.styles.front();
  float y = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    RichLine line;
    line.chars = std::move(lines[i]);
    line.width = richWidth(line.chars, text.styles);
    // A line is as tall as its largest letters; an empty one as the base size.
    const FontMetrics& bm = metrics(base.px, base.bold);
    line.ascent = bm.ascent;
    // The stored descent is negative below the baseline; it is negated here so it can be compared
    // and added as a height.
    float descent = -bm.descent, skip = bm.lineSkip;
    if (!line.chars.empty()) {
      // Clears the base figures so that a line made only of small letters can be shorter than the
      // base size.
      line.ascent = 0;
      descent = 0;
      skip = 0;
      for (const RichChar& c : line.chars) {
        const RichStyle& s = text.styles[c.style];
        const FontMetrics& m = metrics(s.px, s.bold);
        line.ascent = std::max(line.ascent, m.ascent);
        descent = std::max(descent, -m.descent);
        skip = std::max(skip, m.lineSkip);
      }
    }
    line.top = y;
    line.height = line.ascent + descent;
    out.width = std::max(out.width, line.width);
    out.height = y + line.height;
    // The step down comes from this line's tallest skip and is not part of the total height. Two
    // lines with ascent 20, descent 5 and skip 30 have tops 0 and 30 and a height of 55.
    y += skip * lineSpacing;
    out.lines.push_back(std::move(line));
  }
  return out;
}

}  // namespace ct
