/*
 * Puts each player's name on the label of the colour that player has.
 */
#include "menus/NamesDisplay.h"

#include "match/GameManager.h"
#include "settings/PlayerOptions.h"

namespace rb {

void NamesDisplay::UpdateNames() {
  // Any colour but black counts as white for player 1.
  bool player1IsBlack = GameManagerData::Color_Player1 == PlayerColors::BlackPlayer;
  if (WhitePlayerName) WhitePlayerName->text = player1IsBlack ? PlayerOptions::NameP2() : PlayerOptions::NameP1();
  if (BlackPlayerName) BlackPlayerName->text = player1IsBlack ? PlayerOptions::NameP1() : PlayerOptions::NameP2();
}

}  // namespace rb
