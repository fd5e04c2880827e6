// The keyboard of the shared panels.
#pragma once

namespace rb::panels {

// Escape: hides the help screen, or closes the options or credits panel (back to where it was
// opened from). Returns whether Escape was used, so the caller can leave the game otherwise.
bool HandleEscape();

}  // namespace rb::panels
