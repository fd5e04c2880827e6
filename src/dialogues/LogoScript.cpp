/*
 * Options are initialised in Awake, before Start's sequence begins. The sequence waits out the
 * logo first and only then asks for the scene, so the answer is the one valid at that moment.
 */
#include "dialogues/LogoScript.h"

#include "overworld/WorldSelectorScript.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "settings/PlayerOptions.h"

namespace rb {

void LogoScript::Awake() {
  LogAndPassOn("LogoScript.Awake", [] { PlayerOptions::InitOptions(); });
}

void LogoScript::Start() { StartSequence(OpenNextScene()); }

std::string LogoScript::SceneToOpen() const {
  return LogAndPassOn("LogoScript.SceneToOpen", [&] { return WorldSelectorScript::SceneToLoad(_nextScene); });
}

Sequence LogoScript::OpenNextScene() {
  co_await Wait(kLogoSeconds);
  SceneManager::LoadScene(SceneToOpen());
}

}  // namespace rb
