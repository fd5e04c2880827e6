// The tutorial world of a world scene (data/content/overworld/tutorial.json): two rooms side by
// side instead of a landscape. The mentors of the sleeping room offer the lessons; a lesson is
// played on the training room's board, which is the tutorial's one map.
#include <fstream>

#include <nlohmann/json.hpp>

#include "dialogues/TutorialCamController.h"
#include "dialogues/TutorialVideos.h"
#include "engine/DifficultyScript.h"
#include "overworld/Biom.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleSelectButton.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "settings/display/CameraOrthoScaler.h"
#include "scenes/overworld/TutorialWorld.h"
#include "scenes/common/SceneContent.h"

namespace rb::overworld_scene {
namespace {

using Json = nlohmann::json;

const Json& TutorialContent() {
  static const Json content = ReadSceneContent("overworld", "tutorial.json");
  return content;
}

Vec3 PointOf(const Json& v) { return {v.at(0).get<float>(), v.at(1).get<float>(), 0}; }
Color ColourOf(const Json& v) { return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), 1}; }

GameObject* Picture(Transform* parent, const std::string& name, const std::string& art, Vec3 at, float scale,
                    float pixelsPerUnit, const char* layer, int order) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalScale({scale, scale, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(ArtLibrary::Get().LoadSprite(art, pixelsPerUnit));
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
  });
  return go;
}

// A room: its floor, its furniture, its light and its camera (text view live at first).
VirtualCamera* BuildRoom(Transform* world, const std::string& name, const Json& room, int priority) {
  GameObject* go = GameObject::Create(name, world);
  const Json& floor = room.at("Floor");
  GameObject* f = Picture(go->transform(), name + " floor", floor.at("Art").get<std::string>(), PointOf(floor.at("At")), 1,
                          floor.at("PixelsPerUnit").get<float>(), "Background", 0);
  const Json& tint = floor.at("Tint");
  f->GetComponent<SpriteRenderer>()->SetColor({tint.at(0).get<float>(), tint.at(1).get<float>(), tint.at(2).get<float>(), 1});
  for (const Json& prop : room.at("Props")) {
    Vec3 at = PointOf(prop.at("At"));
    GameObject* p = Picture(go->transform(), "Prop", prop.at("Art").get<std::string>(), at, prop.at("Scale").get<float>(),
                            72, "Default", 10 - static_cast<int>(at.y));
    if (prop.contains("Colours"))  // art with magenta markers (the quintain's shield)
      p->GetComponent<SpriteRenderer>()->SetMaterial(
          Material::TeamColour("Prop", ColourOf(prop.at("Colours").at(0)), ColourOf(prop.at("Colours").at(1))));
  }
  const Json& light = room.at("Light");
  GameObject* lamp = GameObject::Create(name + " light", go->transform());
  lamp->transform()->SetLocalPosition(PointOf(light.at("At")));
  lamp->AddComponent<Light2D>([&](Light2D& l) {
    const Json& c = light.at("Colour");
    l.SetColor({c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>()});
    l.SetIntensity(light.at("Intensity").get<float>());
    l.SetInnerRadius(1.0f);
    l.SetOuterRadius(light.at("Radius").get<float>());
  });
  GameObject* cam = GameObject::Create(name + " camera", go->transform());
  cam->transform()->SetLocalPosition(PointOf(room.at("Camera")));
  auto* v = cam->AddComponent<VirtualCamera>([&](VirtualCamera& c) {
    c.SetPriority(priority);
    c.SetOrthographicSize(room.at("Size").get<float>() / k16To9Scale);  // "Size" is for 16:9
  });
  cam->AddComponent<CameraOrthoScaler>();
  return v;
}

// The lessons' map: the board stands on its selector. It has no flag to click and no camera of
// its own (the tutorial's cameras follow the menus); its buttons are never shown, but its
// selection marks a won lesson solved.
LevelSelector* BuildTrainingMap(Transform* world, const WorldContent& content, Map*& map) {
  const MapContent& m = content.Maps.front();
  GameObject* go = GameObject::Create("Map " + m.Name, world);
  go->transform()->SetLocalPosition({m.Position.x, m.Position.y, 0});
  map = go->AddComponent<Map>([&](Map& x) {
    x.Identifier = m.Identifier;
    x.Name = m.Name;
    x.PointsToUnlock = m.PointsToUnlock;
  });
  GameObject* lessons = GameObject::Create("Lessons", go->transform());
  auto* selection = lessons->AddComponent<PuzzleSelectionManager>([&](PuzzleSelectionManager& s) {
    s._buttonPrefab = Template("Lesson button", [](GameObject& b) { b.AddComponent<PuzzleSelectButton>(); });
    for (Puzzle* p : content.MapPuzzles.front()) s.Puzzles.push_back(p);
  });
  GameObject* board = GameObject::Create("Training board", go->transform());
  map->LevelSelector = board;
  return board->AddComponent<LevelSelector>([&](LevelSelector& l) { l._puzzleSelectionManager = selection; });
}

// What makes the world a tutorial: its cameras, its first-visit video, its level, the lessons'
// mode and the videos read on the first visit.
void BuildTutorialBehaviours(GameObject* world, const Json& tutorial, LevelSelector* training, VirtualCamera* sleepingCam,
                             VirtualCamera* trainingCam) {
  world->AddComponent<TutorialCamController>([&](TutorialCamController& t) {
    t._sleepingRoomSelector = training;
    t._trainingRoomSelector = training;
    t._sleepingRoomCam = sleepingCam;
    t._trainingRoomCam = trainingCam;
  });
  const Json& first = tutorial.at("FirstVisit");
  auto* firstVisit = world->AddComponent<VideoOnFirstVisitController>([&](VideoOnFirstVisitController& v) {
    v.EventName = first.at("EventName").get<std::string>();
    v.introductionVideoController._text = first.at("Caption").get<std::string>();
    v.introductionVideoController._videoName = first.at("Video").get<std::string>();
  });
  world->AddComponent<TutorialDifficultyController>();
  world->AddComponent<TutorialLessonMode>();
  world->AddComponent<TutorialVideoFiles>([&](TutorialVideoFiles& f) {
    f.videoSuffix = tutorial.at("VideoSuffix").get<std::map<std::string, std::string>>();
    f.firstVisitVideo = first.at("Video").get<std::string>();
    f.firstVisit = firstVisit;
    for (DialogManager* mentor : world->GetComponentsInChildren<DialogManager>(true)) f.mentors.push_back(mentor);
  });
}

}  // namespace

OverworldManager* BuildTutorialWorld(Built& scene, const WorldContent& content) {
  const Json& tutorial = TutorialContent();
  GameObject* go = GameObject::Create("World " + content.OverworldName, scene.root->transform());
  // Hidden until the tutorial is chosen, so that nothing of it wakes (nor reads its videos) before.
  go->SetActive(false);
  VirtualCamera* sleepingCam =
      BuildRoom(go->transform(), "Sleeping room", tutorial.at("SleepingRoom"), TutorialCamController::kLivePriority);
  VirtualCamera* trainingCam =
      BuildRoom(go->transform(), "Training room", tutorial.at("TrainingRoom"), TutorialCamController::kIdlePriority);
  Map* map = nullptr;
  LevelSelector* training = BuildTrainingMap(go->transform(), content, map);
  BuildCharacters(scene, go->transform(), content, false);  // the mentors stay in the sleeping room
  BuildTutorialBehaviours(go, tutorial, training, sleepingCam, trainingCam);
  auto* world = go->AddComponent<OverworldManager>([&](OverworldManager& w) {
    w.OverworldName = content.OverworldName;
    w.UnlockCount = content.UnlockCount;
    w._biom = content.BiomAsset;
    w._levelCollection = {map};
  });
  // Scene-wide: the screen the videos play on, and the way in from the crossroads.
  GameObject* screen = GameObject::Create("Tutorial screen host", scene.root->transform());
  panels::BuildTutorialScreen(*screen);
  scene.root->AddComponent<TutorialArrival>();
  return world;
}

}  // namespace rb::overworld_scene
