// Making a team's characters and effect templates from its file: one template per piece kind
// (the kind's component, animator, sounds, body, ring, sparkle), and the spell, arrow and en
// passant marker they create.
#pragma once

#include <memory>

#include "characters/TeamJson.h"
#include "match/PieceCollection.h"
#include "platform/anim/Animation.h"
#include "platform/core/Template.h"

namespace rb::teamfile {

struct TeamEffects {
  Template spell, arrow, marker;
  std::shared_ptr<AnimatorController> sparkle;
};

Template SpellTemplate(const json& desc, const std::string& team, const Where& at);
Template ArrowTemplate(const json& desc, const std::string& team, const Where& at);
Template MarkerTemplate(const json& desc, const std::string& team, const Where& at);

// The piece kinds of a team entry, in slot order.
inline const char* const kKinds[] = {"Pawn", "Rook", "Knight", "Bishop", "Queen", "King"};
inline const PieceTypes kKindTypes[] = {PieceTypes::Pawn, PieceTypes::Rook, PieceTypes::Knight,
                                        PieceTypes::Bishop, PieceTypes::Queen, PieceTypes::King};

// The character of `kind`; its first idle frame goes to `portrait`.
Template CharacterTemplate(const json& piece, const std::string& kind, PieceCollection& team, const TeamEffects& fx,
                           std::shared_ptr<Sprite>& portrait, const Where& at);

}  // namespace rb::teamfile
