// Small pictures the panels draw themselves (the art package has no national flags and no
// board diagrams): language flags, the two board orientations, the transparency preview.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace rb::panels::pictures {

// "English" (the cross of St George) or "German" (black, red, gold).
std::shared_ptr<Sprite> Flag(const std::string& language);
// A small board with the two sides' pieces: side by side (JRPG) or player 1 at the bottom.
std::shared_ptr<Sprite> OrientationIcon(bool jrpg);
// Eight by eight squares in the board's colours.
std::shared_ptr<Sprite> BoardPreview();
// A plain white square for colour swatches.
std::shared_ptr<Sprite> White();

}  // namespace rb::panels::pictures
