// The world scenes ("Overworld", "Frontier"): the content each reads (its entry of
// data/content/overworld/scene.json and the collection it names), the records' teams, and the
// order of its parts.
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

// Looks through the loaded states for the first with this name. It throws instead of returning
// null, so the caller can pass the result on unchecked.
MenueState* StateNamed(const std::string& name) {
  for (MenueState* s : MenueState::LoadStates("Menus/States"))
    if (s->Name() == name) return s;
  throw ContentError("menus/states.json has no \"" + name + "\"");
}

// The records name their teams; the matches need the teams themselves.
void LinkTeams(const WorldCollectionContent& worlds) {
  // MapPuzzles holds one list per map and MapMatches is a flat list, so both are gathered into one
  // list of pointers and linked by a single call.
  std::vector<Puzzle*> records;
  for (const WorldContent* w : worlds.All()) {
    for (const auto& puzzles : w->MapPuzzles) records.insert(records.end(), puzzles.begin(), puzzles.end());
    records.insert(records.end(), w->MapMatches.begin(), w->MapMatches.end());
  }
  // What comes back is the list of failures. Only the first one reaches the error text, so several
  // missing teams show up one run at a time.
  std::vector<std::string> missing = teams::LinkPuzzleTeams(records);
  if (!missing.empty()) throw ContentError(missing.front());
}

}  // namespace

void BuildOverworldScene(const std::string& content) {
  using namespace overworld_scene;
  auto* look = Resources::Load<OverworldSceneContent>("Overworld/Scene/" + content);
  if (!look) throw ContentError("no world scene \"" + content + "\" in overworld/scene.json");
  const WorldCollectionContent& worldsContent = WorldCollectionContent::Load(look->Collection);
  LinkTeams(worldsContent);
  teams::EnsureArt();
  // Both folders must be loaded before the builders below run: BuildStage and BuildWorlds ask the
  // library for controllers by name.
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "play");
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "overworld" / "animations");
  MenueState* initialState = StateNamed(look->StartsIn);

  Built scene;
  // The builders share this one struct, so their order counts: BuildMatch stores scene.gm, for
  // example, and BuildMatchMenus hands it on.
  scene.root = GameObject::Create("Overworld");
  BuildStage(scene, *look);
  BuildMatch(scene);
  BuildCanvas(scene);
  std::vector<Ref<OverworldManager>> worlds;
  // Keeps the order of worldsContent.Worlds, since BuildTravel pairs the two lists by index.
  for (const WorldContent& w : worldsContent.Worlds) worlds.push_back(BuildWorld(scene, w, *look));
  OverworldManager* tutorial = BuildTutorialWorld(scene, worldsContent.Tutorial);
  GameObject* collection = GameObject::Create("Worlds", scene.root->transform());
  auto* worldSwitch = collection->AddComponent<OverworldCollectionscript>([&](OverworldCollectionscript& c) {
    c._allOverworlds = worlds;
    c._tutorial = tutorial;
  });
  BuildInterface(scene, *worldSwitch);
  BuildTravel(scene, *look, worldsContent, worlds);
  // Comes last because it reads scene.panels and looks up MapNavigation on the canvas, so both
  // have to be in place by now.
  BuildMatchMenus(scene, initialState);
}

}  // namespace rb
