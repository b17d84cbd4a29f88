#include "engine/media/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/media/MediaAssets.h"

// The TrueType rasterizer is compiled into this file only.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::fonts {

namespace {

// Glyph pens are placed on a quarter of a pixel: enough for even spacing, few
// enough positions for the glyph pictures to be reused.
constexpr int kSubpixelSteps = 4;
constexpr char32_t kReplacement = 0xFFFD;

std::uint32_t ReadU32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The rasterizer trusts the tables it is pointed at, so the table directory is
// checked against the file size first: a truncated or foreign file is refused
// instead of read past its end.
bool TablesInside(const unsigned char* data, std::size_t size) {
  if (size < 12) return false;
  const std::uint32_t tag = ReadU32(data);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const std::size_t tables = ReadU16(data + 4);
  if (tables == 0 || 12 + tables * 16 > size) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const unsigned char* rec = data + 12 + i * 16;
    const std::uint64_t offset = ReadU32(rec + 8), length = ReadU32(rec + 12);
    if (offset + length > size) return false;
  }
  return true;
}

// One font file, mapped read-only once and never unmapped: glyphs are read
// straight from it and only the pages touched are loaded.
struct FontFile {
  stbtt_fontinfo info{};
  int ascender = 0, descender = 0, lineGap = 0;  // font units
  std::unordered_map<char32_t, int> glyphOf;

  int Glyph(char32_t cp) {
    auto [it, added] = glyphOf.try_emplace(cp, 0);
    if (added) it->second = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    return it->second;
  }
};

FontFile& OpenFile(const std::string& path) {
  static auto* files = new std::map<std::string, std::unique_ptr<FontFile>>();
  if (auto it = files->find(path); it != files->end()) return *it->second;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open font " + path + ": " + std::strerror(errno));
  struct stat st {};
  void* p = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);
  if (p == MAP_FAILED) throw std::runtime_error("cannot open font " + path + ": cannot read the file");
  const auto* data = static_cast<const unsigned char*>(p);
  const auto size = static_cast<std::size_t>(st.st_size);
  auto file = std::make_unique<FontFile>();
  if (!TablesInside(data, size) || !stbtt_InitFont(&file->info, data, 0)) {
    ::munmap(p, size);
    throw std::runtime_error("cannot open font " + path + ": not a TrueType font");
  }
  stbtt_GetFontVMetrics(&file->info, &file->ascender, &file->descender, &file->lineGap);
  return *files->emplace(path, std::move(file)).first->second;
}

struct GlyphPicture {
  int x0 = 0, y0 = 0, w = 0, h = 0;  // box from the pen (x: whole pixel under it; y: baseline)
  std::vector<unsigned char> coverage;
};

// One font file at one pixel size, with the glyph pictures made so far.
struct Face {
  FontFile* file = nullptr;
  float scale = 0;
  int ascent = 0;    // baseline below the top of a line, pixels
  int height = 0;    // ascender to descender, pixels
  int lineSkip = 0;  // top of one line to the top of the next, pixels
  std::unordered_map<int, float> advance;
  std::unordered_map<std::uint64_t, GlyphPicture> pictures;

  float Advance(int glyph) {
    auto [it, added] = advance.try_emplace(glyph, 0.0f);
    if (added) {
      int adv = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(&file->info, glyph, &adv, &lsb);
      it->second = static_cast<float>(adv) * scale;
    }
    return it->second;
  }

  float Kern(int left, int right) const {
    if (left < 0) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&file->info, left, right)) * scale;
  }

  const GlyphPicture& Picture(int glyph, int step) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph)) << 8) | static_cast<std::uint32_t>(step);
    auto [it, added] = pictures.try_emplace(key);
    if (added) {
      GlyphPicture& g = it->second;
      const float shift = static_cast<float>(step) / kSubpixelSteps;
      int x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBoxSubpixel(&file->info, glyph, scale, scale, shift, 0.0f, &g.x0, &g.y0, &x1, &y1);
      g.w = std::max(0, x1 - g.x0);
      g.h = std::max(0, y1 - g.y0);
      if (g.w > 0 && g.h > 0) {
        g.coverage.assign(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h), 0);
        stbtt_MakeGlyphBitmapSubpixel(&file->info, g.coverage.data(), g.w, g.h, g.w, scale, scale, shift, 0.0f, glyph);
      }
    }
    return it->second;
  }
};

// Never destroyed: faces stay reachable until the process ends.
// Larger sizes are drawn at this one: a glyph's picture (and the sums over its
// rows) stay within a few megabytes and far from overflowing an int.
constexpr int kLargestPixelSize = 2048;

Face& FaceFor(const std::string& name, int size) {
  if (size <= 0) throw std::invalid_argument("font size must be positive");
  size = std::min(size, kLargestPixelSize);
  static auto* faces = new std::map<std::pair<std::string, int>, Face>();
  auto key = std::make_pair(name, size);
  if (auto it = faces->find(key); it != faces->end()) return it->second;
  auto path = MediaAssets::Find("fonts/" + name + ".ttf");
  if (!path) throw std::runtime_error("no font named \"" + name + "\" in " + MediaAssets::Root() + "/fonts");
  FontFile& file = OpenFile(*path);
  Face face;
  face.file = &file;
  face.scale = stbtt_ScaleForMappingEmToPixels(&file.info, static_cast<float>(size));
  face.ascent = static_cast<int>(std::ceil(static_cast<float>(file.ascender) * face.scale));
  face.height = static_cast<int>(std::ceil(static_cast<float>(file.ascender - file.descender) * face.scale));
  face.lineSkip =
      static_cast<int>(std::ceil(static_cast<float>(file.ascender - file.descender + file.lineGap) * face.scale));
  face.height = std::max(face.height, 1);
  face.lineSkip = std::max(face.lineSkip, 1);
  return faces->emplace(std::move(key), std::move(face)).first->second;
}

// UTF-8 to code points; each byte that does not start a well-formed sequence
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short)
// becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int len = 0;
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    }
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char cc = s[i + static_cast<std::size_t>(k)];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += static_cast<std::size_t>(len);
    } else {
      out.push_back(kReplacement);
      ++i;
    }
  }
  return out;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

struct PlacedGlyph {
  int glyph = 0;
  float pen = 0;  // from the start of the line, on a quarter pixel
};

struct Line {
  std::vector<PlacedGlyph> glyphs;
  int inkLeft = 0;  // leftmost pixel drawn, when left of the pen start (<= 0)
  int width = 0;    // pixels from inkLeft to the further of the last pen and the ink
};

class Layout {
 public:
  explicit Layout(Face& face) : face_(face) {}

  // Places the code points [from, to) on one line.
  Line Place(const std::u32string& cps, std::size_t from, std::size_t to) {
    Pen pen(*this);
    for (std::size_t i = from; i < to; ++i) pen.Add(cps[i]);
    return pen.Finish();
  }

  // The end of the longest run from `from` (one code point at least) that is
  // no wider than `wrap` pixels, measured glyph by glyph.
  std::size_t FitEnd(const std::u32string& cps, std::size_t from, std::size_t to, int wrap) {
    Pen pen(*this);
    std::size_t end = from;
    for (; end < to; ++end) {
      pen.Add(cps[end]);
      if (end > from && pen.width() > wrap) break;
    }
    return end;
  }

  // The picture of a glyph at a pen already placed on a quarter pixel.
  const GlyphPicture& Picture(int glyph, float pen) {
    const int step = static_cast<int>(std::lround((pen - std::floor(pen)) * kSubpixelSteps));
    return face_.Picture(glyph, std::clamp(step, 0, kSubpixelSteps - 1));
  }

 private:
  // Glyphs set one after another, with kerning, and the width they take.
  class Pen {
   public:
    explicit Pen(Layout& layout) : layout_(layout), face_(layout.face_) {}
    void Add(char32_t cp) {
      const int g = face_.file->Glyph(cp);
      pen_ += face_.Kern(prev_, g);
      const float placed = std::round(pen_ * kSubpixelSteps) / kSubpixelSteps;
      const GlyphPicture& pic = layout_.Picture(g, placed);
      if (pic.w > 0) {
        const int left = static_cast<int>(std::floor(placed)) + pic.x0;
        line_.inkLeft = std::min(line_.inkLeft, left);
        right_ = std::max(right_, left + pic.w);
      }
      line_.glyphs.push_back({g, placed});
      pen_ += face_.Advance(g);
      prev_ = g;
    }
    int width() const { return std::max(right_, static_cast<int>(std::ceil(pen_))) - line_.inkLeft; }
    Line Finish() {
      line_.width = width();
      return std::move(line_);
    }

   private:
    Layout& layout_;
    Face& face_;
    Line line_;
    float pen_ = 0;
    int prev_ = -1, right_ = 0;
  };

  Face& face_;
};

// Splits one hard line [from, to) into lines no wider than wrap pixels: at the
// last space that keeps the line inside (the space itself is dropped), or
// inside a word that is wider than the whole line on its own.
void WrapLine(Layout& layout, const std::u32string& cps, std::size_t from, std::size_t to, int wrap,
              std::vector<std::pair<std::size_t, std::size_t>>& out) {
  while (from < to) {
    // Longest prefix that fits (at least one character).
    const std::size_t end = wrap > 0 ? layout.FitEnd(cps, from, to, wrap) : to;
    if (end == to) {
      out.emplace_back(from, to);
      return;
    }
    std::size_t cut = end, next = end;
    if (!IsSpace(cps[end])) {
      for (std::size_t k = end; k > from; --k) {
        if (IsSpace(cps[k - 1])) {
          cut = k - 1;
          next = k;
          break;
        }
      }
    }
    // Spaces at the break belong to neither line.
    std::size_t lineEnd = cut;
    while (lineEnd > from && IsSpace(cps[lineEnd - 1])) --lineEnd;
    if (lineEnd == from && cut == from) lineEnd = next = end;
    while (next < to && IsSpace(cps[next])) ++next;
    out.emplace_back(from, lineEnd);
    from = next;
  }
}

}  // namespace

Texture RenderText(const std::string& text, const std::string& fontName, int pixelSize, int wrapWidth, int lineAlign) {
  if (text.empty()) return {};
  Face& face = FaceFor(fontName, pixelSize);
  const std::u32string cps = DecodeUtf8(text);
  Layout layout(face);

  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t start = 0;;) {
    std::size_t nl = cps.find(U'\n', start);
    const std::size_t end = nl == std::u32string::npos ? cps.size() : nl;
    std::size_t stop = end;
    if (stop > start && cps[stop - 1] == U'\r') --stop;  // "\r\n" breaks once
    if (wrapWidth > 0) {
      const std::size_t before = ranges.size();
      WrapLine(layout, cps, start, stop, wrapWidth, ranges);
      if (ranges.size() == before) ranges.emplace_back(start, start);
    } else {
      ranges.emplace_back(start, stop);
    }
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }

  std::vector<Line> lines;
  lines.reserve(ranges.size());
  int widest = 0;
  for (const auto& [from, to] : ranges) {
    lines.push_back(layout.Place(cps, from, to));
    widest = std::max(widest, lines.back().width);
  }
  // A wrapped text is as wide as its wrap width, except one uncut line
  // aligned left, which keeps its own width (never more than the wrap width).
  int width = std::max(widest, 1);
  if (wrapWidth > 0) width = (lines.size() <= 1 && lineAlign == 0) ? std::min(wrapWidth, width) : wrapWidth;
  const int height = face.height + face.lineSkip * (static_cast<int>(lines.size()) - 1);

  // White everywhere, transparent until a glyph covers it: one row is filled
  // and copied to the others.
  Image img(width, height);
  std::uint8_t* px = img.data();
  const auto pitch = static_cast<std::size_t>(img.pitch());
  for (std::size_t i = 0; i < pitch; i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  for (std::size_t off = pitch; off < img.sizeBytes(); off += pitch) std::memcpy(px + off, px, pitch);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const int free = width - line.width;
    const int lineX = -line.inkLeft + (lineAlign == 1 ? free / 2 : lineAlign == 2 ? free : 0);
    const int baseline = static_cast<int>(li) * face.lineSkip + face.ascent;
    for (const PlacedGlyph& pg : line.glyphs) {
      const GlyphPicture& pic = layout.Picture(pg.glyph, pg.pen);
      const int gx = lineX + static_cast<int>(std::floor(pg.pen)) + pic.x0;
      const int gy = baseline + pic.y0;
      for (int y = std::max(0, -gy); y < pic.h && gy + y < height; ++y) {
        const unsigned char* src = pic.coverage.data() + static_cast<std::size_t>(y) * pic.w;
        std::uint8_t* row = px + static_cast<std::size_t>(gy + y) * pitch;
        for (int x = std::max(0, -gx); x < pic.w && gx + x < width; ++x) {
          std::uint8_t& a = row[static_cast<std::size_t>(gx + x) * 4 + 3];
          a = static_cast<std::uint8_t>(std::min(255, a + src[x]));
        }
      }
    }
  }
  return Textures::FromImage(std::move(img));
}

std::u32string MissingGlyphs(const std::string& text, const std::string& fontName) {
  std::u32string missing;
  if (text.empty()) return missing;
  FontFile& file = *FaceFor(fontName, 1).file;
  for (const char32_t cp : DecodeUtf8(text)) {
    if (cp < 0x20 || cp == 0x7F) continue;  // line breaks and tabs are layout, not glyphs
    if (file.Glyph(cp) == 0 && missing.find(cp) == std::u32string::npos) missing.push_back(cp);
  }
  return missing;
}

}  // namespace engine::fonts
