#include "platform/render/ChangedArea.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace rb {

namespace {
// More rectangles than this are merged: each costs a pass over its pixels and a change of clip.
constexpr std::size_t kMostRects = 12;
// Above this share of the screen a redraw of all of it costs about the same.
constexpr double kAllShare = 0.6;
}  // namespace

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Bound(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlaps(const PixelRect& a, const PixelRect& b) { return !Intersect(a, b).Empty(); }

PixelRect Bounds(const DrawCommand& c) {
  float x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
  if (c.kind == DrawCommand::Kind::Copy && c.angle != 0) {
    // The corners turned about the pivot (SDL turns clockwise on screen).
    const float a = c.angle * static_cast<float>(M_PI) / 180.0f, cs = std::cos(a), sn = std::sin(a);
    const float px = c.x + c.pivotX, py = c.y + c.pivotY;
    x0 = y0 = 1e30f;
    x1 = y1 = -1e30f;
    for (float cx : {c.x, c.x + c.w})
      for (float cy : {c.y, c.y + c.h}) {
        float dx = cx - px, dy = cy - py;
        float rx = px + dx * cs - dy * sn, ry = py + dx * sn + dy * cs;
        x0 = std::min(x0, rx), x1 = std::max(x1, rx), y0 = std::min(y0, ry), y1 = std::max(y1, ry);
      }
  }
  auto lo = [](float v) { return static_cast<int>(std::floor(v)) - 1; };
  auto hi = [](float v) { return static_cast<int>(std::ceil(v)) + 1; };
  // Far off-screen values are cut before they could overflow an int.
  auto cut = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
  PixelRect r{lo(cut(x0)), lo(cut(y0)), 0, 0};
  r.w = hi(cut(x1)) - r.x;
  r.h = hi(cut(y1)) - r.y;
  if (c.clipW > 0) r = Intersect(r, {c.clipX, c.clipY, c.clipW, c.clipH});
  return r;
}

void ChangedArea::Add(const PixelRect& rect) {
  PixelRect r = Intersect(rect, screen_);
  if (!r.Empty()) rects_.push_back(r);
}

void ChangedArea::AddChanges(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& now) {
  std::size_t n = std::min(before.size(), now.size()), start = 0, end = 0;
  while (start < n && before[start] == now[start]) ++start;
  while (end < n - start && before[before.size() - 1 - end] == now[now.size() - 1 - end]) ++end;
  for (std::size_t i = start; i + end < before.size(); ++i) Add(Bounds(before[i]));
  for (std::size_t i = start; i + end < now.size(); ++i) Add(Bounds(now[i]));
}

bool ChangedArea::All() const {
  if (all_) return true;
  long area = 0;
  for (const PixelRect& r : Rects()) area += r.Area();
  return static_cast<double>(area) > kAllShare * static_cast<double>(screen_.Area());
}

std::vector<PixelRect> ChangedArea::Rects() const {
  if (all_) return {screen_};
  // Rectangles whose bound is no larger than the two together become one (a rectangle inside
  // another, neighbours in a row); the rest are drawn on their own, overlaps twice, which is
  // harmless: each part is drawn from the kept picture up. While there are too many, the two
  // whose bound grows least are joined.
  std::vector<PixelRect> out;
  for (PixelRect r : rects_) {
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < out.size(); ++i)
        if (Bound(out[i], r).Area() <= out[i].Area() + r.Area() && Overlaps(out[i], r)) {
          r = Bound(r, out[i]);
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
          merged = true;
          break;
        }
    }
    out.push_back(r);
  }
  while (out.size() > kMostRects) {
    std::size_t bi = 0, bj = 1;
    long best = -1;
    for (std::size_t i = 0; i < out.size(); ++i)
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        long growth = Bound(out[i], out[j]).Area() - out[i].Area() - out[j].Area();
        if (best < 0 || growth < best) best = growth, bi = i, bj = j;
      }
    out[bi] = Bound(out[bi], out[bj]);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  return out;
}

}  // namespace rb
