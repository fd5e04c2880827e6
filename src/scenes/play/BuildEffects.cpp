/*
 * Builds the celebration for the end of a match. Three twinkles, a warm light and a fanfare hang
 * under one holder object, which is switched off as soon as it is complete. A second object stays
 * active and carries the two components that receive the holder: GameEndObjectHandler takes the
 * object itself, WinnerSpotlight its transform and its FollowObject.
 */
#include "audio/FollowSoundFXSettings.h"
#include "common/SmallBehaviours.h"
#include "match/MatchComponents.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/WinnerSpotlight.h"
#include "settings/PlayerOptions.h"

namespace rb::play {

namespace {

// The position is local to the parent, so a twinkle moves along with the holder. Its renderer gets
// only a sorting layer here, no sprite.
GameObject* MakeTwinkle(Transform* parent, Vec3 local, float scale) {
  GameObject* go = GameObject::Create("Twinkle", parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalScale({scale, scale, 1});
  go->AddComponent<SpriteRenderer>([](SpriteRenderer& r) { r.SetSortingLayerName("Effects"); });
  go->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Play.Twinkle")); });
  return go;
}

}  // namespace

void BuildWinEffects(GameObject& root) {
  GameObject* effects = GameObject::Create("Win effects", root.transform());
  MakeTwinkle(effects->transform(), {0, 0.55f, 0}, 1.6f);
  MakeTwinkle(effects->transform(), {-0.55f, 0.05f, 0}, 1.0f);
  MakeTwinkle(effects->transform(), {0.6f, 0.2f, 0}, 1.2f);
  effects->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1.0f, 0.85f, 0.45f});
    l.SetIntensity(1.4f);
    l.SetInnerRadius(0.4f);
    l.SetOuterRadius(2.6f);
  });
  effects->AddComponent<AudioSource>(
      [](AudioSource& a) { a.SetClip(SoundLibrary::Get().Load("core/sounds/fanfare-short.wav")); });
  effects->AddComponent<FollowSoundFXSettings>();
  auto* follow = effects->AddComponent<FollowObject>();
  // The handlers below sit on an object of their own, because components on the holder would be
  // switched off together with it.
  effects->SetActive(false);
  GameObject* effectsHandler = GameObject::Create("Win effects handler", root.transform());
  // Both players are people here: the effects show at every end (see the report on the holder).
  effectsHandler->AddComponent<GameEndObjectHandler>([&](GameEndObjectHandler& h) {
    h.WinEffectHolder = effects;
    h._shownOnHumanWin = false;
  });
  // Needs the holder and its FollowObject, so it is added after both exist.
  effectsHandler->AddComponent<WinnerSpotlight>([&](WinnerSpotlight& w) {
    w.effects = effects->transform();
    w.follow = follow;
  });
}

}  // namespace rb::play
