/*
 * Opens fonts through SDL_ttf and draws UTF-8 text into white textures with an alpha edge. Open
 * shares one Font per file and size and keeps the file's bytes in memory for it. Render first asks
 * Runs whether this font has every glyph. If not, a short single line is put together from pieces
 * in two fonts by RenderRuns, while other text gets "?" marks and goes to RenderPlain. RenderPlain
 * lets SDL_ttf wrap text up to kDirectWrapBytes and hands longer text to RenderLong, which draws
 * the lines BreakLines finds.
 */
#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>

namespace rb {

namespace {
// Starts SDL_ttf when the first font is opened. Open calls it under its lock, so two threads
// opening fonts cannot both see a count of zero and start it twice.
void EnsureTtf() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw std::runtime_error(std::string("cannot start the font renderer: ") + TTF_GetError());
}
}  // namespace

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int pixelSize) {
  static std::mutex lock;
  // Weak pointers: the cache finds a font while somebody holds it but does not keep it open. An
  // expired entry stays in the map until the same key is opened again and replaces it.
  static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> open;
  std::lock_guard guard(lock);
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_pair(file.string(), pixelSize);
  if (auto it = open.find(key); it != open.end())
    if (auto f = it->second.lock()) return f;
  EnsureTtf();
  // Every size of a font is opened from the same bytes, read once: texts open and close their
  // fonts all the time, and a game has a handful of font files.
  static std::map<std::string, std::shared_ptr<const std::vector<char>>> files;
  // An empty result counts as not read, so a file that was missing at one call is tried again at
  // the next. Bytes once read stay for the life of the process.
  auto bytes = files[key.first];
  if (!bytes || bytes->empty()) {
    std::ifstream in(file, std::ios::binary);
    auto read = std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) read->clear();
    bytes = read;
    files[key.first] = bytes;
  }
  // SDL_RWFromConstMem does not copy, and SDL_ttf goes on reading glyphs from this memory after
  // opening. The bytes must therefore live as long as the font, which bytes_ sees to below.
  SDL_RWops* rw = bytes->empty() ? nullptr : SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  // The 1 passes ownership of rw to SDL_ttf, which closes it even when opening fails, so no path
  // here frees it.
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) {
    std::string why = bytes->empty() ? "the file cannot be read" : TTF_GetError();
    throw std::runtime_error("cannot open the font " + file.string() + ": " + why);
  }
  auto font = std::make_shared<Font>(f, file, pixelSize);
  font->bytes_ = std::move(bytes);
  open[key] = font;
  return font;
}

Font::Font(_TTF_Font* font, std::filesystem::path file, int size) : font_(font), file_(std::move(file)), size_(size) {}

// TTF_CloseFont must not run after the library has been shut down, as can happen to a font
// released late at exit. bytes_ is destroyed after this body, so the memory is still there while
// the font closes.
Font::~Font() {
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::LineHeight() const { return TTF_FontLineSkip(font_); }

namespace {

std::filesystem::path& FallbackPath() {
  static std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  return path;
}

// The code points of UTF-8 text; a broken sequence gives U+FFFD.
std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the sequence length: 110 two bytes, 1110 three, 11110
    // four. Zero marks a byte that cannot start a sequence. For example C3 A9 has n = 2, starts
    // with cp = 3, and becomes (3 << 6) | 0x29 = 0xE9.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The reverse of Decode: six bits go in each trailing byte and the rest in the first. For example
// U+20AC gives 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, which is E2 82 AC.
void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A line break counts as provided because it is never drawn as a glyph. Otherwise a text of
// several lines would look as if it lacked a character and be sent the fallback way.
bool Provides(_TTF_Font* font, char32_t cp) { return cp == '\n' || TTF_GlyphIsProvided32(font, cp) != 0; }

// SDL_ttf's own wrapping measures the text again for every break it tries, so its cost grows
// with the square of the length; short texts (every text of the game's interface) use it as it
// is, longer ones are broken into lines here in one pass and drawn line by line.
constexpr std::size_t kDirectWrapBytes = 2048;
// No picture is made larger than this on either side; text beyond it is cut.
constexpr int kMaxPicturePixels = 8192;

// The next code point of UTF-8 text at `i` (advancing `i`); U+FFFD for a broken sequence.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // For a sequence of several bytes the last one, i + extra, must lie inside the text. For a
  // single byte the added 1 makes the test false, so plain ASCII passes on.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? c : 0xFFFD;
  }
  // The shift gives the mask for the first byte's payload: 0x1F, 0x0F and 0x07 for one, two and
  // three trailing bytes.
  char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      // Only the first byte is skipped, so the byte that broke the sequence is read again as a
      // possible start of its own.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

void Font::SetFallbackFile(std::filesystem::path file) { FallbackPath() = std::move(file); }
std::filesystem::path Font::FallbackFile() { return FallbackPath(); }

std::shared_ptr<Font> Font::Fallback() const {
  // A font opened from the fallback file has nothing further to fall back to. Callers take null as
  // "no second font", the same as when opening it fails.
  if (file_ == FallbackPath()) return nullptr;
  try {
    return Open(FallbackPath(), size_);
  } catch (const std::exception&) {
    return nullptr;  // no fallback font: "?" stands in
  }
}

Font::GlyphSource Font::SourceOf(char32_t cp) const {
  if (Provides(font_, cp)) return GlyphSource::Font;
  auto fallback = Fallback();
  if (fallback && Provides(fallback->font_, cp)) return GlyphSource::Fallback;
  return GlyphSource::Replacement;
}

std::vector<Font::Run> Font::Runs(const std::string& utf8) const {
  std::vector<char32_t> cps = Decode(utf8);
  bool all = true;
  for (char32_t cp : cps) all = all && Provides(font_, cp);
  // Empty means "draw the text as it is with this font", which also holds for an empty text. The
  // fallback font is opened only past this point, so ordinary text never pays for it.
  if (all) return {};
  std::shared_ptr<const Font> keep = Fallback();
  const Font* fallback = keep.get();
  std::vector<Run> runs;
  for (char32_t cp : cps) {
    const Font* f = this;
    if (!Provides(font_, cp)) {
      if (fallback && Provides(fallback->font_, cp)) {
        f = fallback;
      } else if (fallback && Provides(fallback->font_, 0xFFFD)) {
        f = fallback;
        cp = 0xFFFD;
      } else {
        cp = '?';
      }
    }
    // Neighbouring code points of one font share a run: if only the middle letter of three is
    // missing here, there are three runs. Each fallback run holds the font, because Open's cache
    // alone would let it close when this function returns.
    if (runs.empty() || runs.back().font != f) runs.push_back({f, "", f == this ? nullptr : keep});
    Encode(cp, runs.back().utf8);
  }
  return runs;
}

int Font::MeasureWidth(const std::string& utf8) const {
  if (utf8.empty()) return 0;
  std::vector<Run> runs = Runs(utf8);
  // No runs means this font has every glyph, so the whole text is measured as one run. It needs no
  // hold, since this object outlives the call.
  if (runs.empty()) runs.push_back({this, utf8, nullptr});
  int total = 0;
  for (const Run& run : runs) {
    int w = 0, h = 0;
    TTF_SizeUTF8(run.font->font_, run.utf8.c_str(), &w, &h);
    total += w;
  }
  return total;
}

std::shared_ptr<Texture> Font::Render(const std::string& utf8, int wrapWidth, TextAlign align) const {
  if (utf8.empty()) return Texture::Create(0, 0, "text");
  if (std::vector<Run> runs = Runs(utf8); !runs.empty()) {
    // The width is measured last, and only when there is a wrap limit, because it cuts the text
    // into runs again.
    bool oneLine = utf8.size() <= kDirectWrapBytes && utf8.find('\n') == std::string::npos &&
                   (wrapWidth <= 0 || MeasureWidth(utf8) <= wrapWidth);
    if (oneLine) return RenderRuns(runs);
    // Several lines: the wrapping belongs to one font, so what it lacks becomes "?".
    std::string plain;
    for (const Run& run : runs) {
      if (run.font == this) {
        plain += run.utf8;
      } else {
        for (std::size_t n = Decode(run.utf8).size(); n > 0; --n) plain += '?';
      }
    }
    return RenderPlain(plain, wrapWidth, align);
  }
  return RenderPlain(utf8, wrapWidth, align);
}

// One line made of runs in different fonts, on a common baseline.
std::shared_ptr<Texture> Font::RenderRuns(const std::vector<Run>& runs) const {
  SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> pieces;
  int width = 0, ascent = 0, descent = 0;
  for (const Run& run : runs) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(run.font->font_, run.utf8.c_str(), white);
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    // A piece that failed is kept as null so that pieces[i] still belongs to runs[i].
    pieces.push_back(rgba);
    if (!rgba) continue;
    width += rgba->w;
    ascent = std::max(ascent, TTF_FontAscent(run.font->font_));
    // The part of the picture below its own baseline. With ascents 20 and 24 and heights 26 and
    // 30, ascent is 24 and descent 6. The texture is then 30 rows high and the first piece starts
    // at row 4.
    descent = std::max(descent, rgba->h - TTF_FontAscent(run.font->font_));
  }
  auto t = Texture::Create(width, ascent + descent, "text");
  // Pieces of different heights leave rows above or below them unwritten, and those must be
  // transparent.
  std::memset(t->MutablePixels(), 0, static_cast<std::size_t>(width) * (ascent + descent) * 4);
  int x = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SDL_Surface* p = pieces[i];
    if (!p) continue;
    int top = ascent - TTF_FontAscent(runs[i].font->font_);
    SDL_LockSurface(p);
    for (int y = 0; y < p->h && top + y < ascent + descent; ++y) {
      if (top + y < 0) continue;
      std::memcpy(t->MutablePixels() + (static_cast<std::size_t>(top + y) * width + x) * 4,
                  static_cast<const std::uint8_t*>(p->pixels) + static_cast<std::ptrdiff_t>(y) * p->pitch,
                  static_cast<std::size_t>(p->w) * 4);
    }
    SDL_UnlockSurface(p);
    x += p->w;
    SDL_FreeSurface(p);
  }
  t->MarkChanged();
  return t;
}

std::vector<std::string> Font::BreakLines(const std::string& utf8, int wrapWidth) const {
  // Without wrapping, the limit is still the largest picture side, so a single endless line stops
  // there.
  const int limit = wrapWidth > 0 ? std::min(wrapWidth, kMaxPicturePixels) : kMaxPicturePixels;
  // As many lines as fit in the picture's height: at a line height of 28, 8192 / 28 gives 292. The
  // scan stops at that count, however long the text is.
  const int maxLines = std::max(1, kMaxPicturePixels / std::max(1, LineHeight()));
  std::vector<std::string> lines;
  std::map<char32_t, int> advances;
  // Asks SDL_ttf once for each distinct code point, which keeps the pass cheap on long text. A
  // glyph without metrics counts as width 0.
  auto advance = [&](char32_t cp) {
    auto [it, fresh] = advances.try_emplace(cp, 0);
    if (fresh) {
      int a = 0;
      if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &a) == 0)
        it->second = a;
    }
    return it->second;
  };
  std::size_t lineStart = 0, breakAt = std::string::npos, afterBreak = 0;
  int width = 0, widthAtBreak = 0;
  char32_t previous = 0;
  // Ends a line at byte `end` and starts the next at `next`, so a space or "\n" between the two is
  // dropped. The width is left to the caller, because a word carried over already takes up room.
  auto endLine = [&](std::size_t end, std::size_t next) {
    lines.push_back(utf8.substr(lineStart, end - lineStart));
    lineStart = next;
    breakAt = std::string::npos;
    previous = 0;
  };
  std::size_t i = 0;
  while (i < utf8.size() && lines.size() < static_cast<std::size_t>(maxLines)) {
    const std::size_t at = i;
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp == '\n') {
      endLine(at, i);
      width = 0;
      continue;
    }
    int step = advance(cp) + (previous ? TTF_GetFontKerningSizeGlyphs32(font_, previous, cp) : 0);
    if (cp == ' ') {
      breakAt = at;
      afterBreak = i;
      widthAtBreak = width + step;
    }
    // A space may hang over the limit, since it becomes the break itself. The test on lineStart
    // keeps at least one character on a line, so a glyph wider than the limit does not produce an
    // empty line.
    if (width + step > limit && at > lineStart && cp != ' ') {
      if (breakAt != std::string::npos && wrapWidth > 0) {
        // The word moves to the next line; what of it is on this line already goes with it.
        const int carried = width - widthAtBreak;
        endLine(breakAt, afterBreak);
        width = carried;
      } else if (wrapWidth > 0) {
        endLine(at, at);  // a word longer than the line is cut
        width = 0;
      } else {
        // One line and no wrapping: the rest does not fit in any picture.
        lines.push_back(utf8.substr(lineStart, at - lineStart));
        return lines;
      }
      step = advance(cp);
    }
    width += step;
    previous = cp;
  }
  // Adds what follows the last break, so a text ending in "\n" gets a final empty line. When the
  // line count is used up, the rest is dropped.
  if (lines.size() < static_cast<std::size_t>(maxLines)) lines.push_back(utf8.substr(lineStart));
  return lines;
}

// A long text, line by line: the lines are found in one pass, each drawn on its own.
std::shared_ptr<Texture> Font::RenderLong(const std::string& utf8, int wrapWidth, TextAlign align) const {
  SDL_Color white{255, 255, 255, 255};
  std::vector<std::string> lines = BreakLines(utf8, wrapWidth);
  std::vector<SDL_Surface*> pictures;
  int width = 0;
  for (const std::string& line : lines) {
    SDL_Surface* p = nullptr;
    if (!line.empty()) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(font_, line.c_str(), white);
      p = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      if (s) SDL_FreeSurface(s);
    }
    if (p) width = std::max(width, std::min(p->w, kMaxPicturePixels));
    // A blank line adds null, which keeps its place in the list and so its height in the picture.
    pictures.push_back(p);
  }
  const int skip = std::max(1, LineHeight());
  // The last line takes the full font height, the others one skip each: three lines with skip 28
  // and font height 30 need 84 + 30 - 28 = 86 rows.
  const int height = std::min(kMaxPicturePixels, skip * static_cast<int>(lines.size()) + TTF_FontHeight(font_) - skip);
  if (width <= 0 || height <= 0) {
    for (SDL_Surface* p : pictures) SDL_FreeSurface(p);
    return Texture::Create(0, 0, "text");
  }
  auto t = Texture::Create(width, height, "text");
  std::uint8_t* out = t->MutablePixels();
  std::memset(out, 0, static_cast<std::size_t>(width) * height * 4);
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    SDL_Surface* p = pictures[n];
    if (!p) continue;
    const int w = std::min(p->w, width);
    // Aligned against the widest line, not wrapWidth: a line of 200 in a width of 300 starts at 50
    // when centred and at 100 when right-aligned.
    const int x0 = align == TextAlign::Center ? (width - w) / 2 : align == TextAlign::Right ? width - w : 0;
    const int y0 = static_cast<int>(n) * skip;
    SDL_LockSurface(p);
    for (int y = 0; y < p->h && y0 + y < height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(p->pixels) + static_cast<std::ptrdiff_t>(y) * p->pitch;
      std::uint8_t* dst = out + (static_cast<std::size_t>(y0 + y) * width + x0) * 4;
      // RGBA32 puts alpha in the fourth byte. Where two lines share a row the stronger pixel
      // stays, so the empty top of one line does not wipe out the tails of the line above.
      for (int x = 0; x < w; ++x)
        if (row[x * 4 + 3] > dst[x * 4 + 3]) std::memcpy(dst + x * 4, row + x * 4, 4);  // lines may overlap a little
    }
    SDL_UnlockSurface(p);
    SDL_FreeSurface(p);
  }
  t->MarkChanged();
  return t;
}

std::shared_ptr<Texture> Font::RenderPlain(const std::string& utf8, int wrapWidth, TextAlign align) const {
  if (utf8.size() > kDirectWrapBytes) return RenderLong(utf8, wrapWidth, align);
  // The alignment is a setting of the TTF_Font, which everyone holding this Font shares, so it is
  // set before each drawing.
  TTF_SetFontWrappedAlign(font_, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                 : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, utf8.c_str(), white, wrapWidth > 0 ? wrapWidth : 0);
  if (!s) return Texture::Create(0, 0, "text");
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return Texture::Create(0, 0, "text");
  auto t = Texture::Create(rgba->w, rgba->h, "text");
  SDL_LockSurface(rgba);
  // Copied row by row because a surface row may be padded to `pitch` bytes, while the texture's
  // rows follow each other without gaps.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(t->MutablePixels() + static_cast<std::size_t>(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  t->MarkChanged();
  return t;
}

}  // namespace rb
