// Team colours: the art marks the parts of a unit that show its side (sashes, shields,
// plumes) with exact shades of one magenta ramp. Recolouring maps each of those shades onto a
// ramp built from two colours of the side:
//   "ColorChoosen"   — the side's main colour (where the art has its full magenta),
//   "ColorHighlight" — the colour of the bright shades (lit cloth).
// Darker shades fall towards a shadow made from the main colour. Every other pixel, and the
// alpha of every pixel, stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Math.h"

namespace rb {

class Texture;

namespace teamcolor {

// The 19 marker shades, as 0xRRGGBB.
const std::array<std::uint32_t, 19>& MarkerPalette();
bool IsMarker(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The colour a marker shade becomes (nothing for a pixel that is not a marker).
std::optional<Color> MapShade(std::uint32_t rgb, Color main, Color highlight);
// Recolours every marker pixel of `texture` in place.
void Recolour(Texture& texture, Color main, Color highlight);
// A compact key for a colour pair (8 bits per channel).
std::uint64_t Key(Color main, Color highlight);

}  // namespace teamcolor
}  // namespace rb
