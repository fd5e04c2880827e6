// SceneRenderer: draws a frame of whatever is enabled — the world through the main camera
// (sprites and tile maps in sorting order), the 2D lights over it, then the overlays (the
// interface canvases). It is a FrameSystem: add it to the Runtime and every frame is drawn
// after LateUpdate.
//
// Two kinds:
//   SceneRenderer::ForWindow(window.Renderer())   — draws into the window and presents;
//   SceneRenderer::Offscreen(1280, 720)           — draws into memory, no display at all.
// Both can hand out the last frame as pixels (Capture) and save it as PNG.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/render/ChangedArea.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace rb {

class Renderer2D;
class Light2D;

// Something drawn over the lit world, lowest order first (the interface's canvases).
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual int OverlayOrder() const = 0;
  virtual void DrawOverlay(DrawContext& context) = 0;
};

// Overlays register while enabled. `owner` is the behaviour that implements the overlay.
void AddOverlay(Behaviour* owner, Overlay* overlay);
void RemoveOverlay(Behaviour* owner);

class SceneRenderer : public FrameSystem {
 public:
  static std::unique_ptr<SceneRenderer> ForWindow(SDL_Renderer* renderer);
  // Software drawing into memory: needs nothing of a display, same pixels everywhere.
  static std::unique_ptr<SceneRenderer> Offscreen(int width, int height);
  // OpenGL through SDL's "offscreen" video driver (Mesa's llvmpipe without a GPU): several
  // times faster, pixels may differ slightly between machines. nullptr when not available or
  // when a display is already open.
  static std::unique_ptr<SceneRenderer> OffscreenAccelerated(int width, int height);
  // SDL's name for the drawing backend ("software", "opengl", ...).
  const char* BackendName() const;
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // FrameSystem: draws, writes any requested screenshot, presents (window only).
  void Render() override;

  // Draws one frame now, without presenting.
  void DrawFrame();
  // The pixels of the frame drawn last (read before it is presented).
  std::shared_ptr<Texture> Capture();
  // Writes the next rendered frame to `file` (PNG). Errors are logged.
  void RequestScreenshot(std::filesystem::path file);
  bool ScreenshotPending() const { return !pendingShots_.empty(); }

  // Forgets every kept picture: the next frame is drawn whole.
  void RedrawWhole();

  int Width() const;
  int Height() const;
  // Offscreen only: a new picture size.
  void Resize(int width, int height);

  // Renderers in the order they are drawn (back to front) — what DrawFrame uses.
  static std::vector<Renderer2D*> DrawOrder();

  struct Stats {
    int drawn = 0;    // world renderers drawn
    int lights = 0;   // point lights
    int overlays = 0;
    int keptCommands = 0;    // world drawing calls shown from the kept backdrop picture
    bool backdropRedrawn = false;
    bool backdropMended = false;  // a kept picture drawn again only where its calls changed
    bool lightMapRedrawn = false;
    long pixelsRedrawn = -1;  // of the kept frame (accelerated renderers); -1: drawn whole, as is
  };
  const Stats& LastStats() const { return stats_; }

  SDL_Renderer* Native() const { return renderer_; }

 private:
  SceneRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool owned, bool present);
  struct BackdropLayer {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::size_t count = 0;
    Color background;
  };
  struct Lighting {
    bool any = false;
    Color ambient{0, 0, 0, 1};
    std::vector<Light2D*> points;
  };
  Lighting GatherLights() const;
  // Accelerated path: brings the reduced-size light map up to date (only when a light changed).
  bool PrepareLightMap(const View& view, const Lighting& lights, ChangedArea& changed);
  void AddChangedTexels(int w, int h, ChangedArea& changed) const;
  void DrawWorld(Color background);
  // The kept picture the world starts from this frame (brought up to date), or nullptr.
  const BackdropLayer* UpdateBackdrop(Color background);
  void DrawOverlays(DrawContext& context);
  // Accelerated path: redraws the changed parts of the kept frame, then shows it.
  void ComposeFrame(const View& view, Color background, const Lighting& lights);
  void DrawRegion(const PixelRect& region, const BackdropLayer* shown, Color background, bool lit, bool upsideDown);
  bool PrepareLayer(BackdropLayer& layer, int w, int h);
  bool MendLayer(BackdropLayer& layer, const BackdropLayer* under, std::size_t from);
  void DropBackdrop();
  void LightInMemory(SDL_Surface* target, const View& view, const Lighting& lights);
  SDL_Surface* MemoryTarget() const;
  std::shared_ptr<Texture> GradientFor(float innerRatio);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // offscreen picture, or nullptr
  SDL_Window* window_ = nullptr;  // hidden window of the accelerated offscreen renderer
  bool owned_;
  bool present_;
  std::unique_ptr<TextureCache> cache_;
  bool software_ = false;  // SDL's software renderer, in memory or in a window
  SDL_Texture* lightMap_ = nullptr;
  int lightMapW_ = 0, lightMapH_ = 0;
  std::vector<float> lightKey_;  // what the light map shows
  std::vector<std::uint32_t> lightPixels_, lastLightPixels_;  // its texels, where read back
  // Accelerated path: the last frame whole (lit world and overlays), what it was drawn from,
  // and whether it is usable.
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  bool frameValid_ = false, frameLit_ = false;
  int onProcessor_ = -1;     // OpenGL drawn by Mesa on the processor (-1: not asked yet)
  int keptBackBuffer_ = -1;  // the window's back buffer keeps the last frame (-1: not asked yet)
  Color frameBackground_;
  std::vector<DrawCommand> overlay_, lastOverlay_;
  // The world's drawing calls of this and the last frame, and the kept pictures of the first
  // `count` of them (see DrawWorld).
  std::vector<DrawCommand> world_, lastWorld_;
  BackdropLayer base_, top_;
  int growFrames_ = 0;
  Color backdropBackground_;
  std::vector<std::shared_ptr<Texture>> gradients_;
  std::vector<float> lightGrid_;
  std::vector<std::uint32_t> lightRows_;
  std::vector<std::filesystem::path> pendingShots_;
  Stats stats_;
  std::uint64_t frames_ = 0;
};

}  // namespace rb
