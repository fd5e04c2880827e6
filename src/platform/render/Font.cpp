#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace rb {

namespace {
void EnsureTtf() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw std::runtime_error(std::string("cannot start the font renderer: ") + TTF_GetError());
}
}  // namespace

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int pixelSize) {
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> open;
  std::lock_guard guard(lock);
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_pair(file.string(), pixelSize);
  if (auto it = open.find(key); it != open.end())
    if (auto f = it->second.lock()) return f;
  EnsureTtf();
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) throw std::runtime_error("cannot open the font " + file.string() + ": " + TTF_GetError());
  auto font = std::make_shared<Font>(f, file, pixelSize);
  open[key] = font;
  return font;
}

Font::Font(_TTF_Font* font, std::filesystem::path file, int size) : font_(font), file_(std::move(file)), size_(size) {}

Font::~Font() {
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::LineHeight() const { return TTF_FontLineSkip(font_); }

int Font::MeasureWidth(const std::string& utf8) const {
  int w = 0, h = 0;
  if (utf8.empty()) return 0;
  TTF_SizeUTF8(font_, utf8.c_str(), &w, &h);
  return w;
}

namespace {

// SDL_ttf's own wrapping measures the text again for every break it tries, so its cost grows
// with the square of the length; short texts (every text of the game's interface) use it as it
// is, longer ones are broken into lines here in one pass and drawn line by line.
constexpr std::size_t kDirectWrapBytes = 2048;
// No picture is made larger than this on either side; text beyond it is cut.
constexpr int kMaxPicturePixels = 8192;

// The next code point of UTF-8 text at `i` (advancing `i`); U+FFFD for a bad byte.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? c : 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

SDL_Surface* ToRgba(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return rgba;
}

std::shared_ptr<Texture> FromSurface(SDL_Surface* rgba) {
  if (!rgba) return Texture::Create(0, 0, "text");
  auto t = Texture::Create(rgba->w, rgba->h, "text");
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(t->MutablePixels() + static_cast<std::size_t>(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  t->MarkChanged();
  return t;
}

}  // namespace

std::vector<std::string> Font::BreakLines(const std::string& utf8, int wrapWidth) const {
  const int limit = wrapWidth > 0 ? std::min(wrapWidth, kMaxPicturePixels) : kMaxPicturePixels;
  const int maxLines = std::max(1, kMaxPicturePixels / std::max(1, LineHeight()));
  std::vector<std::string> lines;
  std::map<char32_t, int> advances;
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
    if (width + step > limit && at > lineStart && cp != ' ') {
      if (breakAt != std::string::npos && wrapWidth > 0) {
        // The word moves to the next line; what of it is on this line already goes with it.
        std::size_t end = breakAt;
        std::size_t next = afterBreak;
        int carried = width - widthAtBreak;
        endLine(end, next);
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
  if (lines.size() < static_cast<std::size_t>(maxLines) && lineStart <= utf8.size())
    lines.push_back(utf8.substr(lineStart));
  return lines;
}

std::shared_ptr<Texture> Font::Render(const std::string& utf8, int wrapWidth, TextAlign align) const {
  if (utf8.empty()) return Texture::Create(0, 0, "text");
  SDL_Color white{255, 255, 255, 255};
  if (utf8.size() <= kDirectWrapBytes) {
    TTF_SetFontWrappedAlign(font_, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
    return FromSurface(ToRgba(TTF_RenderUTF8_Blended_Wrapped(font_, utf8.c_str(), white, wrapWidth > 0 ? wrapWidth : 0)));
  }
  std::vector<std::string> lines = BreakLines(utf8, wrapWidth);
  std::vector<SDL_Surface*> pictures;
  int width = 0;
  for (const std::string& line : lines) {
    SDL_Surface* p = line.empty() ? nullptr : ToRgba(TTF_RenderUTF8_Blended(font_, line.c_str(), white));
    if (p) width = std::max(width, std::min(p->w, kMaxPicturePixels));
    pictures.push_back(p);
  }
  const int skip = std::max(1, LineHeight());
  const int height = std::min(kMaxPicturePixels, skip * static_cast<int>(lines.size()) + TTF_FontHeight(font_) - skip);
  if (width <= 0 || height <= 0) {
    for (SDL_Surface* p : pictures) SDL_FreeSurface(p);
    return Texture::Create(0, 0, "text");
  }
  auto t = Texture::Create(width, height, "text");
  std::uint8_t* out = t->MutablePixels();
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    SDL_Surface* p = pictures[n];
    if (!p) continue;
    const int w = std::min(p->w, width);
    const int x0 = align == TextAlign::Center ? (width - w) / 2 : align == TextAlign::Right ? width - w : 0;
    const int y0 = static_cast<int>(n) * skip;
    SDL_LockSurface(p);
    for (int y = 0; y < p->h && y0 + y < height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(p->pixels) + static_cast<std::ptrdiff_t>(y) * p->pitch;
      std::uint8_t* dst = out + (static_cast<std::size_t>(y0 + y) * width + x0) * 4;
      for (int x = 0; x < w; ++x)
        if (row[x * 4 + 3] > dst[x * 4 + 3]) std::memcpy(dst + x * 4, row + x * 4, 4);  // lines may overlap a little
    }
    SDL_UnlockSurface(p);
    SDL_FreeSurface(p);
  }
  t->MarkChanged();
  return t;
}

}  // namespace rb
