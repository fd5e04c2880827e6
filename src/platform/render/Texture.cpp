/*
 * Keeps pictures as tightly packed RGBA bytes, made blank, from memory, in one colour or from an
 * image file, and writes them out as PNG. A version counter marks pixel changes. The solid flag,
 * the opacity check and the recoloured copies each store the version they were made for, so they
 * lapse by themselves once the counter moves. Code that writes through MutablePixels must
 * therefore call MarkChanged afterwards.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace rb {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Negative sizes become 0. The buffer is sized from width_ and height_, so those must stay
// declared before pixels_ in the class.
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      name_(std::move(name)),
      id_(nextTextureId++),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
  return std::make_shared<Texture>(width, height, std::move(name));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::uint8_t* rgba, std::string name) {
  auto t = Create(width, height, std::move(name));
  if (rgba && !t->pixels_.empty()) std::memcpy(t->pixels_.data(), rgba, t->pixels_.size());
  return t;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, std::string name) {
  auto t = Create(width, height, std::move(name));
  std::uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (std::size_t i = 0; i < t->pixels_.size(); i += 4) std::memcpy(&t->pixels_[i], px, 4);
  t->solid_ = true;
  t->solidVersion_ = t->version_;
  // Taken from the rounded bytes, so it equals what the pixels hold: 0.5 becomes 128, then 128/255
  // = 0.502.
  t->solidColor_ = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) throw std::runtime_error("cannot read the picture " + file.string() + ": " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error("cannot convert the picture " + file.string() + ": " + SDL_GetError());
  auto t = Create(rgba->w, rgba->h, file.string());
  SDL_LockSurface(rgba);
  // Copied row by row because SDL may pad rows: the pitch can exceed width * 4, while pixels_ has
  // no gaps.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&t->pixels_[static_cast<std::size_t>(y) * rgba->w * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return t;
}

void Texture::Update(const std::uint8_t* rgba) {
  // A null pointer keeps the pixels, yet the version still grows.
  if (rgba && !pixels_.empty()) std::memcpy(pixels_.data(), rgba, pixels_.size());
  MarkChanged();
}

void Texture::Resize(int width, int height, const std::uint8_t* rgba) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Must come before Update, which copies as many bytes as pixels_ holds. With a null rgba the
  // result is transparent black.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  Update(rgba);
}

bool Texture::IsOpaque() const {
  // Versions start at 1 and opaqueVersion_ at 0, so the first call scans. A texture with no pixels
  // counts as opaque.
  if (opaqueVersion_ != version_) {
    opaque_ = true;
    for (std::size_t i = 3; i < pixels_.size(); i += 4)
      if (pixels_[i] != 255) {
        opaque_ = false;
        break;
      }
    opaqueVersion_ = version_;
  }
  return opaque_;
}

Texture::Rgba Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::shared_ptr<Texture> Texture::Derived(std::uint64_t key, const std::function<void(Texture&)>& make) {
  for (auto& e : derived_)
    if (e.key == key && e.sourceVersion == version_) return e.texture;
  std::erase_if(derived_, [&](const DerivedEntry& e) { return e.key == key || e.sourceVersion != version_; });
  auto copy = FromPixels(width_, height_, pixels_.data(), name_ + " (recoloured)");
  make(*copy);
  copy->MarkChanged();
  constexpr std::size_t kKeep = 8;  // a handful of team colours at once
  // The copy made first goes first, however recently it was used; holders of its shared_ptr keep
  // it alive.
  if (derived_.size() >= kKeep) derived_.erase(derived_.begin());
  derived_.push_back({key, version_, copy});
  return copy;
}

void Texture::SavePng(const std::filesystem::path& file) const { rb::SavePng(file, width_, height_, pixels_.data()); }

void SavePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
  if (file.has_parent_path()) {
    std::error_code ec;
    // A failure here is not reported; it shows up when the file cannot be written.
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  // The surface borrows rgba without copying it, so freeing the surface leaves the pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(std::string("cannot prepare the screenshot: ") + SDL_GetError());
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace rb
