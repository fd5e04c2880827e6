/*
 * Sets up what the whole scene shares whichever world is shown: the cameras, the global light, the
 * music player, the idle clock and the game manager for matches. Both functions hang their objects
 * under scene.root, which must exist before they are called. BuildStage leaves nothing in the
 * shared struct, while BuildMatch stores the game manager there for the menus built later. The
 * animation library must already hold the play animations, because the idle clock fetches its
 * controller by name.
 */
#include "audio/MusicCollection.h"
#include "audio/MusicManager.h"
#include "common/AnimSynchronizer.h"
#include "engine/StockFishAIController.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/Player.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/overworld/OverworldSceneContent.h"
#include "scenes/play/PlayBoard.h"
#include "settings/display/CameraOrthoScaler.h"

namespace rb::overworld_scene {

void BuildStage(Built& scene, const OverworldSceneContent& look) {
  Transform* root = scene.root->transform();
  GameObject* camObj = GameObject::Create("Main Camera", root);
  camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(kOverviewSize);
    c.SetBackgroundColor({0.05f, 0.05f, 0.07f, 1});
  });
  camObj->AddComponent<CameraBrain>([](CameraBrain& b) { b.SetBlendTime(1.0f); });
  GameObject* overview = GameObject::Create("Overview camera", root);
  overview->AddComponent<VirtualCamera>([](VirtualCamera& v) {
    v.SetPriority(kOverviewPriority);
    // Divided by k16To9Scale like the other virtual cameras that carry a CameraOrthoScaler; the
    // main camera above takes kOverviewSize undivided.
    v.SetOrthographicSize(kOverviewSize / k16To9Scale);
  });
  overview->AddComponent<CameraOrthoScaler>();
  GameObject* ambient = GameObject::Create("Ambient light", root);
  ambient->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetColor({1.0f, 0.97f, 0.92f});
    l.SetIntensity(1.0f);
  });

  // One music player: each world shown asks it for its biome's track.
  GameObject* music = GameObject::Create("Music", root);
  music->AddComponent<AudioSource>([](AudioSource& a) {
    // The source starts stopped and at volume 0, so nothing is heard until a track is asked for.
    a.SetPlayOnAwake(false);
    a.SetLoop(true);
    a.SetVolume(0);
  });
  music->AddComponent<MusicManager>([&](MusicManager& m) { m.MusicCollection = Resources::Load<MusicCollection>(look.Music); });

  // Every character's idle restarts in step with this clock when it stops.
  GameObject* clock = GameObject::Create("Idle clock", root);
  // The animator is made first because the synchronizer on the same object keeps a pointer to it.
  auto* clockAnim =
      clock->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.IdleClock")); });
  clock->AddComponent<AnimSynchronizer>([&](AnimSynchronizer& s) { s._idleAnim = clockAnim; });
}

void BuildMatch(Built& scene) {
  GameObject* matchObj = GameObject::Create("GameManager", scene.root->transform());
  scene.gm = matchObj->AddComponent<GameManager>([](GameManager& g) {
    // The game manager gets templates, not finished objects: each pairs a name with a function
    // that fills a GameObject with its components.
    g.PlayerPrefab = Template("Player", [](GameObject& go) { go.AddComponent<Player>(); });
    g.AIController = Template("Computer", [](GameObject& go) { go.AddComponent<StockFishAIController>(); });
    g.BoardPrefab = PlayBoardTemplate();
  });
  matchObj->AddComponent<MaxRounds>();
}

}  // namespace rb::overworld_scene
