// Every named scene of the game, registered with the runtime so LoadScene(name) finds it.
#pragma once

#include <string>

namespace rb {

class Runtime;

void RegisterAllScenes(Runtime& runtime);

// The scene a plain start opens: the logo, which leads on to the world played last, or to the
// crossroads ("ChooseDirectionScene") on a first start.
inline constexpr const char* kStartScene = "Logo";

// Builders (called through the registry; exposed for tests and tools).
void BuildShowcase();
void BuildPlayScene();  // play/PlayScene.h: PlaySetup says what it plays, PlayerOptions::ChosenGameMode how
// A world scene: "Overworld" or "Frontier", by its entry in data/content/overworld/scene.json.
void BuildOverworldScene(const std::string& content);
void BuildLogo();
void BuildChooseDirection();
void BuildTutorial();
void BuildMainMenu();   // mainmenu/: data/content/mainmenu/mainmenu.json
void BuildMatchSetup(); // matchsetup/: data/content/matchsetup/matchsetup.json
void BuildEngineTestBoard();  // enginetestboard/: data/content/enginetestboard/look.json

}  // namespace rb
