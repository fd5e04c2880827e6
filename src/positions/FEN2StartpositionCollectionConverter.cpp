/*
 * Walks the placement field of a FEN character by character into a list of start positions, and
 * reads the second field for the side to move. The placement loop keeps a row and column cursor,
 * and each letter goes lower-cased to the letter lookup while its case alone decides the colour.
 * The methods are static and share no state, so they can be called in any order.
 */
#include "positions/FEN2StartpositionCollectionConverter.h"

#include <cctype>
#include <vector>

namespace rb {

std::shared_ptr<StartpositionCollection> FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(
    std::string_view fenString) {
  if (fenString.empty()) return nullptr;
  auto collection = std::make_shared<StartpositionCollection>();
  std::string_view placement = fenString.substr(0, fenString.find(' '));
  std::int32_t row = 0;
  std::int32_t column = 0;
  for (char c : placement) {
    // The ctype functions are undefined for negative values, which a plain char can hold.
    auto uc = static_cast<unsigned char>(c);
    if (std::isdigit(uc)) {
      // In "4P3" the 4 moves the cursor first, so the P lands in column 4.
      column += c - '0';
    } else if (c == '/') {
      row += 1;
      column = 0;
    } else if (std::isalpha(uc)) {
      PlayerColors color = std::islower(uc) ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer;
      char lower = static_cast<char>(std::tolower(uc));
      // FEN lists the eighth rank first while x counts up from the first, so row 0 becomes x = 7.
      collection->StartPositionList().emplace_back(GetPieceTypesFromChar(std::string_view(&lower, 1)),
                                                   BoardPosition{7 - row, column}, color);
      column += 1;
    }
  }
  return collection;
}

PlayerColors FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(std::string_view fenString) {
  if (fenString.empty()) return PlayerColors::WhitePlayer;
  std::size_t firstSpace = fenString.find(' ');
  // Placement alone names no side, so White moves.
  if (firstSpace == std::string_view::npos) return PlayerColors::WhitePlayer;
  std::string_view rest = fenString.substr(firstSpace + 1);
  std::string_view second = rest.substr(0, rest.find(' '));
  return second == "b" ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer;
}

PieceTypes FEN2StartpositionCollectionConverter::GetPieceTypesFromChar(std::string_view pieceString) {
  if (pieceString == "p") return PieceTypes::Pawn;
  if (pieceString == "n") return PieceTypes::Knight;
  if (pieceString == "b") return PieceTypes::Bishop;
  if (pieceString == "r") return PieceTypes::Rook;
  if (pieceString == "q") return PieceTypes::Queen;
  if (pieceString == "k") return PieceTypes::King;
  return PieceTypes::None;
}

std::string FEN2StartpositionCollectionConverter::GetStringFromPieceTypes(PieceTypes pieceType) {
  switch (pieceType) {
    case PieceTypes::Pawn: return "p";
    case PieceTypes::Knight: return "n";
    case PieceTypes::Bishop: return "b";
    case PieceTypes::Rook: return "r";
    case PieceTypes::Queen: return "q";
    case PieceTypes::King: return "k";
    default: return "";
  }
}

}  // namespace rb
