#include "platform/render/DrawContext.h"

#include <SDL.h>

#include <algorithm>

namespace rb {

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_BlendMode ToSdl(BlendMode m) {
  switch (m) {
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
  }
  return SDL_BLENDMODE_BLEND;
}
}  // namespace

TextureCache::~TextureCache() { Clear(); }

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
  Entry& e = entries_[texture->Id()];
  if (e.native && e.version == texture->Version()) return e.native;
  if (e.native && (e.width != texture->Width() || e.height != texture->Height())) {
    SDL_DestroyTexture(e.native);
    e.native = nullptr;
  }
  if (!e.native) {
    e.native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->Width(),
                                 texture->Height());
    if (!e.native) {
      entries_.erase(texture->Id());
      return nullptr;
    }
    e.width = texture->Width();
    e.height = texture->Height();
    e.source = texture;
  }
  SDL_UpdateTexture(e.native, nullptr, texture->Pixels(), texture->Width() * 4);
  e.version = texture->Version();
  return e.native;
}

void TextureCache::Purge() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      if (it->second.native) SDL_DestroyTexture(it->second.native);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::Clear() {
  for (auto& [id, e] : entries_)
    if (e.native) SDL_DestroyTexture(e.native);
  entries_.clear();
}

DrawContext::DrawContext(SDL_Renderer* renderer, TextureCache& cache, View view)
    : renderer_(renderer), cache_(cache), view_(view) {}

void DrawContext::DrawTexture(const std::shared_ptr<Texture>& texture, const Rect& source, const Rect& target,
                              Color tint, BlendMode blend, float angle, Vec2 pivot, bool flipX, bool flipY) {
  if (tint.a <= 0 || target.width == 0 || target.height == 0 || !texture) return;
  // A plain colour without a turn is a fill: much cheaper than stretching pixels.
  if (texture->IsSolid() && angle == 0 && (blend == BlendMode::Alpha || blend == BlendMode::None)) {
    Rect r = target;
    if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
    if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
    FillRect(r, texture->SolidColor() * tint, blend);
    return;
  }
  // Opaque pictures shown fully opaque need no blending.
  if (blend == BlendMode::Alpha && tint.a >= 1 && texture->IsOpaque()) blend = BlendMode::None;
  SDL_Texture* native = cache_.Get(texture);
  if (!native) return;
  SDL_SetTextureBlendMode(native, ToSdl(blend));
  SDL_SetTextureColorMod(native, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(native, Byte(tint.a));
  SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
               static_cast<int>(source.height)};
  SDL_FRect dst{target.x, target.y, target.width, target.height};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    pivot.x = dst.w - pivot.x;
    flip ^= SDL_FLIP_HORIZONTAL;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    pivot.y = dst.h - pivot.y;
    flip ^= SDL_FLIP_VERTICAL;
  }
  if (angle == 0 && flip == 0) {
    SDL_RenderCopyF(renderer_, native, &src, &dst);
    return;
  }
  SDL_FPoint center{pivot.x, pivot.y};
  SDL_RenderCopyExF(renderer_, native, &src, &dst, angle, &center, static_cast<SDL_RendererFlip>(flip));
}

void DrawContext::DrawTexture(const std::shared_ptr<Texture>& texture, const Rect& target, Color tint,
                              BlendMode blend) {
  if (!texture) return;
  DrawTexture(texture, Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
              target, tint, blend);
}

void DrawContext::FillRect(const Rect& target, Color color, BlendMode blend) {
  if (color.a <= 0 && blend == BlendMode::Alpha) return;
  if (blend == BlendMode::Alpha && color.a >= 1) blend = BlendMode::None;
  SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
  SDL_FRect r{target.x, target.y, target.width, target.height};
  SDL_RenderFillRectF(renderer_, &r);
}

void DrawContext::SetClip(const Rect& clip) {
  if (clip.width <= 0 || clip.height <= 0) {
    ClearClip();
    return;
  }
  SDL_Rect r{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.width + 0.5f),
             static_cast<int>(clip.height + 0.5f)};
  SDL_RenderSetClipRect(renderer_, &r);
}

void DrawContext::ClearClip() { SDL_RenderSetClipRect(renderer_, nullptr); }

}  // namespace rb
