#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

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

bool Provides(_TTF_Font* font, char32_t cp) { return cp == '\n' || TTF_GlyphIsProvided32(font, cp) != 0; }

}  // namespace

void Font::SetFallbackFile(std::filesystem::path file) { FallbackPath() = std::move(file); }
std::filesystem::path Font::FallbackFile() { return FallbackPath(); }

std::shared_ptr<Font> Font::Fallback() const {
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
    if (runs.empty() || runs.back().font != f) runs.push_back({f, "", f == this ? nullptr : keep});
    Encode(cp, runs.back().utf8);
  }
  return runs;
}

int Font::MeasureWidth(const std::string& utf8) const {
  if (utf8.empty()) return 0;
  std::vector<Run> runs = Runs(utf8);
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
    bool oneLine = utf8.find('\n') == std::string::npos && (wrapWidth <= 0 || MeasureWidth(utf8) <= wrapWidth);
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
    pieces.push_back(rgba);
    if (!rgba) continue;
    width += rgba->w;
    ascent = std::max(ascent, TTF_FontAscent(run.font->font_));
    descent = std::max(descent, rgba->h - TTF_FontAscent(run.font->font_));
  }
  auto t = Texture::Create(width, ascent + descent, "text");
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

std::shared_ptr<Texture> Font::RenderPlain(const std::string& utf8, int wrapWidth, TextAlign align) const {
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
