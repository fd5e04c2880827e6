#include "platform/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/Registry.h"
#include "platform/render/Screen.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

namespace {

struct OverlayEntry {
  Ref<Behaviour> owner;
  Overlay* overlay;
  std::uint64_t sequence;
};

std::vector<OverlayEntry>& Overlays() {
  static std::vector<OverlayEntry> list;
  return list;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The software renderer blends fastest into this layout.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_ARGB8888;

constexpr int kGradientSteps = 16;
constexpr int kGradientSize = 128;

}  // namespace

void AddOverlay(Behaviour* owner, Overlay* overlay) {
  static std::uint64_t counter = 0;
  RemoveOverlay(owner);
  Overlays().push_back({Ref<Behaviour>(owner), overlay, ++counter});
}

void RemoveOverlay(Behaviour* owner) {
  std::erase_if(Overlays(), [owner](const OverlayEntry& e) { return !e.owner || e.owner.get() == owner; });
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool owned, bool present)
    : renderer_(renderer), surface_(surface), owned_(owned), present_(present),
      cache_(std::make_unique<TextureCache>(renderer)) {
  Screen::SetSize(Width(), Height());
}

std::unique_ptr<SceneRenderer> SceneRenderer::ForWindow(SDL_Renderer* renderer) {
  if (!renderer) throw std::invalid_argument("SceneRenderer::ForWindow needs a renderer");
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(renderer, nullptr, false, true));
}

std::unique_ptr<SceneRenderer> SceneRenderer::Offscreen(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, kSurfaceFormat);
  if (!surface) throw std::runtime_error(std::string("cannot make an offscreen picture: ") + SDL_GetError());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    throw std::runtime_error(std::string("cannot start the offscreen renderer: ") + SDL_GetError());
  }
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(renderer, surface, true, false));
}

std::unique_ptr<SceneRenderer> SceneRenderer::OffscreenAccelerated(int width, int height) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;  // a display is in use: not ours to switch
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!up) return nullptr;
  SDL_Window* window = SDL_CreateWindow("Runeboard (offscreen)", 0, 0, std::max(1, width), std::max(1, height),
                                        SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto r = std::unique_ptr<SceneRenderer>(new SceneRenderer(renderer, nullptr, true, false));
  r->window_ = window;
  return r;
}

const char* SceneRenderer::BackendName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

SceneRenderer::~SceneRenderer() {
  cache_->Clear();
  if (lightMap_) SDL_DestroyTexture(lightMap_);
  if (owned_) {
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int SceneRenderer::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SceneRenderer::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SceneRenderer::Resize(int width, int height) {
  if (window_) {
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    if (lightMap_) SDL_DestroyTexture(lightMap_);
    lightMap_ = nullptr;
    Screen::SetSize(Width(), Height());
    return;
  }
  if (!surface_) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, kSurfaceFormat);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    if (surface) SDL_FreeSurface(surface);
    Log::Error("cannot resize the offscreen picture: {}", SDL_GetError());
    return;
  }
  cache_->Clear();
  if (lightMap_) SDL_DestroyTexture(lightMap_);
  lightMap_ = nullptr;
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  renderer_ = renderer;
  surface_ = surface;
  cache_ = std::make_unique<TextureCache>(renderer_);
  Screen::SetSize(Width(), Height());
}

std::vector<Renderer2D*> SceneRenderer::DrawOrder() {
  struct Item {
    Renderer2D* r;
    int layer;
    int order;
    std::uint64_t seq;
  };
  std::vector<Item> items;
  for (auto& e : Registry<Renderer2D>::Snapshot()) {
    Renderer2D* r = e.ref.get();
    if (!r->IsActiveAndEnabled()) continue;
    items.push_back({r, SortingLayers::IndexOf(r->SortingLayerName()), r->SortingOrder(), e.sequence});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  std::vector<Renderer2D*> out;
  out.reserve(items.size());
  for (auto& i : items) out.push_back(i.r);
  return out;
}

std::shared_ptr<Texture> SceneRenderer::GradientFor(float innerRatio) {
  if (gradients_.empty()) gradients_.resize(kGradientSteps + 1);
  int step = std::clamp(static_cast<int>(std::lround(innerRatio * kGradientSteps)), 0, kGradientSteps);
  auto& g = gradients_[static_cast<std::size_t>(step)];
  if (g) return g;
  float inner = static_cast<float>(step) / kGradientSteps;
  g = Texture::Create(kGradientSize, kGradientSize, "light");
  std::uint8_t* px = g->MutablePixels();
  for (int y = 0; y < kGradientSize; ++y) {
    for (int x = 0; x < kGradientSize; ++x) {
      float dx = (x + 0.5f) / kGradientSize * 2 - 1, dy = (y + 0.5f) / kGradientSize * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float v;
      if (d <= inner) v = 1;
      else if (d >= 1 || inner >= 1) v = 0;
      else {
        float t = (d - inner) / (1 - inner);
        v = 1 - t * t * (3 - 2 * t);
      }
      std::uint8_t* p = px + (static_cast<std::size_t>(y) * kGradientSize + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = Byte(v);
    }
  }
  g->MarkChanged();
  return g;
}

void SceneRenderer::DrawLights(const View& view) {
  Color ambient{0, 0, 0, 1};
  bool anyLight = false;
  std::vector<Light2D*> points;
  Registry<Light2D>::ForEach([&](Light2D& l) {
    if (!l.IsActiveAndEnabled()) return;
    anyLight = true;
    if (l.LightKind() == Light2D::Kind::Global) {
      Color c = l.GetColor();
      ambient.r += c.r * l.Intensity();
      ambient.g += c.g * l.Intensity();
      ambient.b += c.b * l.Intensity();
    } else {
      points.push_back(&l);
    }
  });
  stats_.lights = static_cast<int>(points.size());
  if (!anyLight) return;  // an unlit scene shows its sprites as they are
  if (surface_) {
    LightInMemory(view, ambient, points);
    return;
  }
  int w = view.width, h = view.height;
  if (!lightMap_ || lightMapW_ != w || lightMapH_ != h) {
    if (lightMap_) SDL_DestroyTexture(lightMap_);
    lightMap_ = SDL_CreateTexture(renderer_, kSurfaceFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    lightMapW_ = w;
    lightMapH_ = h;
    if (!lightMap_) {
      Log::Warning("lights are off: no light map ({})", SDL_GetError());
      return;
    }
  }
  SDL_SetRenderTarget(renderer_, lightMap_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(ambient.r), Byte(ambient.g), Byte(ambient.b), 255);
  SDL_RenderClear(renderer_);
  DrawContext ctx(renderer_, *cache_, view);
  Rect visible = view.WorldRect();
  for (Light2D* l : points) {
    float outer = std::max(l->OuterRadius(), 0.0f);
    if (outer <= 0 || l->Intensity() <= 0) continue;
    Vec2 c = l->transform()->Position().xy();
    if (c.x + outer < visible.x || c.x - outer > visible.x + visible.width || c.y + outer < visible.y ||
        c.y - outer > visible.y + visible.height)
      continue;
    float ratio = std::clamp(l->InnerRadius() / outer, 0.0f, 1.0f);
    Vec2 s = view.WorldToScreen(c);
    float r = outer * view.PixelsPerUnit();
    // Light above 1 is drawn in several additive passes.
    int passes = std::clamp(static_cast<int>(std::ceil(l->Intensity())), 1, 4);
    float each = l->Intensity() / passes;
    Color col = l->GetColor();
    for (int i = 0; i < passes; ++i)
      ctx.DrawTexture(GradientFor(ratio), Rect{s.x - r, s.y - r, 2 * r, 2 * r},
                      Color{col.r * each, col.g * each, col.b * each, 1}, BlendMode::Add);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
  SDL_SetTextureColorMod(lightMap_, 255, 255, 255);
  SDL_RenderCopy(renderer_, lightMap_, nullptr, nullptr);
}

// The software renderer's multiply blit is slow; in memory the same light map costs little:
// light is summed on a grid of every 4th pixel and spread between the grid points.
void SceneRenderer::LightInMemory(const View& view, Color ambient, const std::vector<Light2D*>& points) {
  SDL_RenderFlush(renderer_);
  constexpr int kStep = 4;
  const int w = surface_->w, h = surface_->h;
  const int gw = w / kStep + 2, gh = h / kStep + 2;
  // Light per grid point, 0..256 per channel (256 = full).
  lightGrid_.assign(static_cast<std::size_t>(gw) * gh * 3, 0.0f);
  for (std::size_t i = 0; i < lightGrid_.size(); i += 3) {
    lightGrid_[i] = ambient.r;
    lightGrid_[i + 1] = ambient.g;
    lightGrid_[i + 2] = ambient.b;
  }
  for (Light2D* l : points) {
    float outer = std::max(l->OuterRadius(), 0.0f);
    if (outer <= 0 || l->Intensity() <= 0) continue;
    Vec2 c = view.WorldToScreen(l->transform()->Position().xy());
    float r = outer * view.PixelsPerUnit();
    int x0 = std::max(0, static_cast<int>((c.x - r) / kStep)), x1 = std::min(gw - 1, static_cast<int>((c.x + r) / kStep) + 1);
    int y0 = std::max(0, static_cast<int>((c.y - r) / kStep)), y1 = std::min(gh - 1, static_cast<int>((c.y + r) / kStep) + 1);
    Color col = l->GetColor();
    for (int gy = y0; gy <= y1; ++gy)
      for (int gx = x0; gx <= x1; ++gx) {
        float f = l->Falloff(view.ScreenToWorld({static_cast<float>(gx * kStep), static_cast<float>(gy * kStep)}));
        if (f <= 0) continue;
        float* g = &lightGrid_[(static_cast<std::size_t>(gy) * gw + gx) * 3];
        g[0] += col.r * f;
        g[1] += col.g * f;
        g[2] += col.b * f;
      }
  }
  std::vector<std::uint16_t> grid(lightGrid_.size());
  for (std::size_t i = 0; i < grid.size(); ++i)
    grid[i] = static_cast<std::uint16_t>(std::clamp(lightGrid_[i], 0.0f, 1.0f) * 256.0f + 0.5f);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(gw) * 3);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  const SDL_PixelFormat* fmt = surface_->format;
  for (int y = 0; y < h; ++y) {
    int gy = y / kStep, ty = y % kStep;
    const std::uint16_t* a = &grid[static_cast<std::size_t>(gy) * gw * 3];
    const std::uint16_t* b = &grid[static_cast<std::size_t>(gy + 1) * gw * 3];
    for (int i = 0; i < gw * 3; ++i) row[i] = (a[i] * (kStep - ty) + b[i] * ty);  // ×kStep
    auto* px = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    for (int x = 0; x < w; ++x) {
      int gx = x / kStep, tx = x % kStep;
      const std::uint32_t* p = &row[static_cast<std::size_t>(gx) * 3];
      // ×kStep² in total: divide by 16, then by 256 for the 0..256 scale.
      std::uint32_t lr = p[0] * (kStep - tx) + p[3] * tx;
      std::uint32_t lg = p[1] * (kStep - tx) + p[4] * tx;
      std::uint32_t lb = p[2] * (kStep - tx) + p[5] * tx;
      std::uint32_t v = px[x];
      std::uint32_t r = (v & fmt->Rmask) >> fmt->Rshift, g = (v & fmt->Gmask) >> fmt->Gshift,
                    bl = (v & fmt->Bmask) >> fmt->Bshift;
      r = (r * lr) >> 12;
      g = (g * lg) >> 12;
      bl = (bl * lb) >> 12;
      px[x] = (v & fmt->Amask) | (std::min(r, 255u) << fmt->Rshift) | (std::min(g, 255u) << fmt->Gshift) |
              (std::min(bl, 255u) << fmt->Bshift);
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void SceneRenderer::DrawFrame() {
  stats_ = {};
  int w = Width(), h = Height();
  Screen::SetSize(w, h);
  SDL_RenderSetClipRect(renderer_, nullptr);
  Camera* camera = Camera::Main();
  Color bg = camera ? camera->BackgroundColor() : Color::Black();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
  SDL_RenderClear(renderer_);
  View view = camera ? camera->ViewFor(w, h) : View{{0, 0}, 5, w, h};
  if (camera) {
    DrawContext ctx(renderer_, *cache_, view);
    for (Renderer2D* r : DrawOrder()) {
      r->Draw(ctx);
      ++stats_.drawn;
    }
    DrawLights(view);
  }
  std::vector<OverlayEntry> overlays;
  for (auto& e : Overlays())
    if (e.owner && e.owner->IsActiveAndEnabled()) overlays.push_back(e);
  std::stable_sort(overlays.begin(), overlays.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
    return a.overlay->OverlayOrder() < b.overlay->OverlayOrder();
  });
  DrawContext ui(renderer_, *cache_, view);
  for (auto& e : overlays) {
    if (!e.owner) continue;  // removed while drawing
    e.overlay->DrawOverlay(ui);
    ui.ClearClip();
    ++stats_.overlays;
  }
  if (++frames_ % 120 == 0) cache_->Purge();
}

std::shared_ptr<Texture> SceneRenderer::Capture() {
  int w = Width(), h = Height();
  auto t = Texture::Create(w, h, "frame");
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, t->MutablePixels(), w * 4) != 0)
    Log::Error("cannot read the frame back: {}", SDL_GetError());
  // The picture is opaque; some drivers leave alpha undefined.
  std::uint8_t* px = t->MutablePixels();
  for (std::size_t i = 3; i < static_cast<std::size_t>(w) * h * 4; i += 4) px[i] = 255;
  t->MarkChanged();
  return t;
}

void SceneRenderer::RequestScreenshot(std::filesystem::path file) { pendingShots_.push_back(std::move(file)); }

void SceneRenderer::Render() {
  DrawFrame();
  if (!pendingShots_.empty()) {
    auto frame = Capture();
    for (auto& file : pendingShots_) {
      try {
        frame->SavePng(file);
        Log::Info("screenshot written to {}", file.string());
      } catch (const std::exception& e) {
        Log::Error("screenshot failed: {}", e.what());
      }
    }
    pendingShots_.clear();
  }
  if (present_) SDL_RenderPresent(renderer_);
}

}  // namespace rb
