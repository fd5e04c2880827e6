/*
 * Turns drawing requests into SDL renderer calls, made at once or recorded as a list of
 * DrawCommands. DrawTexture() and FillRect() reduce their arguments to one command, and Submit()
 * executes it or appends it with the clip in force. TextureCache holds one SDL texture per Texture
 * id and uploads the pixels again when the version changes. A recorded command keeps a raw
 * SDL_Texture pointer, so the cache must not destroy that texture before the command has been
 * executed.
 */
#include "platform/render/DrawContext.h"

#include <SDL.h>

#include <algorithm>

namespace rb {

namespace {
// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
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
  // An SDL texture cannot change its size, so new dimensions need a new one; at the same size only
  // the pixels are replaced.
  if (e.native && (e.width != texture->Width() || e.height != texture->Height())) {
    SDL_DestroyTexture(e.native);
    e.native = nullptr;
  }
  if (!e.native) {
    e.native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->Width(),
                                 texture->Height());
    if (!e.native) {
      // The lookup above may just have created this entry; removing it means a later call starts
      // afresh.
      entries_.erase(texture->Id());
      return nullptr;
    }
    e.width = texture->Width();
    e.height = texture->Height();
    e.source = texture;
  }
  // The pitch is in bytes, four per RGBA pixel: a picture 100 pixels wide has rows of 400.
  SDL_UpdateTexture(e.native, nullptr, texture->Pixels(), texture->Width() * 4);
  e.version = texture->Version();
  return e.native;
}

// Destroys the native textures of pictures that no longer exist. The cache holds its sources
// weakly, so it does not keep them alive itself.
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

void DrawCommand::Execute(SDL_Renderer* renderer) const {
  if (kind == Kind::Fill) {
    SDL_SetRenderDrawBlendMode(renderer, ToSdl(blend));
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer, &rect);
    return;
  }
  // SDL stores blend mode and colour on the texture, not per copy, so they are set before each
  // copy or the previous draw's values would remain.
  SDL_SetTextureBlendMode(native, ToSdl(blend));
  SDL_SetTextureColorMod(native, r, g, b);
  SDL_SetTextureAlphaMod(native, a);
  SDL_Rect src{sx, sy, sw, sh};
  SDL_FRect dst{x, y, w, h};
  if (angle == 0 && flip == 0) {
    SDL_RenderCopyF(renderer, native, &src, &dst);
    return;
  }
  SDL_FPoint center{pivotX, pivotY};
  SDL_RenderCopyExF(renderer, native, &src, &dst, angle, &center, static_cast<SDL_RendererFlip>(flip));
}

// Mirrors the command top to bottom in a target of the given height: with height 600, y = 100 and
// h = 50 become y = 450. Mirroring reverses the sense of a turn, hence the negated angle, and the
// flip is toggled so that a picture already flipped comes out upright.
DrawCommand DrawCommand::UpsideDown(int height) const {
  DrawCommand c = *this;
  c.y = static_cast<float>(height) - y - h;
  if (clipW > 0) c.clipY = height - clipY - clipH;
  if (kind == Kind::Copy) {
    c.flip ^= SDL_FLIP_VERTICAL;
    c.angle = -angle;
    // DrawTexture() fills in the pivot only for turned or flipped commands; others take the centre
    // of the target.
    c.pivotX = angle != 0 || flip != 0 ? pivotX : w / 2;
    c.pivotY = h - (angle != 0 || flip != 0 ? pivotY : h / 2);
  }
  return c;
}

DrawContext::DrawContext(SDL_Renderer* renderer, TextureCache& cache, View view)
    : renderer_(renderer), cache_(cache), view_(view) {}

DrawContext::DrawContext(SDL_Renderer* renderer, TextureCache& cache, View view, std::vector<DrawCommand>* record)
    : renderer_(renderer), cache_(cache), view_(view), record_(record) {}

void DrawContext::Submit(const DrawCommand& command) {
  if (!record_) {
    command.Execute(renderer_);
    return;
  }
  // SDL's own clip is not set while recording, so the command carries it. Execute() does not apply
  // it: whoever replays the list must.
  record_->push_back(command);
  DrawCommand& c = record_->back();
  c.clipX = clip_[0];
  c.clipY = clip_[1];
  c.clipW = clip_[2];
  c.clipH = clip_[3];
}

void DrawContext::DrawTexture(const std::shared_ptr<Texture>& texture, const Rect& source, const Rect& target,
                              Color tint, BlendMode blend, float angle, Vec2 pivot, bool flipX, bool flipY) {
  if (tint.a <= 0 || target.width == 0 || target.height == 0 || !texture) return;
  // A plain colour without a turn is a fill: much cheaper than stretching pixels.
  if (texture->IsSolid() && angle == 0 && (blend == BlendMode::Alpha || blend == BlendMode::None)) {
    Rect r = target;
    // A fill has no flip, so a negative size only moves the corner: x = 100, width = -30 become x
    // = 70, width = 30.
    if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
    if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
    FillRect(r, texture->SolidColor() * tint, blend);
    return;
  }
  // Opaque pictures shown fully opaque need no blending.
  if (blend == BlendMode::Alpha && tint.a >= 1 && texture->IsOpaque()) blend = BlendMode::None;
  SDL_Texture* native = cache_.Get(texture);
  if (!native) return;
  DrawCommand c;
  c.blend = blend;
  c.r = Byte(tint.r);
  c.g = Byte(tint.g);
  c.b = Byte(tint.b);
  c.a = Byte(tint.a);
  c.native = native;
  c.textureId = texture->Id();
  c.textureVersion = texture->Version();
  c.sx = static_cast<int>(source.x);
  c.sy = static_cast<int>(source.y);
  c.sw = static_cast<int>(source.width);
  c.sh = static_cast<int>(source.height);
  c.x = target.x;
  c.y = target.y;
  c.w = target.width;
  c.h = target.height;
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // A negative width means mirrored. With x = 100, width = -30 and a pivot 10 in from that edge,
  // the result is x = 70, width 30, pivot 20: still the point at 90. Toggling lets flipX and a
  // negative width cancel out.
  if (c.w < 0) {
    c.x += c.w;
    c.w = -c.w;
    pivot.x = c.w - pivot.x;
    flip ^= SDL_FLIP_HORIZONTAL;
  }
  if (c.h < 0) {
    c.y += c.h;
    c.h = -c.h;
    pivot.y = c.h - pivot.y;
    flip ^= SDL_FLIP_VERTICAL;
  }
  c.flip = flip;
  if (angle != 0 || flip != 0) {
    c.angle = angle;
    c.pivotX = pivot.x;
    c.pivotY = pivot.y;
  }
  Submit(c);
}

void DrawContext::DrawTexture(const std::shared_ptr<Texture>& texture, const Rect& target, Color tint,
                              BlendMode blend) {
  if (!texture) return;
  DrawTexture(texture, Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
              target, tint, blend);
}

void DrawContext::FillRect(const Rect& target, Color color, BlendMode blend) {
  // Only Alpha may skip here: None still overwrites the target, and Multiply ignores alpha.
  if (color.a <= 0 && blend == BlendMode::Alpha) return;
  if (blend == BlendMode::Alpha && color.a >= 1) blend = BlendMode::None;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Fill;
  c.blend = blend;
  c.r = Byte(color.r);
  c.g = Byte(color.g);
  c.b = Byte(color.b);
  c.a = Byte(color.a);
  c.x = target.x;
  c.y = target.y;
  c.w = target.width;
  c.h = target.height;
  Submit(c);
}

void DrawContext::SetClip(const Rect& clip) {
  if (clip.width <= 0 || clip.height <= 0) {
    ClearClip();
    return;
  }
  // The position is cut to whole pixels, while the size is rounded, so a width of 0.3 becomes 0.
  SDL_Rect r{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.width + 0.5f),
             static_cast<int>(clip.height + 0.5f)};
  if (record_) {
    // An empty clip shows nothing; kept as one pixel off-screen so it is not taken for "none".
    if (r.w <= 0 || r.h <= 0) r = {-1, -1, 1, 1};
    clip_[0] = r.x, clip_[1] = r.y, clip_[2] = r.w, clip_[3] = r.h;
    return;
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

void DrawContext::ClearClip() {
  if (record_) {
    // A zero width stands for "no clip", which is what readers of clipW test for.
    clip_[0] = clip_[1] = clip_[2] = clip_[3] = 0;
    return;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace rb
