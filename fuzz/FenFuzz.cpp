// The FEN reader and the position check: a position the check lets through is exactly the board
// the match is built from (every piece known and on the board, one king a side).
#include "FuzzSupport.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/LichessDatabase.h"
#include "positions/PositionCheck.h"
#include "rules/ChessModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  const std::string_view fen = fuzz::Text(data, size);
  const auto verdict = CheckPosition(fen);
  const auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(fen);
  FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(fen);
  LichessDatabase::Fen::CreateFenFromString(fen);
  if (verdict) {
    if (verdict->empty() || verdict->find('\n') != std::string::npos) __builtin_trap();  // one plain line
    return 0;
  }
  if (!collection) __builtin_trap();
  int kings = 0;
  for (const StartPos& piece : collection->StartPositionList()) {
    const BoardPosition at = piece.PositionNumber();
    if (piece.PieceType() == PieceTypes::None || at.x < 0 || at.x > 7 || at.y < 0 || at.y > 7) __builtin_trap();
    kings += piece.PieceType() == PieceTypes::King;
  }
  if (kings != 2) __builtin_trap();
  ChessModel model(collection->GetStartPositionsAsPieceModels());
  if (model.Board().Pieces().size() != collection->StartPositionList().size()) __builtin_trap();  // none dropped
  return 0;
}
