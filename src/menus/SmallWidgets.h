// Plain scene switching, web links, and objects that only some builds show.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace rb {

class SceneSwitcher : public Behaviour {
 public:
  std::string sceneToGo;
  // Loads `sceneToGo`; a failure is logged and goes no further.
  void GoToScene();
};

class HttpLink : public Behaviour {
 public:
  // Opens an http or https address in the desktop's browser (no shell); anything else is
  // refused and logged. Returns whether the browser was started.
  bool OpenUrl(const std::string& adress);
};

// Hidden in the phone build (desktop-only controls such as full screen).
class WindowsEnabler : public Behaviour {
 protected:
  void Start() override;
};

// Hidden in the browser build (what a browser cannot do).
class WebGLDisabler : public Behaviour {
 protected:
  void Start() override;
};

}  // namespace rb
