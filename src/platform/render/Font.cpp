#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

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

int Font::MeasureWidth(const std::string& utf8) const {
  int w = 0, h = 0;
  if (utf8.empty()) return 0;
  TTF_SizeUTF8(font_, utf8.c_str(), &w, &h);
  return w;
}

std::shared_ptr<Texture> Font::Render(const std::string& utf8, int wrapWidth, TextAlign align) const {
  if (utf8.empty()) return Texture::Create(0, 0, "text");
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
