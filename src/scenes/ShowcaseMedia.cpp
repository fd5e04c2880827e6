#include "scenes/ShowcaseMedia.h"

namespace rb {

// Filled in with the sound and video facilities.
void AddShowcaseMedia(GameObject& /*showcaseRoot*/, GameObject& /*canvas*/) {}

}  // namespace rb
