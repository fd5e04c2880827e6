// The pictures of the promotion choice.
#pragma once

#include "characters/PawnKingRook.h"
#include "match/Player.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayLook.h"

namespace rb::play {

// The promotion choice shows the promoting side's own characters.
class PromotionPortraits : public Behaviour {
 public:
  // The order has to match the kinds array in Show, which fills these by index; an unset entry is
  // skipped.
  Ref<Image> pictures[4];  // Queen, Rook, Bishop, Knight
  Ref<Text> title;

 protected:
  void Start() override { Pawn::PawnPromotion.Add(this, &PromotionPortraits::Show); }
  void OnDestroy() override { Pawn::PawnPromotion.Remove(this, &PromotionPortraits::Show); }

 private:
  void Show(Pawn* pawn) {
    Player* owner = pawn ? pawn->GetOwner() : nullptr;
    PieceCollection* team = owner ? owner->ChoosenTeam.get() : nullptr;
    // Without a pawn, an owner or a team nothing is touched, so the pictures and the title of the
    // previous choice stay.
    if (!team) return;
    const PieceTypes kinds[] = {PieceTypes::Queen, PieceTypes::Rook, PieceTypes::Bishop, PieceTypes::Knight};
    // A kind the team has no portrait for leaves its picture as it was.
    for (int i = 0; i < 4; ++i)
      if (pictures[i] && team->Portraits.count(kinds[i]))
        pictures[i]->SetSprite(InSideColours(team->Portraits.at(kinds[i]), GameManager::SideMaterial(owner)));
    if (title) title->text = Localization::Translate("PromotionTitle", owner->PlayerName());
  }
};

}  // namespace rb::play
