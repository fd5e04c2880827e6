// CharacterAppearance: re-skins a freely walking figure. Every frame it swaps the sprite the
// walker's animation shows for the sprite of the same name from the chosen sheet
// ("Characters/" + SpriteSheetName + "/spritesheet", falling back to "chara_01"), and on every
// physics step it drives the animator from the figure's own movement: "speed" (how far it went),
// "orientation" (0 up, 2 sideways, 4 down; vertical movement wins) and the flip (on exactly while
// moving right).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

class CharacterAppearance : public Behaviour {
 public:
  static constexpr const char* kFallbackSheet = "chara_01";

  // The last one created.
  static inline Ref<CharacterAppearance> instance;

  Ref<Transform> tf;
  Vec2 movement{0, 0};
  Ref<Animator> animator;
  Ref<SpriteRenderer> spriteRenderer;
  // The sheet to show; may be changed at any time (shows from the next frame).
  std::string SpriteSheetName = kFallbackSheet;
  Vec2 previousPosition{0, 0};
  // The name last loaded: the requested one, also when its sheet fell back to "chara_01".
  std::string LoadedSpriteSheetName;
  std::map<std::string, std::shared_ptr<Sprite>> spriteSheet;

  void LoadSpriteSheet();
  // The resource path of a sheet.
  static std::string SheetPath(const std::string& sheetName);

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  std::set<std::string> reportedMissing_;  // per loaded sheet, so a gap is logged once, not every frame
};

}  // namespace rb
