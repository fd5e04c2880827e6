// Every named scene of the game, registered with the runtime so LoadScene(name) finds it.
#pragma once

#include <string>

namespace rb {

class Runtime;

void RegisterAllScenes(Runtime& runtime);

// The scene a fresh start opens when no other is asked for: a match for two players.
inline constexpr const char* kStartScene = "PlayScene";

// Builders (called through the registry; exposed for tests and tools).
void BuildShowcase();
void BuildPlayScene();  // PlayScene.h: PlaySetup says what it plays
void BuildEngineTestBoard();

}  // namespace rb
