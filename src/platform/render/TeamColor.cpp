/*
 * Turns the magenta marker shades of a picture into the colours of one side, in place. A table
 * built on first use gives each marker a position from its brightness; MapShade blends the side's
 * colours by that position, and Recolour applies the result to the pixels, then marks the texture
 * as changed. Key packs the same two colours into one number, under which a recoloured copy can be
 * kept.
 */
#include "platform/render/TeamColor.h"

#include <algorithm>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace rb::teamcolor {

namespace {

constexpr std::array<std::uint32_t, 19> kPalette = {
    0xF49AC1, 0x3F0016, 0x55002A, 0x690039, 0x7B0045, 0x8C0051, 0x9E005D, 0xB10069, 0xC30074, 0xD6007F,
    0xEC008C, 0xEE3D96, 0xEF5BA1, 0xF172AC, 0xF287B6, 0xF6ADCD, 0xF8C1D9, 0xFAD5E5, 0xFDE9F1};

// The full magenta of the ramp: shades darker than it lead to the shadow, lighter ones to
// the highlight.
constexpr std::uint32_t kMain = 0xEC008C;

int Brightness(std::uint32_t rgb) { return static_cast<int>(((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255)); }

const std::unordered_map<std::uint32_t, float>& ShadePosition() {
  // -1 .. 0: from black to the main shade; 0 .. 1: from the main shade to white.
  static const std::unordered_map<std::uint32_t, float> table = [] {
    std::unordered_map<std::uint32_t, float> t;
    const float main = static_cast<float>(Brightness(kMain));
    const float white = 3 * 255.0f;
    for (std::uint32_t c : kPalette) {
      float b = static_cast<float>(Brightness(c));
      // The main shade has brightness 236 + 0 + 140 = 376 of 765. 0x3F0016 (85) lands at 85/376 -
      // 1 = -0.77 and 0xFDE9F1 (727) at 351/389 = 0.90, so no marker reaches the pure shadow or
      // highlight.
      t[c] = b <= main ? b / main - 1.0f : (b - main) / (white - main);
    }
    return t;
  }();
  return table;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

const std::array<std::uint32_t, 19>& MarkerPalette() { return kPalette; }

bool IsMarker(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint32_t rgb = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  return ShadePosition().count(rgb) != 0;
}

std::optional<Color> MapShade(std::uint32_t rgb, Color main, Color highlight) {
  // The top byte is dropped, so a value carrying something there still matches.
  auto it = ShadePosition().find(rgb & 0xFFFFFF);
  if (it == ShadePosition().end()) return std::nullopt;
  float p = it->second;
  Color shadow{main.r * 0.12f, main.g * 0.12f, main.b * 0.12f, 1};
  Color out = p <= 0 ? Color::Lerp(main, shadow, -p) : Color::Lerp(main, highlight, p);
  out.a = 1;
  return out;
}

void Recolour(Texture& texture, Color main, Color highlight) {
  std::uint8_t* px = texture.MutablePixels();
  const std::size_t n = static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height());
  // A frame uses only a few shades: remember the ones already mapped.
  std::unordered_map<std::uint32_t, std::array<std::uint8_t, 3>> done;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* p = px + i * 4;
    if (p[3] == 0) continue;
    std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    auto found = done.find(rgb);
    if (found == done.end()) {
      auto mapped = MapShade(rgb, main, highlight);
      // Only markers are remembered; other shades are looked up again at each pixel.
      if (!mapped) continue;
      found = done.emplace(rgb, std::array<std::uint8_t, 3>{Byte(mapped->r), Byte(mapped->g), Byte(mapped->b)}).first;
    }
    p[0] = found->second[0];
    p[1] = found->second[1];
    p[2] = found->second[2];
  }
  texture.MarkChanged();
}

// Main fills bits 24 to 47, highlight bits 0 to 23. Alpha is left out because MapShade ignores it;
// colours that round to the same bytes share a key.
std::uint64_t Key(Color main, Color highlight) {
  auto pack = [](Color c) {
    return (std::uint64_t{Byte(c.r)} << 16) | (std::uint64_t{Byte(c.g)} << 8) | std::uint64_t{Byte(c.b)};
  };
  return (pack(main) << 24) | pack(highlight);
}

}  // namespace rb::teamcolor
