/*
 * Keeps a map from sprite name to sprite for the chosen sheet and replaces what the renderer shows
 * with the entry of the same name. Awake finds the parts and loads the first sheet, FixedUpdate
 * turns the change of position into animator parameters, and LateUpdate reloads a changed sheet
 * and makes the swap.
 */
#include "characters/CharacterAppearance.h"

#include "characters/WalkerSheet.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

std::string CharacterAppearance::SheetPath(const std::string& sheetName) {
  return "Characters/" + sheetName + "/spritesheet";
}

void CharacterAppearance::LoadSpriteSheet() {
  LogAndPassOn("CharacterAppearance.LoadSpriteSheet", [&] {
    auto sprites = LoadWalkerSprites(SheetPath(SpriteSheetName));
    if (sprites.empty()) sprites = LoadWalkerSprites(SheetPath(kFallbackSheet));
    spriteSheet.clear();
    for (auto& s : sprites) spriteSheet[s->name] = s;
    // Storing the fallback's name here would make LateUpdate see a difference and reload the sheet
    // every frame.
    LoadedSpriteSheetName = SpriteSheetName;
    reportedMissing_.clear();
  });
}

void CharacterAppearance::Awake() {
  instance = this;
  if (!tf) tf = transform();
  if (!animator) animator = GetComponent<Animator>();
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  // Gives the first physics step a starting point, so that it does not measure a jump from the
  // origin.
  previousPosition = tf->Position().xy();
  LoadSpriteSheet();
  if (animator) {
    animator->SetFloat("speed", 0);
    animator->SetInteger("orientation", 4);
  }
}

void CharacterAppearance::FixedUpdate() {
  LogAndPassOn("CharacterAppearance.FixedUpdate", [&] {
    Vec2 now = tf->Position().xy();
    movement = now - previousPosition;
    previousPosition = now;
    if (spriteRenderer) spriteRenderer->SetFlipX(movement.x > 0);
    if (!animator) return;
    animator->SetFloat("speed", std::abs(movement.x) + std::abs(movement.y));
    // Later tests overwrite earlier ones: a step of (0.1, 0.2) sets 2 and then 0. A figure at rest
    // passes none of them and keeps its last orientation.
    if (movement.x != 0) animator->SetInteger("orientation", 2);
    if (movement.y > 0) animator->SetInteger("orientation", 0);
    if (movement.y < 0) animator->SetInteger("orientation", 4);
  });
}

void CharacterAppearance::LateUpdate() {
  LogAndPassOn("CharacterAppearance.LateUpdate", [&] {
    if (LoadedSpriteSheetName != SpriteSheetName) LoadSpriteSheet();
    if (!spriteRenderer) return;
    auto shown = spriteRenderer->GetSprite();
    if (!shown) return;
    auto it = spriteSheet.find(shown->name);
    if (it != spriteSheet.end()) {
      // The replacement has the name it was looked up by, so meeting it again next frame changes
      // nothing.
      spriteRenderer->SetSprite(it->second);
    } else if (reportedMissing_.insert(shown->name).second) {
      Log::Error("the walker's sheet \"{}\" has no sprite \"{}\"; the animation's own stays shown",
                 LoadedSpriteSheetName, shown->name);
    }
  });
}

}  // namespace rb
