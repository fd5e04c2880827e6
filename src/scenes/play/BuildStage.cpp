/*
 * Builds the fixed surroundings of a match under the given root: camera, landscape, lights, two
 * braziers and the idle clock. Nothing is returned; the objects stay reachable through the root's
 * hierarchy. Creation order matters where one component is handed another, so the camera and
 * landscape exist before the framing, and the clock's animator before its synchronizer.
 */
#include "characters/Effects.h"
#include "common/AnimSynchronizer.h"
#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "overworld/Biom.h"
#include "platform/render/ArtLibrary.h"
#include "settings/PlayerOptions.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/play/BoardFraming.h"
#include "scenes/play/PlayBuilders.h"

namespace rb::play {

namespace {

GameObject* MakeBrazier(Transform* parent, const std::string& name, Vec3 at) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale({1.25f, 1.25f, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName("Characters");
    // A brazier lower on the screen gets a higher order and is drawn in front: y = 3.7 gives 100 -
    // 37 = 63. The order is computed once from `at`, so moving the object later would not update
    // it.
    r.SetSortingOrder(100 - static_cast<int>(at.y * 10));
  });
  go->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Brazier")); });
  // Only the colour is set here; the intensity and radius values go to the FireScript below.
  go->AddComponent<Light2D>([](Light2D& l) { l.SetColor({1.0f, 0.7f, 0.4f}); });
  go->AddComponent<FireScript>([](FireScript& f) {
    f.Intensitiy = 1.1f;
    f.IntensitiyModificato = 0.25f;
    f.InnerRadius = 0.6f;
    f.InnerRadiusModificator = 0.15f;
    f.OuterRadius = 4.2f;
    f.OuterRadiusModificato = 0.5f;
    f.Speed = 1.6f;
    f.ChangeRate = 0.15f;
  });
  return go;
}

}  // namespace

void BuildStage(GameObject& root) {
  GameObject* camObj = GameObject::Create("Main Camera", root.transform());
  auto* camera = camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(5);
    c.SetBackgroundColor({0.05f, 0.05f, 0.07f, 1});
  });
  GameObject* landscape = GameObject::Create("Landscape", root.transform());
  landscape->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    // The battlefield chosen on the set-up screen (its biome's landscape), else the grassland.
    Biom* biom = PlayerOptions::ChosenBiom();
    // The null test must come first, since `Landscape` is read through the pointer.
    r.SetSprite(biom && !biom->Landscape.empty() ? ArtLibrary::Get().LoadSprite(biom->Landscape, 100)
                                                 : ArtLibrary::Get().Sprite("landscape.grassland"));
    r.SetColor({0.62f, 0.62f, 0.68f, 1});
    r.SetSortingLayerName("Background");
  });
  // Added only now because it needs the landscape's transform as well as the camera.
  camObj->AddComponent<BoardFraming>([&](BoardFraming& f) {
    f.camera = camera;
    f.background = landscape->transform();
  });
  GameObject* ambient = GameObject::Create("Ambient light", root.transform());
  ambient->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetColor({0.9f, 0.9f, 1.0f});
    l.SetIntensity(0.88f);
  });
  // The pair mirrors about x = 0 at equal height, so both get sorting order 63.
  MakeBrazier(root.transform(), "Brazier left", {-5.15f, 3.7f, 0});
  MakeBrazier(root.transform(), "Brazier right", {5.15f, 3.7f, 0});

  // Every character's idle restarts in step with this clock when it stops.
  GameObject* clock = GameObject::Create("Idle clock", root.transform());
  auto* clockAnim =
      clock->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.IdleClock")); });
  clock->AddComponent<AnimSynchronizer>([&](AnimSynchronizer& s) { s._idleAnim = clockAnim; });
}

}  // namespace rb::play
