// DrawContext: what a drawing component gets while a frame is drawn — the target size, the
// world view of the live camera, and calls that draw textures in screen pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace rb {

// The world window of a camera on a target of width x height pixels.
struct View {
  Vec2 center{0, 0};
  float orthographicSize = 5;  // half the visible height in world units
  int width = 1280;
  int height = 720;

  float PixelsPerUnit() const { return orthographicSize > 0 ? height / (2 * orthographicSize) : 1.0f; }
  // Screen pixels: (0,0) top-left, y down.
  Vec2 WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    return {(world.x - center.x) * ppu + width * 0.5f, height * 0.5f - (world.y - center.y) * ppu};
  }
  Vec2 ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    return {(screen.x - width * 0.5f) / ppu + center.x, (height * 0.5f - screen.y) / ppu + center.y};
  }
  // The visible world rectangle (x, y = lower-left).
  Rect WorldRect() const {
    float halfW = orthographicSize * width / static_cast<float>(height);
    return {center.x - halfW, center.y - orthographicSize, 2 * halfW, 2 * orthographicSize};
  }
};

enum class BlendMode { Alpha, Add, Multiply, None };

// The graphics-side copies of textures, kept per renderer and refreshed when a texture's
// pixels change. Entries of textures nobody holds any more are dropped from time to time.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
  void Purge();
  void Clear();
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    SDL_Texture* native = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, Entry> entries_;
};

class DrawContext {
 public:
  DrawContext(SDL_Renderer* renderer, TextureCache& cache, View view);

  int Width() const { return view_.width; }
  int Height() const { return view_.height; }
  const View& WorldView() const { return view_; }
  SDL_Renderer* Native() const { return renderer_; }

  // Draws `source` (texture pixels) into `target` (screen pixels, top-left corner and size),
  // turned clockwise by `angle` degrees about `pivot` (relative to the target's corner).
  void DrawTexture(const std::shared_ptr<Texture>& texture, const Rect& source, const Rect& target,
                   Color tint = Color::White(), BlendMode blend = BlendMode::Alpha, float angle = 0,
                   Vec2 pivot = {0, 0}, bool flipX = false, bool flipY = false);
  // The whole texture.
  void DrawTexture(const std::shared_ptr<Texture>& texture, const Rect& target, Color tint = Color::White(),
                   BlendMode blend = BlendMode::Alpha);
  void FillRect(const Rect& target, Color color, BlendMode blend = BlendMode::Alpha);
  // Clip to a screen rectangle (an empty rectangle clears the clip).
  void SetClip(const Rect& clip);
  void ClearClip();

 private:
  SDL_Renderer* renderer_;
  TextureCache& cache_;
  View view_;
};

}  // namespace rb
