#include "platform/render/ChangedArea.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace rb {

namespace {
// The changed parts are gathered on a grid of cells this many pixels wide: their union, without
// the overlaps, is what gets drawn.
constexpr int kCell = 8;
// Parts are joined while joining adds fewer pixels than this (each part costs a few drawing
// calls and a change of clip), and while there are more parts than kMostRects.
constexpr long kJoinPixels = 2048;
constexpr std::size_t kMostRects = 32;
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

const std::vector<PixelRect>& ChangedArea::Rects() const {
  if (all_) {
    parts_ = {screen_};
    partsFrom_ = ~std::size_t{0};
  } else if (partsFrom_ != rects_.size()) {
    parts_ = Cover();
    partsFrom_ = rects_.size();
  }
  return parts_;
}

// The union of the rectangles on a grid of cells, as runs of cells per row; runs of the same
// columns in following rows are one rectangle. Then neighbours whose bound adds little are
// joined, and while there are too many, those whose bound adds least.
std::vector<PixelRect> ChangedArea::Cover() const {
  if (rects_.empty()) return {};
  PixelRect bound;
  for (const PixelRect& r : rects_) bound = Bound(bound, r);
  const int x0 = bound.x / kCell * kCell, y0 = bound.y / kCell * kCell;
  const int cols = (bound.x + bound.w - x0 + kCell - 1) / kCell, rows = (bound.y + bound.h - y0 + kCell - 1) / kCell;
  std::vector<char> cells(static_cast<std::size_t>(cols) * rows, 0);
  for (const PixelRect& r : rects_) {
    const int c0 = (r.x - x0) / kCell, c1 = (r.x + r.w - x0 + kCell - 1) / kCell;
    const int r0 = (r.y - y0) / kCell, r1 = (r.y + r.h - y0 + kCell - 1) / kCell;
    for (int y = r0; y < r1; ++y)
      std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(y) * cols + c0, c1 - c0, 1);
  }
  std::vector<PixelRect> out, open;  // open: runs of the row above, still growing downwards
  for (int y = 0; y <= rows; ++y) {
    std::vector<PixelRect> next;
    for (int x = 0; y < rows && x < cols;) {
      if (!cells[static_cast<std::size_t>(y) * cols + x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < cols && cells[static_cast<std::size_t>(y) * cols + end]) ++end;
      PixelRect run{x0 + x * kCell, y0 + y * kCell, (end - x) * kCell, kCell};
      auto above = std::find_if(open.begin(), open.end(), [&](const PixelRect& r) { return r.x == run.x && r.w == run.w; });
      if (above != open.end()) {
        run = {run.x, above->y, run.w, run.y + run.h - above->y};
        open.erase(above);
      }
      next.push_back(run);
      x = end;
    }
    out.insert(out.end(), open.begin(), open.end());
    open = std::move(next);
  }
  for (;;) {
    std::size_t bi = 0, bj = 0;
    long best = -1;
    for (std::size_t i = 0; i < out.size(); ++i)
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        long growth = Bound(out[i], out[j]).Area() - out[i].Area() - out[j].Area();
        if (best < 0 || growth < best) best = growth, bi = i, bj = j;
      }
    if (best < 0 || (best > kJoinPixels && out.size() <= kMostRects)) break;
    out[bi] = Bound(out[bi], out[bj]);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  // Not beyond what was asked for (the cells round outwards), nor off the screen.
  for (PixelRect& r : out) r = Intersect(r, Intersect(bound, screen_));
  return out;
}

}  // namespace rb
