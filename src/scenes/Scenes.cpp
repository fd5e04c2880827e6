#include "scenes/Scenes.h"

#include "platform/core/Runtime.h"

namespace rb {

void RegisterAllScenes(Runtime& runtime) {
  runtime.RegisterScene("Showcase", [] { BuildShowcase(); });
  runtime.RegisterScene("PlayScene", [] { BuildPlayScene(); });
  runtime.RegisterScene("Overworld", [] { BuildOverworldScene("Overworld"); });
  runtime.RegisterScene("Frontier", [] { BuildOverworldScene("Frontier"); });
  runtime.RegisterScene("Logo", [] { BuildLogo(); });
  runtime.RegisterScene("ChooseDirectionScene", [] { BuildChooseDirection(); });
  runtime.RegisterScene("Tutorial", [] { BuildTutorial(); });
  runtime.RegisterScene("MainMenu", [] { BuildMainMenu(); });
  runtime.RegisterScene("MatchSetup", [] { BuildMatchSetup(); });
  runtime.RegisterScene("EngineTestBoard", [] { BuildEngineTestBoard(); });
}

}  // namespace rb
