// The short-lived objects of the attacks (the knight's spell, the bishop's arrow) and the
// flickering light of torches and braziers.
#pragma once

#include <memory>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

class ChessPiece;

// Shows itself on the victim's square, then the victim is hit.
class Spell : public Behaviour {
 public:
  std::shared_ptr<AudioClip> _spellSound;

  void AttackEnemy(ChessPiece* enemy);

 protected:
  void Awake() override;

 private:
  Sequence Attack(Ref<ChessPiece> enemy);
  Ref<AudioSource> _audi;
  Ref<Animator> _anim;
};

// Flies to where its victim stood when it was shot, hits it, and removes itself.
class ShootArrow : public Behaviour {
 public:
  float moveSpeed = 8.0f;

  void ShootMe(ChessPiece* enemy);
  void SetRighLayer();

 protected:
  void Awake() override;

 private:
  Sequence Fly(Vec2 aim, Ref<ChessPiece> enemy);
  Ref<Animator> _anim;
  Ref<SpriteRenderer> rendi;
};

// Lets its 2D light flicker: intensity and radii drift to random targets around their bases.
class FireScript : public Behaviour {
 public:
  float InnerRadius = 0.5f, InnerRadiusModificator = 0.1f;
  float OuterRadius = 2.0f, OuterRadiusModificato = 0.3f;
  float Intensitiy = 1.0f, IntensitiyModificato = 0.2f;
  float Speed = 1.0f;
  float ChangeRate = 1.0f;

 protected:
  void Awake() override;

 private:
  Sequence Flicker();
  Ref<Light2D> _light;
};

}  // namespace rb
