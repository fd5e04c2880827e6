/*
 * Drives three effects with coroutines: a spell that strikes a character, an arrow that flies to
 * one, and a flickering light. Spell and arrow first play their own part and then await the
 * victim's GetHitRoutine, so whoever waits for them also waits for the recoil. The arrow destroys
 * its object at the end, while the light keeps starting a new round.
 */
#include "characters/Effects.h"

#include "characters/ChessPiece.h"
#include "characters/SceneSpeed.h"
#include "characters/Stepping.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace rb {

// ---------------------------------------------------------------- spell

void Spell::Awake() {
  _audi = GetComponent<AudioSource>();
  _anim = GetComponentInChildren<Animator>(true);
}

void Spell::AttackEnemy(ChessPiece* enemy) { StartSequence(Attack(enemy)); }

// Holds the victim as a Ref, so that it can be checked again after the wait.
Sequence Spell::Attack(Ref<ChessPiece> enemy) {
  if (!enemy) co_return;
  LogAndContinue("Spell.ShowSpell", [&] {
    _anim->SetTrigger("ShowSpell");
    if (_audi && _spellSound) _audi->PlayOneShot(_spellSound);
  });
  co_await SceneWait(0.5);
  if (ChessPiece* victim = enemy.get()) co_await victim->GetHitRoutine();
}

// ---------------------------------------------------------------- arrow

void ShootArrow::Awake() {
  _anim = GetComponentInChildren<Animator>(true);
  rendi = GetComponentInChildren<SpriteRenderer>(true);
}

void ShootArrow::SetRighLayer() {
  if (rendi) rendi->SetSortingOrder(100 - static_cast<int>(transform()->Position().y * 10.0f));
}

void ShootArrow::ShootMe(ChessPiece* enemy) {
  LogAndPassOn("ShootArrow.ShootMe", [&] {
    if (!enemy) return;
    // The aim is fixed at launch; a victim that moves afterwards is not followed.
    Vec2 aim = enemy->transform()->Position().xy();
    Vec3 own = transform()->Position();
    if (rendi) {
      // Each axis is flipped on its own, and an equal coordinate leaves that flip unchanged.
      if (aim.x < own.x) rendi->SetFlipX(true);
      else if (aim.x > own.x) rendi->SetFlipX(false);
      if (aim.y < own.y) rendi->SetFlipY(true);
      else if (aim.y > own.y) rendi->SetFlipY(false);
    }
    StartSequence(Fly(aim, enemy));
  });
}

Sequence ShootArrow::Fly(Vec2 aim, Ref<ChessPiece> enemy) {
  for (;;) {
    Vec3 p = transform()->Position();
    if (Arrived(p, aim)) break;
    transform()->SetPosition(StepEachAxis(p, aim, moveSpeed * SceneSpeed::StepFactor() * Time::DeltaTime()));
    SetRighLayer();
    co_await EndOfFrame();
  }
  if (_anim) _anim->SetTrigger("Hit");
  if (ChessPiece* victim = enemy.get()) co_await victim->GetHitRoutine();
  co_await SceneWait(0.2);
  // Comes last because the coroutine runs on the arrow itself and still has the hit to play out.
  Destroy(gameObject());
}

// ---------------------------------------------------------------- flickering light

void FireScript::Awake() {
  _light = GetComponent<Light2D>();
  if (!_light) {
    Log::Error("FireScript on '{}' has no light", gameObject()->name());
    return;
  }
  _light->SetIntensity(Intensitiy);
  _light->SetInnerRadius(InnerRadius);
  _light->SetOuterRadius(OuterRadius);
  StartSequence(Flicker());
}

Sequence FireScript::Flicker() {
  // Targets lie around the configured base: 1.0 with a modifier of 0.2 gives a value from 0.8 to
  // 1.2.
  float intensity = Random::Range(Intensitiy - IntensitiyModificato, Intensitiy + IntensitiyModificato);
  float inner = Random::Range(InnerRadius - InnerRadiusModificator, InnerRadius + InnerRadiusModificator);
  float outer = Random::Range(OuterRadius - OuterRadiusModificato, OuterRadius + OuterRadiusModificato);
  // Exact comparison works because MoveTowards returns the target itself once it is within a step.
  // The round ends when the first of the three values arrives; the others stay where they are.
  while (_light && _light->Intensity() != intensity && _light->InnerRadius() != inner && _light->OuterRadius() != outer) {
    float step = Speed * Time::DeltaTime();
    _light->SetIntensity(mathf::MoveTowards(_light->Intensity(), intensity, step));
    _light->SetInnerRadius(mathf::MoveTowards(_light->InnerRadius(), inner, step));
    _light->SetOuterRadius(mathf::MoveTowards(_light->OuterRadius(), outer, step));
    co_await EndOfFrame();
  }
  co_await Wait(ChangeRate);
  // The next round draws its targets around the base values again, not around the current ones, so
  // the light does not drift away.
  StartSequence(Flicker());
}

}  // namespace rb
