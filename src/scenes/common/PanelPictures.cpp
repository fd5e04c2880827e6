/*
 * Paints small sprites pixel by pixel. Each picture is a function from pixel coordinates to a
 * colour, with row 0 at the top, and Draw turns its results into the RGBA bytes of a new texture.
 * Flag and OrientationIcon draw afresh on each call, while BoardPreview and White keep one sprite
 * and hand it out again.
 */
#include "scenes/common/PanelPictures.h"

#include <cmath>
#include <functional>

#include "platform/render/Texture.h"

namespace rb::panels::pictures {

namespace {

using Paint = std::function<Color(int x, int y)>;

std::shared_ptr<Sprite> Draw(int w, int h, const std::string& name, const Paint& paint) {
  auto t = Texture::Create(w, h, name);
  std::uint8_t* px = t->MutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = paint(x, y);
      std::uint8_t* p = px + (y * w + x) * 4;
      // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and
      // 1.0 becomes 255.5, which is cut to 255. The clamp keeps the result within a byte.
      p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
      p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
      p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
      p[3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
    }
  t->MarkChanged();
  return Sprite::FromTexture(t, 72);
}

constexpr Color kLight{0.94f, 0.88f, 0.72f, 1};
constexpr Color kDark{0.42f, 0.29f, 0.19f, 1};
constexpr Color kRim{0.19f, 0.12f, 0.07f, 1};

}  // namespace

std::shared_ptr<Sprite> Flag(const std::string& language) {
  const int w = 72, h = 44;
  if (language == "German") {
    return Draw(w, h, "flag German", [&](int x, int y) {
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return kRim;
      // With h = 44 the whole-number limits are 14 and 29, so inside the rim black fills rows 1 to
      // 13, red 14 to 28 and gold 29 to 42.
      if (y < h / 3) return Color{0.05f, 0.05f, 0.05f, 1};
      if (y < 2 * h / 3) return Color{0.87f, 0.0f, 0.0f, 1};
      return Color{1.0f, 0.81f, 0.0f, 1};
    });
  }
  return Draw(w, h, "flag English", [&](int x, int y) {
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return kRim;
    bool cross = std::abs(x - w / 2) <= 4 || std::abs(y - h / 2) <= 4;
    return cross ? Color{0.8f, 0.07f, 0.15f, 1} : Color{0.98f, 0.98f, 0.98f, 1};
  });
}

std::shared_ptr<Sprite> OrientationIcon(bool jrpg) {
  const int size = 96, cell = 11, origin = 4;
  return Draw(size, size, jrpg ? "orientation JRPG" : "orientation Classic", [=](int x, int y) {
    int cx = (x - origin) / cell, cy = (y - origin) / cell;
    if (x < origin - 2 || y < origin - 2 || x >= origin + 8 * cell + 2 || y >= origin + 8 * cell + 2) return Color::Clear();
    // Integer division cuts toward zero, so pixels just left of or above the board also get cell
    // 0. The tests against origin are what make them rim.
    if (x < origin || y < origin || cx > 7 || cy > 7) return kRim;
    // The two home ranks of each side: light (player 1) and dark (player 2) men on them.
    int rankFromP1 = jrpg ? cx : 7 - cy;
    // Offsets from the middle pixel of the cell. At (3, 0) the squared distance is 9, which is
    // rim; at (2, 2) it is 8, which is still the man's own colour.
    float dx = (x - origin) % cell - 5.0f, dy = (y - origin) % cell - 5.0f;
    bool man = dx * dx + dy * dy <= 14.0f;
    bool rim = man && dx * dx + dy * dy > 8.0f;
    // Rank 0 is the left column in the JRPG look and the bottom row otherwise, where cy = 7 gives
    // 7 - 7 = 0.
    if (man && rankFromP1 <= 1) return rim ? Color{0.1f, 0.1f, 0.12f, 1} : Color{0.97f, 0.97f, 1.0f, 1};
    if (man && rankFromP1 >= 6) return rim ? Color{0.97f, 0.97f, 1.0f, 1} : Color{0.1f, 0.1f, 0.12f, 1};
    return (cx + cy) % 2 == 0 ? kLight : kDark;
  });
}

std::shared_ptr<Sprite> BoardPreview() {
  static auto preview = Draw(96, 96, "board preview", [](int x, int y) { return ((x / 12) + (y / 12)) % 2 == 0 ? kLight : kDark; });
  return preview;
}

std::shared_ptr<Sprite> White() {
  static auto white = Draw(8, 8, "swatch", [](int, int) { return Color::White(); });
  return white;
}

}  // namespace rb::panels::pictures
