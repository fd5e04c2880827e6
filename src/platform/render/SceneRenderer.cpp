#include "platform/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDriver.h"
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
constexpr int kLightMapScale = 4;
// A kept backdrop of fewer calls is not worth its copy; one that could take this many more
// calls than it holds, for this many frames in a row, is drawn again.
constexpr std::size_t kBackdropMinimum = 4;
constexpr std::size_t kBackdropGrowth = 8;
constexpr int kBackdropSettleFrames = 60;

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
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  if (frame_) SDL_DestroyTexture(frame_);
  DropBackdrop();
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
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    DropBackdrop();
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
  DropBackdrop();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  renderer_ = renderer;
  surface_ = surface;
  cache_ = std::make_unique<TextureCache>(renderer_);
  Screen::SetSize(Width(), Height());
}

void SceneRenderer::RedrawWhole() {
  DropBackdrop();
  lastLightPixels_.clear();
  frameValid_ = false;
  lastOverlay_.clear();
  lightKey_.clear();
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

SceneRenderer::Lighting SceneRenderer::GatherLights() const {
  Lighting out;
  Registry<Light2D>::ForEach([&](Light2D& l) {
    if (!l.IsActiveAndEnabled()) return;
    out.any = true;
    if (l.LightKind() == Light2D::Kind::Global) {
      Color c = l.GetColor();
      out.ambient.r += c.r * l.Intensity();
      out.ambient.g += c.g * l.Intensity();
      out.ambient.b += c.b * l.Intensity();
    } else {
      out.points.push_back(&l);
    }
  });
  return out;
}

bool SceneRenderer::PrepareLightMap(const View& view, const Lighting& lights, ChangedArea& changed) {
  // A quarter of the size each way, stretched smoothly over the frame: light has no sharp
  // edges, and it is a sixteenth of the pixels to fill.
  const int w = std::max(1, (view.width + kLightMapScale - 1) / kLightMapScale);
  const int h = std::max(1, (view.height + kLightMapScale - 1) / kLightMapScale);
  if (!lightMap_ || lightMapW_ != w || lightMapH_ != h) {
    if (lightMap_) SDL_DestroyTexture(lightMap_);
    lightMap_ = SDL_CreateTexture(renderer_, kSurfaceFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    lightMapW_ = w;
    lightMapH_ = h;
    lightKey_.clear();
    if (!lightMap_) {
      Log::Warning("lights are off: no light map ({})", SDL_GetError());
      return false;
    }
    SDL_SetTextureScaleMode(lightMap_, SDL_ScaleModeLinear);
  }
  struct Spot {
    std::shared_ptr<Texture> gradient;
    Rect rect;
    Color color;
    int passes;
  };
  std::vector<Spot> spots;
  std::vector<float> key{lights.ambient.r, lights.ambient.g, lights.ambient.b, view.center.x, view.center.y,
                         view.orthographicSize, static_cast<float>(view.width), static_cast<float>(view.height)};
  Rect visible = view.WorldRect();
  const float k = static_cast<float>(kLightMapScale);
  for (Light2D* l : lights.points) {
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
    Spot spot{GradientFor(ratio), Rect{(s.x - r) / k, (s.y - r) / k, 2 * r / k, 2 * r / k},
              Color{col.r * each, col.g * each, col.b * each, 1}, passes};
    key.insert(key.end(), {spot.rect.x, spot.rect.y, spot.rect.width, ratio, spot.color.r, spot.color.g,
                           spot.color.b, static_cast<float>(passes)});
    spots.push_back(std::move(spot));
  }
  if (key == lightKey_) return true;
  // Where the picture changes: the spots that moved or changed, before and after, with the
  // smoothing's reach around them; everything when the ambient light or the view changed.
  // Where reading the light map back is cheap (drawn in memory anyway), the texels that did
  // change say it more closely: a flame's flicker often changes few of them.
  constexpr std::size_t kHead = 8, kPerSpot = 8;
  if (onProcessor_ < 0) onProcessor_ = OpenGlDrawsOnProcessor(renderer_) ? 1 : 0;
  const bool compare = onProcessor_ == 1;
  bool all = key.size() != lightKey_.size() || !std::equal(key.begin(), key.begin() + kHead, lightKey_.begin());
  if (all) {
    changed.AddAll();
  } else if (!compare) {
    const int margin = 2 * kLightMapScale;
    for (std::size_t i = kHead; i < key.size(); i += kPerSpot) {
      if (std::equal(key.begin() + static_cast<std::ptrdiff_t>(i), key.begin() + static_cast<std::ptrdiff_t>(i + kPerSpot),
                     lightKey_.begin() + static_cast<std::ptrdiff_t>(i)))
        continue;
      for (const auto* f : {&key[i], &lightKey_[i]}) {
        auto lo = static_cast<int>(std::floor(f[0] * k)) - margin, top = static_cast<int>(std::floor(f[1] * k)) - margin;
        auto size = static_cast<int>(std::ceil(f[2] * k)) + 2 * margin + 1;
        changed.Add({lo, top, size, size});
      }
    }
  }
  lightKey_ = std::move(key);
  stats_.lightMapRedrawn = true;
  SDL_SetRenderTarget(renderer_, lightMap_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(lights.ambient.r), Byte(lights.ambient.g), Byte(lights.ambient.b), 255);
  SDL_RenderClear(renderer_);
  DrawContext ctx(renderer_, *cache_, View{view.center, view.orthographicSize, w, h});
  for (const Spot& spot : spots)
    for (int i = 0; i < spot.passes; ++i) ctx.DrawTexture(spot.gradient, spot.rect, spot.color, BlendMode::Add);
  if (compare) {
    lightPixels_.resize(static_cast<std::size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_, nullptr, kSurfaceFormat, lightPixels_.data(), w * 4) != 0) {
      all = true;
      changed.AddAll();
    } else if (!all) {
      if (lastLightPixels_.size() == lightPixels_.size()) AddChangedTexels(w, h, changed);
      else changed.AddAll();
    }
    std::swap(lightPixels_, lastLightPixels_);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  return true;
}

// The screen parts over light-map tiles with any texel changed (now: lightPixels_, the frame
// before: lastLightPixels_), one rectangle per run of tiles in a row, runs of the
// same columns in following rows joined; each with the smoothing's reach around it.
void SceneRenderer::AddChangedTexels(int w, int h, ChangedArea& changed) const {
  constexpr int kTile = 8;
  const int k = kLightMapScale, margin = 2 * kLightMapScale;
  std::vector<PixelRect> open;  // runs of the tile row above, still growing downwards
  for (int ty = 0; ty * kTile < h; ++ty) {
    std::vector<PixelRect> runs;
    int start = -1;
    const int tilesX = (w + kTile - 1) / kTile;
    for (int tx = 0; tx <= tilesX; ++tx) {
      bool dirty = false;
      for (int y = ty * kTile; tx < tilesX && !dirty && y < std::min(h, (ty + 1) * kTile); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        const int x0 = tx * kTile, x1 = std::min(w, x0 + kTile);
        dirty = !std::equal(lightPixels_.begin() + static_cast<std::ptrdiff_t>(row + x0),
                            lightPixels_.begin() + static_cast<std::ptrdiff_t>(row + x1),
                            lastLightPixels_.begin() + static_cast<std::ptrdiff_t>(row + x0));
      }
      if (dirty && start < 0) start = tx;
      if (!dirty && start >= 0) {
        runs.push_back({start * kTile * k - margin, ty * kTile * k - margin, (tx - start) * kTile * k + 2 * margin,
                        kTile * k + 2 * margin});
        start = -1;
      }
    }
    std::vector<PixelRect> next;
    for (PixelRect& run : runs) {
      auto above = std::find_if(open.begin(), open.end(), [&](const PixelRect& r) { return r.x == run.x && r.w == run.w; });
      if (above != open.end()) {
        run = {run.x, above->y, run.w, run.y + run.h - above->y};
        open.erase(above);
      }
      next.push_back(run);
    }
    for (const PixelRect& r : open) changed.Add(r);
    open = std::move(next);
  }
  for (const PixelRect& r : open) changed.Add(r);
}

SDL_Surface* SceneRenderer::MemoryTarget() const {
  if (surface_) return surface_;
  // SDL's software renderer in a window draws straight into the window's surface.
  if (software_ && !SDL_GetRenderTarget(renderer_)) {
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) return SDL_GetWindowSurface(window);
  }
  return nullptr;
}

namespace {

// Multiplies one row of 0xAARRGGBB pixels by the light; plain loops the compiler vectorises.
void ApplyLightRow(std::uint32_t* px, int w, const std::uint32_t* above, const std::uint32_t* below, std::size_t n,
                   std::uint32_t wa, std::uint32_t wb) {
  const std::uint32_t *ar = above, *ag = above + n, *ab = above + 2 * n;
  const std::uint32_t *br = below, *bg = below + n, *bb = below + 2 * n;
  for (int x = 0; x < w; ++x) {
    std::uint32_t v = px[x];
    std::uint32_t r = (((v >> 16) & 0xffu) * (ar[x] * wa + br[x] * wb)) >> 12;
    std::uint32_t g = (((v >> 8) & 0xffu) * (ag[x] * wa + bg[x] * wb)) >> 12;
    std::uint32_t b = ((v & 0xffu) * (ab[x] * wa + bb[x] * wb)) >> 12;
    px[x] = (v & 0xff000000u) | (r << 16) | (g << 8) | b;
  }
}

// The same for any other 32-bit layout.
void ApplyLightRow(std::uint32_t* px, int w, const std::uint32_t* above, const std::uint32_t* below, std::size_t n,
                   std::uint32_t wa, std::uint32_t wb, const SDL_PixelFormat& f) {
  for (int x = 0; x < w; ++x) {
    std::uint32_t v = px[x];
    std::uint32_t r = (((v & f.Rmask) >> f.Rshift) * (above[x] * wa + below[x] * wb)) >> 12;
    std::uint32_t g = (((v & f.Gmask) >> f.Gshift) * (above[n + x] * wa + below[n + x] * wb)) >> 12;
    std::uint32_t b = (((v & f.Bmask) >> f.Bshift) * (above[2 * n + x] * wa + below[2 * n + x] * wb)) >> 12;
    px[x] = (v & f.Amask) | (r << f.Rshift) | (g << f.Gshift) | (b << f.Bshift);
  }
}

std::size_t CommonPrefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  std::size_t n = std::min(a.size(), b.size()), i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

void SceneRenderer::DropBackdrop() {
  for (BackdropLayer* l : {&base_, &top_}) {
    if (l->texture) SDL_DestroyTexture(l->texture);
    *l = {};
  }
  lastWorld_.clear();
}

bool SceneRenderer::PrepareLayer(BackdropLayer& layer, int w, int h) {
  if (layer.texture && layer.width == w && layer.height == h) return true;
  if (layer.texture) SDL_DestroyTexture(layer.texture);
  layer = {};
  layer.texture = SDL_CreateTexture(renderer_, kSurfaceFormat, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!layer.texture) return false;
  layer.width = w;
  layer.height = h;
  SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
  return true;
}

// The start of the world's drawing that has not changed since the last frame (the landscape,
// the board, its squares, characters standing still) is kept as a picture and shown with a
// single copy. Two pictures: the base, drawn from nothing when something early changed (a
// square lit up), and the top, which adds calls that stayed the same for a while and falls back
// to the base when one of those changes (a character moves or turns).
void SceneRenderer::DrawWorld(Color background) {
  const BackdropLayer* shown = UpdateBackdrop(background);
  std::size_t kept = shown ? shown->count : 0;
  if (shown) {
    SDL_RenderCopy(renderer_, shown->texture, nullptr, nullptr);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(renderer_);
  }
  for (std::size_t i = kept; i < world_.size(); ++i) world_[i].Execute(renderer_);
  std::swap(world_, lastWorld_);
}

const SceneRenderer::BackdropLayer* SceneRenderer::UpdateBackdrop(Color background) {
  const int w = Width(), h = Height();
  const std::size_t same = CommonPrefix(world_, lastWorld_);
  // A picture holds the first `count` calls of the last frame. One that no longer matches this
  // frame is mended where its calls changed in place, or dropped for good: shown later, it
  // would miss what changed now.
  for (BackdropLayer* l : {&base_, &top_}) {
    if (l->width != w || l->height != h || !(l->background == background)) l->count = 0;
    // The top is mended over the base; with the base gone it goes too, or it would be shown
    // unchanged from now on (a board frozen on a match long over while the next one plays).
    const BackdropLayer* under = l == &top_ && base_.count > 0 ? &base_ : nullptr;
    if (same < l->count && ((l == &top_ && !under) || !MendLayer(*l, under, same))) l->count = 0;
  }
  auto valid = [](const BackdropLayer& l) { return l.texture && l.count > 0; };
  BackdropLayer* shown = nullptr;
  if (valid(top_)) {
    shown = &top_;
  } else if (valid(base_)) {
    shown = &base_;
    top_.count = 0;
  } else if (same >= kBackdropMinimum && PrepareLayer(base_, w, h) && SDL_SetRenderTarget(renderer_, base_.texture) == 0) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(renderer_);
    for (std::size_t i = 0; i < same; ++i) world_[i].Execute(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    base_.count = same;
    base_.background = background;
    top_.count = 0;
    growFrames_ = 0;
    shown = &base_;
    stats_.backdropRedrawn = true;
  }
  // Grow over calls that stayed the same for a while: animated characters change every few
  // frames and are cheaper drawn than kept.
  growFrames_ = shown && same >= shown->count + kBackdropGrowth ? growFrames_ + 1 : 0;
  if (shown && growFrames_ >= kBackdropSettleFrames && PrepareLayer(top_, w, h) &&
      SDL_SetRenderTarget(renderer_, top_.texture) == 0) {
    if (shown == &base_) SDL_RenderCopy(renderer_, base_.texture, nullptr, nullptr);
    for (std::size_t i = shown->count; i < same; ++i) world_[i].Execute(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    top_.count = same;
    top_.background = background;
    growFrames_ = 0;
    shown = &top_;
    stats_.backdropRedrawn = true;
  }
  stats_.keptCommands = shown ? static_cast<int>(shown->count) : 0;
  return shown;
}

// A picture whose calls changed in place (a square lit up, the same number of calls) is drawn
// again only where those calls were and are now, over the picture under it. Not on SDL's
// software renderer: its clipped stretched copies may pick other source pixels than whole ones.
bool SceneRenderer::MendLayer(BackdropLayer& layer, const BackdropLayer* under, std::size_t from) {
  if (software_ || !layer.texture || world_.size() < layer.count || lastWorld_.size() < layer.count) return false;
  // Drawn as the whole picture is: without the calls' own clips.
  auto reach = [](DrawCommand c) {
    c.clipW = 0;
    return Bounds(c);
  };
  ChangedArea area({0, 0, layer.width, layer.height});
  for (std::size_t i = from; i < layer.count; ++i)
    if (!(world_[i] == lastWorld_[i])) {
      area.Add(reach(lastWorld_[i]));
      area.Add(reach(world_[i]));
    }
  if (area.All() || SDL_SetRenderTarget(renderer_, layer.texture) != 0) return false;
  for (const PixelRect& region : area.Rects()) {
    SDL_Rect clip{region.x, region.y, region.w, region.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    if (under) {
      SDL_RenderCopy(renderer_, under->texture, nullptr, nullptr);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, Byte(layer.background.r), Byte(layer.background.g), Byte(layer.background.b), 255);
      SDL_RenderFillRect(renderer_, &clip);
    }
    for (std::size_t i = under ? under->count : 0; i < layer.count; ++i)
      if (Overlaps(reach(world_[i]), region)) world_[i].Execute(renderer_);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  stats_.backdropMended = true;
  return true;
}

// In memory the light map costs little: light is summed on a grid of every 4th pixel and
// spread between the grid points.
void SceneRenderer::LightInMemory(SDL_Surface* target, const View& view, const Lighting& lights) {
  SDL_RenderFlush(renderer_);
  constexpr int kStep = 4;
  const int w = target->w, h = target->h;
  const int gw = w / kStep + 2, gh = h / kStep + 2;
  // Light per grid point, 0..256 per channel (256 = full).
  lightGrid_.assign(static_cast<std::size_t>(gw) * gh * 3, 0.0f);
  for (std::size_t i = 0; i < lightGrid_.size(); i += 3) {
    lightGrid_[i] = lights.ambient.r;
    lightGrid_[i + 1] = lights.ambient.g;
    lightGrid_[i + 2] = lights.ambient.b;
  }
  for (Light2D* l : lights.points) {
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
  std::vector<std::uint32_t> grid(lightGrid_.size());
  for (std::size_t i = 0; i < grid.size(); ++i)
    grid[i] = static_cast<std::uint32_t>(std::clamp(lightGrid_[i], 0.0f, 1.0f) * 256.0f + 0.5f);
  // Per pixel column, the grid rows above and below spread along x (×kStep); a pixel's factor
  // is the two weighted by its row (×kStep² in all, at most 4096: a channel times its factor
  // shifted by 12 never exceeds 255).
  const std::size_t n = static_cast<std::size_t>(w);
  lightRows_.resize(n * 6);
  std::uint32_t* above = lightRows_.data();
  std::uint32_t* below = above + n * 3;
  auto spread = [&](int gy, std::uint32_t* out) {
    const std::uint32_t* g = &grid[static_cast<std::size_t>(gy) * gw * 3];
    for (int x = 0; x < w; ++x) {
      int gx = x / kStep, tx = x % kStep;
      const std::uint32_t* p = g + static_cast<std::size_t>(gx) * 3;
      for (int c = 0; c < 3; ++c) out[c * n + x] = p[c] * (kStep - tx) + p[c + 3] * tx;
    }
  };
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  const SDL_PixelFormat* fmt = target->format;
  const bool packed = fmt->BytesPerPixel == 4 && fmt->Rshift == 16 && fmt->Gshift == 8 && fmt->Bshift == 0;
  for (int gy = 0; gy * kStep < h; ++gy) {
    spread(gy, above);
    spread(gy + 1, below);
    for (int ty = 0; ty < kStep && gy * kStep + ty < h; ++ty) {
      auto* px = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                  static_cast<std::ptrdiff_t>(gy * kStep + ty) * target->pitch);
      const std::uint32_t wa = kStep - ty, wb = ty;
      if (packed)
        ApplyLightRow(px, w, above, below, n, wa, wb);
      else
        ApplyLightRow(px, w, above, below, n, wa, wb, *fmt);
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void SceneRenderer::DrawFrame() {
  stats_ = {};
  int w = Width(), h = Height();
  Screen::SetSize(w, h);
  SDL_RenderSetClipRect(renderer_, nullptr);
  Camera* camera = Camera::Main();
  Color bg = camera ? camera->BackgroundColor() : Color::Black();
  View view = camera ? camera->ViewFor(w, h) : View{{0, 0}, 5, w, h};
  if (camera) {
    world_.clear();
    DrawContext record(renderer_, *cache_, view, &world_);
    for (Renderer2D* r : DrawOrder()) {
      r->Draw(record);
      ++stats_.drawn;
    }
    Lighting lights = GatherLights();
    stats_.lights = static_cast<int>(lights.points.size());
    if (SDL_Surface* memory = MemoryTarget()) {
      DrawWorld(bg);
      if (lights.any) LightInMemory(memory, view, lights);  // an unlit scene shows its sprites as they are
    } else {
      ComposeFrame(view, bg, lights);
      if (++frames_ % 120 == 0) cache_->Purge();
      return;
    }
  } else {
    frameValid_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(renderer_);
  }
  DrawContext ui(renderer_, *cache_, view);
  DrawOverlays(ui);
  if (++frames_ % 120 == 0) cache_->Purge();
}

void SceneRenderer::DrawOverlays(DrawContext& context) {
  std::vector<OverlayEntry> overlays;
  for (auto& e : Overlays())
    if (e.owner && e.owner->IsActiveAndEnabled()) overlays.push_back(e);
  std::stable_sort(overlays.begin(), overlays.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
    return a.overlay->OverlayOrder() < b.overlay->OverlayOrder();
  });
  for (auto& e : overlays) {
    if (!e.owner) continue;  // removed while drawing
    e.overlay->DrawOverlay(context);
    context.ClearClip();
    ++stats_.overlays;
  }
}

// Where the graphics driver draws (a card, or OpenGL on the processor), every full-screen pass
// costs: the finished frame is kept, and only the parts whose drawing calls or lights changed
// are drawn again — the same calls, clipped to those parts. Where the window's back buffer
// keeps the last frame (Mesa's software OpenGL) it is drawn into directly; elsewhere into a
// kept texture, shown with one copy.
void SceneRenderer::ComposeFrame(const View& view, Color background, const Lighting& lights) {
  const int w = view.width, h = view.height;
  const PixelRect screen{0, 0, w, h};
  ChangedArea changed(screen);
  if (keptBackBuffer_ < 0) keptBackBuffer_ = present_ && KeepsBackBuffer(renderer_) ? 1 : 0;
  const bool lit = lights.any && PrepareLightMap(view, lights, changed);
  overlay_.clear();
  DrawContext ui(renderer_, *cache_, view, &overlay_);
  DrawOverlays(ui);
  const BackdropLayer* shown = UpdateBackdrop(background);
  if (frameW_ != w || frameH_ != h) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameW_ = w;
    frameH_ = h;
    frameValid_ = false;
  }
  if (!frame_ && !keptBackBuffer_) {
    frame_ = SDL_CreateTexture(renderer_, kSurfaceFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (frame_) {
      SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
  }
  if (!frameValid_ || !(frameBackground_ == background) || frameLit_ != lit) changed.AddAll();
  changed.AddChanges(lastWorld_, world_);
  changed.AddChanges(lastOverlay_, overlay_);
  const bool intoTexture = !keptBackBuffer_ && frame_ && SDL_SetRenderTarget(renderer_, frame_) == 0;
  if (keptBackBuffer_ || intoTexture) {
    long pixels = 0;
    for (const PixelRect& r : changed.All() ? std::vector<PixelRect>{screen} : changed.Rects()) {
      DrawRegion(r, shown, background, lit, intoTexture);
      pixels += r.Area();
    }
    if (intoTexture) {
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_RenderCopyEx(renderer_, frame_, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL);
    }
    frameValid_ = true;
    frameBackground_ = background;
    frameLit_ = lit;
    stats_.pixelsRedrawn = pixels;
  } else {
    // Nowhere to keep the frame: drawn whole every time.
    frameValid_ = false;
    DrawRegion(screen, shown, background, lit, false);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  std::swap(world_, lastWorld_);
  std::swap(overlay_, lastOverlay_);
}

// With `upsideDown` (the kept frame) every call is drawn mirrored, and the frame is shown
// mirrored back: OpenGL fills a texture bottom-up but the window top-down, and only this way
// an edge that falls exactly on a pixel's centre covers the same pixels as drawn straight.
void SceneRenderer::DrawRegion(const PixelRect& region, const BackdropLayer* shown, Color background, bool lit,
                               bool upsideDown) {
  const int h = Height();
  const SDL_RendererFlip mirror = upsideDown ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  PixelRect applied;
  auto clipTo = [&](const PixelRect& r) {
    if (r == applied) return;
    SDL_Rect c{r.x, upsideDown ? h - r.y - r.h : r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &c);
    applied = r;
  };
  auto run = [&](const DrawCommand& c) {
    PixelRect within = c.clipW > 0 ? Intersect(region, {c.clipX, c.clipY, c.clipW, c.clipH}) : region;
    if (within.Empty() || !Overlaps(Bounds(c), within)) return;
    clipTo(within);
    if (upsideDown) c.UpsideDown(h).Execute(renderer_);
    else c.Execute(renderer_);
  };
  clipTo(region);
  if (shown) {
    SDL_RenderCopyEx(renderer_, shown->texture, nullptr, nullptr, 0, nullptr, mirror);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_Rect all{region.x, upsideDown ? h - region.y - region.h : region.y, region.w, region.h};
    SDL_RenderFillRect(renderer_, &all);
  }
  for (std::size_t i = shown ? shown->count : 0; i < world_.size(); ++i) run(world_[i]);
  if (lit) {
    clipTo(region);
    SDL_SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
    SDL_RenderCopyEx(renderer_, lightMap_, nullptr, nullptr, 0, nullptr, mirror);
  }
  for (const DrawCommand& c : overlay_) run(c);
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
