// Texture: an RGBA picture kept in memory, so it can be read, recoloured and drawn with or
// without a display. The renderer uploads it to the graphics side on first use and again
// whenever its pixels change (Update bumps the version).
//
// Making one from pixels (a video frame, a generated pattern):
//   auto tex = Texture::Create(320, 240);            // transparent black
//   tex->Update(pixels.data());                       // 320*240*4 bytes, R,G,B,A per pixel
// Anything that shows the texture (a RawImage, a sprite) picks up the new pixels next frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

class Texture {
 public:
  // A texture of the given size, every pixel transparent black.
  static std::shared_ptr<Texture> Create(int width, int height, std::string name = {});
  // A copy of `rgba` (width*height*4 bytes, R,G,B,A).
  static std::shared_ptr<Texture> FromPixels(int width, int height, const std::uint8_t* rgba, std::string name = {});
  // One colour everywhere (used for plain squares, lines and light maps).
  static std::shared_ptr<Texture> Solid(int width, int height, Color color, std::string name = {});
  // Reads a PNG/JPEG file. Throws std::runtime_error with the file and the reason.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& file);

  Texture(int width, int height, std::string name);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  // Unique for the life of the process; the renderer's cache key.
  std::uint64_t Id() const { return id_; }
  // Grows by one on every pixel change.
  std::uint64_t Version() const { return version_; }

  const std::uint8_t* Pixels() const { return pixels_.data(); }
  std::uint8_t* MutablePixels() { return pixels_.data(); }
  // Call after writing through MutablePixels().
  void MarkChanged() { ++version_; }
  // Replaces every pixel (width*height*4 bytes).
  void Update(const std::uint8_t* rgba);
  // Replaces the pixels with a picture of another size.
  void Resize(int width, int height, const std::uint8_t* rgba);

  // Pixel access for tests and tools (0,0 is the top-left pixel).
  struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
  };
  Rgba PixelAt(int x, int y) const;

  // A recoloured copy, made once per key and kept (a few per texture) until the pixels change.
  std::shared_ptr<Texture> Derived(std::uint64_t key, const std::function<void(Texture&)>& make);

  // Writes the texture as a PNG file. Throws std::runtime_error on failure.
  void SavePng(const std::filesystem::path& file) const;

  // One colour everywhere (made by Solid): drawers may fill instead of copying pixels.
  bool IsSolid() const { return solid_ && solidVersion_ == version_; }
  Color SolidColor() const { return solidColor_; }
  // No pixel is see-through (checked once per version).
  bool IsOpaque() const;

 private:
  int width_;
  int height_;
  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::vector<std::uint8_t> pixels_;
  bool solid_ = false;
  std::uint64_t solidVersion_ = 0;
  Color solidColor_;
  mutable std::uint64_t opaqueVersion_ = 0;
  mutable bool opaque_ = false;
  struct DerivedEntry {
    std::uint64_t key;
    std::uint64_t sourceVersion;
    std::shared_ptr<Texture> texture;
  };
  std::vector<DerivedEntry> derived_;
};

// Writes RGBA pixels as a PNG file (SDL2_image). Throws std::runtime_error on failure.
void SavePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba);

}  // namespace rb
