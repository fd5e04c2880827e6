/*
 * Binds each scene name to the function that builds it, after setting up what the scenes share.
 * Registering builds nothing yet, because the builders sit inside lambdas that the runtime calls
 * later.
 */
#include "scenes/Scenes.h"

#include "characters/TeamContent.h"
#include "menus/HelpSymbols.h"
#include "platform/core/Runtime.h"
#include "scenes/common/CommonPanels.h"

namespace rb {

void RegisterAllScenes(Runtime& runtime) {
  // What every scene shares: the objects built before the first scene, and the help symbol of
  // every character.
  panels::RegisterSystems();
  teams::SetCharacterExtra([](GameObject& body, PieceTypes kind) { PieceSymbols::Attach(body, kind); });
  runtime.RegisterScene("Showcase", [] { BuildShowcase(); });
  runtime.RegisterScene("PlayScene", [] { BuildPlayScene(); });
  // Both worlds share one builder, and the name passed in selects the content. The registered name
  // and the argument must therefore be kept in step.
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
