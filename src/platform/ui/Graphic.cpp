/*
 * Turns images, raw textures and text into textured or filled rectangles on a DrawContext, with
 * the group alpha multiplied into the graphic's own colour. An Image tries a framed panel first,
 * then a plain fill when there is no sprite texture, then nine slices, then a single quad. Text
 * passes through Shown, which may shorten the string, and Picture, which renders it to a texture
 * that Draw aligns. Both steps keep just their last result and PreferredSize shares them, so
 * measuring at another size replaces what Draw had cached.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace rb {

namespace {

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

void DrawPiece(DrawContext& ctx, const std::shared_ptr<Texture>& t, const rb::Rect& dst, Color tint) {
  // Edge lengths go negative when a panel is smaller than its corners; such a piece is dropped,
  // like one whose texture is missing.
  if (!t || dst.width <= 0 || dst.height <= 0) return;
  ctx.DrawTexture(t, dst, tint);
}

}  // namespace

void Image::Draw(DrawContext& context, const rb::Rect& screen, float alpha, float scale) {
  Color tint = Faded(color, alpha);
  if (tint.a <= 0) return;
  if (frame) {
    const PanelFrame& f = *frame;
    float px = pixelScale * scale;
    // Whole-pixel sizes let neighbouring pieces meet exactly: 15 texture pixels at px 0.75 give
    // 11.25, so 11. A missing piece measures 0 and its neighbours close up.
    auto w = [&](const std::shared_ptr<Texture>& t) { return t ? std::round(t->Width() * px) : 0.0f; };
    auto h = [&](const std::shared_ptr<Texture>& t) { return t ? std::round(t->Height() * px) : 0.0f; };
    float l = w(f.left), r = w(f.right), t = h(f.top), b = h(f.bottom);
    float x0 = std::round(screen.x), y0 = std::round(screen.y);
    float x1 = std::round(screen.x + screen.width), y1 = std::round(screen.y + screen.height);
    // The background comes first and reaches under half of the border, so the later pieces are
    // drawn over its edge. With l and r at 10, a 200-pixel panel gets a background 190 wide,
    // starting 5 in.
    DrawPiece(context, f.background, {x0 + l * 0.5f, y0 + t * 0.5f, x1 - x0 - (l + r) * 0.5f, y1 - y0 - (t + b) * 0.5f},
              tint);
    DrawPiece(context, f.top, {x0 + w(f.topLeft), y0, x1 - x0 - w(f.topLeft) - w(f.topRight), t}, tint);
    DrawPiece(context, f.bottom, {x0 + w(f.bottomLeft), y1 - b, x1 - x0 - w(f.bottomLeft) - w(f.bottomRight), b}, tint);
    DrawPiece(context, f.left, {x0, y0 + h(f.topLeft), l, y1 - y0 - h(f.topLeft) - h(f.bottomLeft)}, tint);
    DrawPiece(context, f.right, {x1 - r, y0 + h(f.topRight), r, y1 - y0 - h(f.topRight) - h(f.bottomRight)}, tint);
    DrawPiece(context, f.topLeft, {x0, y0, w(f.topLeft), h(f.topLeft)}, tint);
    DrawPiece(context, f.topRight, {x1 - w(f.topRight), y0, w(f.topRight), h(f.topRight)}, tint);
    DrawPiece(context, f.bottomLeft, {x0, y1 - h(f.bottomLeft), w(f.bottomLeft), h(f.bottomLeft)}, tint);
    DrawPiece(context, f.bottomRight, {x1 - w(f.bottomRight), y1 - h(f.bottomRight), w(f.bottomRight), h(f.bottomRight)},
              tint);
    return;
  }
  const std::shared_ptr<Sprite>& shown = ActiveSprite();
  if (!shown || !shown->texture) {
    context.FillRect(screen, tint);
    return;
  }
  const Sprite& s = *shown;
  if (type == Type::Sliced && !s.border.Empty()) {
    float px = pixelScale * scale;
    // Keep the corners whole even in small rectangles.
    float fit = std::min({1.0f, screen.width / std::max(1.0f, (s.border.left + s.border.right) * px),
                          screen.height / std::max(1.0f, (s.border.top + s.border.bottom) * px)});
    // Borders of 20 + 20 pixels in a 30-pixel width give fit 0.75, so both shrink to 15 and the
    // middle column is left empty. One factor serves both axes, which keeps the corners'
    // proportions.
    float L = s.border.left * px * fit, R = s.border.right * px * fit, T = s.border.top * px * fit,
          B = s.border.bottom * px * fit;
    const rb::Rect& g = s.region;
    float sx[4] = {g.x, g.x + s.border.left, g.x + g.width - s.border.right, g.x + g.width};
    float sy[4] = {g.y, g.y + s.border.top, g.y + g.height - s.border.bottom, g.y + g.height};
    float dx[4] = {screen.x, screen.x + L, screen.x + screen.width - R, screen.x + screen.width};
    float dy[4] = {screen.y, screen.y + T, screen.y + screen.height - B, screen.y + screen.height};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        rb::Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
        rb::Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
        if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) continue;
        context.DrawTexture(s.texture, src, dst, tint);
      }
    return;
  }
  rb::Rect dst = screen;
  if (preserveAspect && s.region.height > 0 && screen.height > 0) {
    float aspect = s.region.width / s.region.height;
    // A 2:1 sprite in 300x100 is limited by height and becomes 200 wide, moved 50 right; in
    // 100x100 it is limited by width and becomes 50 high, moved 25 down.
    if (screen.width / screen.height > aspect) {
      dst.width = screen.height * aspect;
      dst.x = screen.x + (screen.width - dst.width) / 2;
    } else {
      dst.height = screen.width / aspect;
      dst.y = screen.y + (screen.height - dst.height) / 2;
    }
  }
  context.DrawTexture(s.texture, s.region, dst, tint);
}

void RawImage::Draw(DrawContext& context, const rb::Rect& screen, float alpha, float /*scale*/) {
  if (!texture || texture->Width() == 0) return;
  rb::Rect src{uvRect.x * texture->Width(), uvRect.y * texture->Height(), uvRect.width * texture->Width(),
               uvRect.height * texture->Height()};
  context.DrawTexture(texture, src, screen, Faded(color, alpha));
}

std::string Text::Shown(int pixelSize, int widthPixels) const {
  if (!ellipsis || wrap || text.empty() || widthPixels <= 0) return text;
  // The key holds the inputs the shortening depends on; a new input to Shortened has to join it,
  // or stale text will be shown.
  ShownKey key{text, font, pixelSize, widthPixels};
  if (shownKnown_ && shownFor_ == key) return shown_;
  std::string shown = Shortened(pixelSize, widthPixels);
  shownFor_ = std::move(key);
  shown_ = shown;
  shownKnown_ = true;
  return shown;
}

std::string Text::Shortened(int pixelSize, int widthPixels) const {
  try {
    auto f = ArtLibrary::Get().FontNamed(font, pixelSize);
    if (f->MeasureWidth(text) <= widthPixels) return text;
    std::string cut = text;
    auto popCharacter = [](std::string& s) {  // a whole UTF-8 sequence
      while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
      }
    };
    while (!cut.empty()) {
      // At least one character goes, since the full text did not fit; trailing spaces go too, so
      // the mark follows a word. If nothing fits, the ellipsis alone is returned, even when it is
      // too wide.
      popCharacter(cut);
      while (!cut.empty() && cut.back() == ' ') cut.pop_back();
      if (f->MeasureWidth(cut + "\u2026") <= widthPixels) break;
    }
    return cut + "\u2026";
  } catch (const std::exception&) {
    return text;  // Picture reports the font
  }
}

std::shared_ptr<Texture> Text::Picture(const std::string& shown, int pixelSize, int wrapPixels) const {
  // cache_ is null after a failed render, so a missing font is tried again on the next call, while
  // failed_ keeps the log to one line.
  if (cache_ && cachedText_ == shown && cachedFont_ == font && cachedSize_ == pixelSize && cachedWrap_ == wrapPixels &&
      cachedAlign_ == alignment)
    return cache_;
  cachedText_ = shown;
  cachedFont_ = font;
  cachedSize_ = pixelSize;
  cachedWrap_ = wrapPixels;
  cachedAlign_ = alignment;
  cache_.reset();
  if (shown.empty()) return nullptr;
  try {
    auto f = ArtLibrary::Get().FontNamed(font, pixelSize);
    // TextAnchor lists three columns per row, so % 3 gives the column and / 3 the row: MiddleRight
    // is 5, column 2 of row 1.
    int col = static_cast<int>(alignment) % 3;
    cache_ = f->Render(shown, wrapPixels, col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right);
    failed_ = false;
  } catch (const std::exception& e) {
    if (!failed_) Log::Error("text \"{}\" cannot be drawn: {}", text.substr(0, 40), e.what());
    failed_ = true;
  }
  return cache_;
}

Vec2 Text::PreferredSize(float scale, float wrapWidth) const {
  int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  auto t = Picture(Shown(px, static_cast<int>(wrapWidth * scale)), px,
                   wrap ? std::max(0, static_cast<int>(wrapWidth * scale)) : 0);
  if (!t) return {0, 0};
  return {t->Width() / scale, t->Height() / scale};
}

void Text::Draw(DrawContext& context, const rb::Rect& screen, float alpha, float scale) {
  Color tint = Faded(color, alpha);
  if (tint.a <= 0 || text.empty()) return;
  int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  // The wrap width stays at least 1 because 0 is what an unwrapped text passes.
  auto t = Picture(Shown(px, static_cast<int>(screen.width)), px, wrap ? std::max(1, static_cast<int>(screen.width)) : 0);
  if (!t || t->Width() == 0) return;
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
  float x = col == 0 ? screen.x : col == 1 ? screen.x + (screen.width - w) / 2 : screen.x + screen.width - w;
  float y = row == 0 ? screen.y : row == 1 ? screen.y + (screen.height - h) / 2 : screen.y + screen.height - h;
  x = std::round(x);
  y = std::round(y);
  if (shadow) {
    Color sc = *shadow;
    // The offset has y up and the screen y down, hence the minus below: -1.5 at scale 2 lands 3
    // pixels lower. The shadow is drawn first to lie beneath the text, and fades with it.
    sc.a *= tint.a;
    context.DrawTexture(t, rb::Rect{x + shadowOffset.x * scale, y - shadowOffset.y * scale, w, h}, sc);
  }
  context.DrawTexture(t, rb::Rect{x, y, w, h}, tint);
}

}  // namespace rb
