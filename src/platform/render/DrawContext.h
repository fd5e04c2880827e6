// DrawContext: what a drawing component gets while a frame is drawn — the target size, the
// world view of the live camera, and calls that draw textures in screen pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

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

// One drawing call at the renderer's level. The world is recorded as a list of these each
// frame, so the part at its start that did not change since the last frame can be shown from a
// kept picture instead of being drawn again.
struct DrawCommand {
  enum class Kind : std::uint8_t { Copy, Fill };
  Kind kind = Kind::Copy;
  BlendMode blend = BlendMode::Alpha;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  int flip = 0;  // SDL_RendererFlip bits
  SDL_Texture* native = nullptr;
  std::uint64_t textureId = 0, textureVersion = 0;  // the pixels, not only the graphics-side copy
  int sx = 0, sy = 0, sw = 0, sh = 0;               // source pixels
  float x = 0, y = 0, w = 0, h = 0;                 // target pixels
  float angle = 0, pivotX = 0, pivotY = 0;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // the clip it was drawn under (clipW 0: none)
  bool operator==(const DrawCommand&) const = default;

  void Execute(SDL_Renderer* renderer) const;
  // The same call into a target of `height` rows stored upside down (see SceneRenderer).
  DrawCommand UpsideDown(int height) const;
};

class DrawContext {
 public:
  DrawContext(SDL_Renderer* renderer, TextureCache& cache, View view);
  // Records the calls into `record` instead of drawing them (see DrawCommand); a clip is then
  // kept in each call rather than set on the renderer.
  DrawContext(SDL_Renderer* renderer, TextureCache& cache, View view, std::vector<DrawCommand>* record);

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
  void Submit(const DrawCommand& command);

  SDL_Renderer* renderer_;
  TextureCache& cache_;
  View view_;
  std::vector<DrawCommand>* record_ = nullptr;
  int clip_[4] = {0, 0, 0, 0};
};

}  // namespace rb
