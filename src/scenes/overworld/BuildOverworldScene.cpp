// "Overworld": a world scene. The content it reads (data/content/overworld/), the records'
// teams, and the order of its parts.
#include <stdexcept>
#include <vector>

#include "characters/TeamContent.h"
#include "menus/MenueState.h"
#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "overworld/WorldContent.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/Scenes.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/overworld/OverworldSceneContent.h"

namespace rb {

namespace {

MenueState* MainMenuState() {
  for (MenueState* s : MenueState::LoadStates("Menus/States"))
    if (s->Name() == "MainMenuState") return s;
  throw ContentError("menus/states.json has no \"MainMenuState\"");
}

// The records name their teams; the matches need the teams themselves.
void LinkTeams(const WorldCollectionContent& worlds) {
  std::vector<Puzzle*> records;
  for (const WorldContent* w : worlds.All()) {
    for (const auto& puzzles : w->MapPuzzles) records.insert(records.end(), puzzles.begin(), puzzles.end());
    records.insert(records.end(), w->MapMatches.begin(), w->MapMatches.end());
  }
  std::vector<std::string> missing = teams::LinkPuzzleTeams(records);
  if (!missing.empty()) throw ContentError(missing.front());
}

}  // namespace

void BuildOverworldScene() {
  using namespace overworld_scene;
  auto* look = Resources::Load<OverworldSceneContent>("Overworld/Scene/Overworld");
  if (!look) throw ContentError("no overworld scene content (overworld/scene.json)");
  const WorldCollectionContent& content = WorldCollectionContent::Load(look->Collection);
  LinkTeams(content);
  teams::EnsureArt();
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "play");
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "overworld" / "animations");
  MenueState* initialState = MainMenuState();

  Built scene;
  scene.root = GameObject::Create("Overworld");
  BuildStage(scene, *look);
  BuildMatch(scene);
  BuildCanvas(scene);
  std::vector<Ref<OverworldManager>> worlds;
  for (const WorldContent& w : content.Worlds) worlds.push_back(BuildWorld(scene, w, *look));
  OverworldManager* tutorial = BuildWorld(scene, content.Tutorial, *look);
  GameObject* collection = GameObject::Create("Worlds", scene.root->transform());
  auto* worldSwitch = collection->AddComponent<OverworldCollectionscript>([&](OverworldCollectionscript& c) {
    c._allOverworlds = worlds;
    c._tutorial = tutorial;
  });
  BuildInterface(scene, *worldSwitch);
  BuildMatchMenus(scene, initialState);
}

}  // namespace rb
