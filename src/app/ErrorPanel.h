// The plain panel a window shows when a scene cannot be built: a title, the error's words
// (the file and entry at fault) and a Quit button. Escape quits too.
#pragma once

#include <string>

namespace rb {

class Runtime;

// Replaces the scene by the panel. Falls back to plain rectangles when the interface art is what
// is broken.
void ShowErrorPanel(Runtime& runtime, const std::string& title, const std::string& message);

}  // namespace rb
