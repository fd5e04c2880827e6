// How the match scene shows a side: its colours, its pictures, its plates' anchoring.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "match/GameManager.h"
#include "match/PieceCollection.h"
#include "match/Player.h"
#include "platform/i18n/Localization.h"
#include "platform/render/Sprite.h"
#include "platform/render/TeamColor.h"
#include "platform/ui/Widgets.h"

namespace rb::play {

inline constexpr Vec2 kPlateSize{256, 124};

inline std::string Tr(std::string_view key) { return Localization::Translate(key); }

// A picture of a character in its side's colours, for the interface (which has no materials).
inline std::shared_ptr<Sprite> InSideColours(const std::shared_ptr<Sprite>& sprite, const MaterialPtr& material) {
  if (!sprite || !sprite->texture || !material) return sprite;
  auto team = material->Team();
  if (!team) return sprite;
  Color main = team->main, hi = team->highlight;
  auto texture = sprite->texture->Derived(teamcolor::Key(main, hi), [&](Texture& t) { teamcolor::Recolour(t, main, hi); });
  return Sprite::FromRegion(texture, sprite->region, sprite->pixelsPerUnit, sprite->pivot);
}

inline Color SideColour(const Player* player) {
  MaterialPtr m = GameManager::SideMaterial(player);
  auto team = m ? m->Team() : std::nullopt;
  return team ? Color{team->main.r, team->main.g, team->main.b, 1} : ui::kGold;
}

inline Player* OtherPlayer(GameManager* gm, const Player* player) {
  if (!gm) return nullptr;
  return player == gm->Player1() ? gm->Player2() : gm->Player1();
}

inline void Anchor(RectTransform* r, Vec2 anchor, Vec2 pivot, Vec2 position) {
  r->SetAnchors(anchor, anchor);
  r->pivot = pivot;
  r->anchoredPosition = position;
}

}  // namespace rb::play
