/*
 * Small behaviours that hand a scene name or an address to the platform, or switch their own
 * object off in Start when the build's platform constant matches.
 */
#include "menus/SmallWidgets.h"

#include "menus/BuildConstants.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"

namespace rb {

void SceneSwitcher::GoToScene() {
  LogAndContinue("SceneSwitcher.GoToScene", [&] { SceneManager::LoadScene(sceneToGo); });
}

bool HttpLink::OpenUrl(const std::string& adress) {
  return LogAndPassOn("HttpLink.OpenUrl", [&] { return Application::OpenURL(adress); });
}

void WindowsEnabler::Start() {
  // Tests for Android alone, so a WebGL build keeps the object.
  if (BuildConstants::platform == Platforms::Android) gameObject()->SetActive(false);
}

void WebGLDisabler::Start() {
  if (BuildConstants::platform == Platforms::WebGL) gameObject()->SetActive(false);
}

}  // namespace rb
