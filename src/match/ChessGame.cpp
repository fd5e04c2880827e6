/*
 * Turns pointer drags and engine answers into moves of piece objects kept by square number, and
 * passes each move on to the engine. Both sources fill selectedPiece and currentTargetTileIndex,
 * then run through ValidatePieceMove into MovePiece. A search runs on a detached thread and comes
 * back through the main thread's queue. Starting, undoing, moving and resetting raise generation_,
 * by which a late answer is recognised and dropped.
 */
#include "match/ChessGame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/PositionCheck.h"

namespace rb {
namespace {

// A whole field as one finite number ("12", " 2.5 "); nothing else.
std::optional<double> ParseNumber(std::string text) {
  // Blanks are cut here because from_chars skips none: " 2.5 " has first = 1 and its last
  // character at 3, leaving "2.5". Text after the number, as in "12a", leaves end short of the
  // field's end and is refused, and so are "inf" and "nan".
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Expects 0 to 63. Square 28 gives 28 % 8 = 4, file e, and 28 / 8 = 3, rank 4: "e4".
std::string SquareName(int square) { return {static_cast<char>('a' + square % 8), static_cast<char>('1' + square / 8)}; }

bool HasText(const Ref<TextInput>& field) { return field && !field->GetText().empty(); }

// Why a position cannot be played from, or nothing when it can: the one check of every position.
std::optional<std::string> PositionRefusal(const std::string& fen) { return CheckPosition(fen); }

}  // namespace

void ChessGame::Start() {
  if (!initializeChessTile) initializeChessTile = GetComponent<InitializeChessTile>();
  if (!initializeChessTile) {
    Log::Error("ChessGame: no InitializeChessTile on its object; the board stays empty");
    return;
  }
  initializeChessTile->Init(tiles, pieces);
  // Copied after Init has filled the map. Restart rebuilds the board from these references, so the
  // pieces in it must never be destroyed, only hidden.
  initialPiecePosition = pieces;
}

void ChessGame::Update() {
  if (!Input::GetMouseButtonUp(0)) return;
  if (hasGameStarted) {
    isDragging = false;
    // Runs on every release, also when nothing was dragged; selectedPiece is empty then, and both
    // branches of ValidatePieceMove return without effect.
    ValidatePieceMove();
  } else if (isDragging) {
    // Without an engine there is no game to move in: the piece goes home.
    isDragging = false;
    ReturnPieceToOriginalPosition();
  }
}

// Meant to be called again and again during a drag. The first call picks the piece; later ones
// ignore the index and only pull the same piece on, until a release clears isDragging.
void ChessGame::DragPiece(int index) {
  if (!isDragging) {
    const auto found = pieces.find(index);
    if (found == pieces.end() || !found->second) return;
    isDragging = true;
    selectedPiece = {index, found->second};
  }
  if (!selectedPiece || !selectedPiece->second || !mainCamera) return;
  Transform* piece = selectedPiece->second->transform();
  Vec3 pointer = mainCamera->ScreenToWorldPoint(Input::MousePosition());
  // Keeps the piece at its own depth, so that only x and y follow the pointer.
  pointer.z = piece->Position().z;
  // The piece covers this share of the remaining gap: a frame of 0.02 s gives 0.4, and from 0.05 s
  // on it reaches the pointer at once.
  const float share = std::clamp(Time::DeltaTime() * 20.0f, 0.0f, 1.0f);
  piece->SetPosition(Vec3::Lerp(piece->Position(), pointer, share));
}

void ChessGame::SetCurrentTargetedTile(int index) { currentTargetTileIndex = index; }

void ChessGame::ValidatePieceMove() {
  if (currentTargetTileIndex == -1 || !tiles.contains(currentTargetTileIndex)) ReturnPieceToOriginalPosition();
  else MovePiece();
}

void ChessGame::MovePiece() {
  if (!selectedPiece) return;
  const auto [s, piece] = *selectedPiece;
  // Cleared before the move is made, so a further release cannot play the same piece twice.
  selectedPiece.reset();
  const int t = currentTargetTileIndex;
  if (!piece) return;
  if (t != -1 && t != s && tiles.contains(t)) {
    // The order matters: the victim leaves square t before the mover is stored there. For a move
    // from 12 to 28, entry 28 is erased, then 12, then 28 is set to the mover. The victim is only
    // hidden, since Restart may need it.
    if (auto victim = pieces.find(t); victim != pieces.end()) {
      if (victim->second) victim->second->SetActive(false);
      pieces.erase(victim);
    }
    pieces.erase(s);
    pieces[t] = piece;
    PlaceAt(piece.get(), tiles[t]);
    StockfishEngineDoMove(s, t);
  } else if (t == s) {
    // A drop on its own square is no move: the piece snaps back and the engine hears nothing.
    PlaceAt(piece.get(), tiles[s]);
  }
}

void ChessGame::ReturnPieceToOriginalPosition() {
  if (!selectedPiece) return;
  const auto [s, piece] = *selectedPiece;
  selectedPiece.reset();
  if (piece && tiles.contains(s)) PlaceAt(piece.get(), tiles[s]);
}

// Writes skill and time only when both fields are good, so callers put their defaults in first.
// One bad or empty field discards the other too.
bool ChessGame::ReadInputs(double& skill, double& time) const {
  if (!HasText(difficultyLevelInput) || !HasText(thinkingTimeInput)) return false;
  const auto s = ParseNumber(difficultyLevelInput->GetText());
  const auto t = ParseNumber(thinkingTimeInput->GetText());
  if (!s || !t) {
    Log::Warning("ChessGame: skill \"{}\" and time \"{}\" are not both numbers; using the defaults",
                 difficultyLevelInput->GetText(), thinkingTimeInput->GetText());
    return false;
  }
  skill = *s;
  time = *t;
  return true;
}

void ChessGame::SetStockfish() {
  hasGameStarted = true;
  double skill = kDefaultSkill, time = kDefaultTime;
  ReadInputs(skill, time);
  ++generation_;
  if (engine) engine->cpp_init_stockfish(skill, time);
  Say(Localization::Translate("EngineTestBoard.Ready", skill, time));
  ShowEngineButtons();
}

void ChessGame::SetCustomStockfish() {
  const std::string fen = HasText(customFenInput) ? customFenInput->GetText() : std::string(kCustomFEN);
  // Tested before anything is changed, so a refusal leaves the running game and the board as they
  // were.
  if (auto refusal = PositionRefusal(fen)) {
    Log::Warning("ChessGame: refused the position \"{}\": {}", fen, *refusal);
    Say(Localization::Translate("EngineTestBoard.Refused", *refusal));
    return;
  }
  hasGameStarted = true;
  ++generation_;
  if (engine) engine->cpp_init_custom_stockfish(kCustomSkill, kCustomTime, fen);
  // The board shows the position the engine now plays.
  isDragging = false;
  selectedPiece.reset();
  // Pieces of the normal start are only hidden, for Restart. Those of an earlier custom position
  // are destroyed, including captured ones that are no longer in pieces; this is why customPieces_
  // keeps its own list.
  for (auto& [n, piece] : pieces)
    if (piece) piece->SetActive(false);
  for (auto& piece : customPieces_)
    if (piece) Destroy(piece.get());
  pieces.clear();
  customPieces_.clear();
  if (initializeChessTile) initializeChessTile->PlacePieces(fen, tiles, pieces);
  for (auto& [n, piece] : pieces) customPieces_.push_back(piece);
  Say(Localization::Translate("EngineTestBoard.ReadyFromPosition", kCustomSkill, kCustomTime));
  ShowEngineButtons();
}

void ChessGame::MoveFromStockfish() {
  if (searching_) return;  // one search at a time; the first one's move is coming
  StockfishEnginePerformAnalysis();
}

void ChessGame::StockfishEnginePerformAnalysis() {
  if (!engine) {
    Say(Localization::Translate("EngineTestBoard.NoEngine"));
    return;
  }
  searching_ = true;
  Say(Localization::Translate("EngineTestBoard.Thinking"));
  // The generation is read before the thread starts, so it names the position being searched. The
  // worker uses only its captured copies; the shared pointer keeps the engine object alive until
  // the search returns, and the board is looked up again on the main thread, where it may be gone.
  const unsigned generation = generation_;
  std::thread([calls = engine, self = Ref<ChessGame>(this), generation] {
    const int result = calls->cpp_search_move();
    MainThreadDispatcher::Enqueue([self, result, generation] {
      if (ChessGame* game = self.get()) game->PlaySearchResult(result, generation);
    });
  }).detach();
}

void ChessGame::PlaySearchResult(int result, unsigned generation) {
  // Cleared ahead of every early return; otherwise MoveFromStockfish would refuse all later
  // searches.
  searching_ = false;
  if (generation != generation_) {
    Log::Debug("ChessGame: dropped the engine's answer to a position that has changed since");
    Say("");
    return;
  }
  if (!engine || !engine->IsMove(result)) {
    Log::Info("ChessGame: the engine has no move to play (result {:#x})", result);
    Say(Localization::Translate("EngineTestBoard.NoMove"));
    return;
  }
  // A result of 796 is 12 * 64 + 28, so from = 12 (e2) and to = 28 (e4). The first remainder drops
  // any bits above the two squares.
  const int from = (result / 64) % 64, to = result % 64;
  const auto piece = pieces.find(from);
  if (piece == pieces.end() || !piece->second) {
    Log::Warning("ChessGame: the engine moves from square {}, which is empty on the board", from);
    Say(Localization::Translate("EngineTestBoard.EmptySquare"));
    return;
  }
  // A piece the player is holding goes home first, because selectedPiece is about to be
  // overwritten and the held piece would stay where it hangs.
  if (isDragging) {
    isDragging = false;
    ReturnPieceToOriginalPosition();
  }
  Say(Localization::Translate("EngineTestBoard.Played", SquareName(from) + SquareName(to)));
  // From here the answer takes the same path as a drop by hand, so StockfishEngineDoMove reports
  // it to the engine as well.
  currentTargetTileIndex = to;
  selectedPiece = {from, piece->second};
  ValidatePieceMove();
}

void ChessGame::Restart() {
  selectedPiece.reset();
  isDragging = false;
  currentTargetTileIndex = -1;
  for (auto& piece : customPieces_)
    if (piece) Destroy(piece.get());
  customPieces_.clear();
  pieces.clear();
  for (auto& [n, piece] : initialPiecePosition) {
    if (!piece) continue;
    // Brings back pieces hidden by a capture or by a custom position.
    piece->SetActive(true);
    PlaceAt(piece.get(), {tiles[n].x, 0, tiles[n].z});
    pieces[n] = piece;
  }
  ResetStockfish();
}

void ChessGame::ResetStockfish() {
  // Also makes a search still running for the old game come back stale. Restart relies on this.
  ++generation_;
  double skill = kResetSkill, time = kResetTime;
  ReadInputs(skill, time);
  if (engine) {
    engine->cpp_release_resource();
    engine->cpp_init_stockfish(skill, time);
  }
  Say(Localization::Translate("EngineTestBoard.NewGame", skill, time));
}

void ChessGame::UndoStockfish() {
  if (undoMovePanel) undoMovePanel->SetActive(true);
}

void ChessGame::ConfirmUndoStockfish() {
  if (undoMovePanel) undoMovePanel->SetActive(false);
  ++generation_;
  if (engine) engine->cpp_undo_move();
  Log::Info("Undone Move Success");
  Say(Localization::Translate("EngineTestBoard.Undone"));
}

void ChessGame::DeniedUndoStockfish() {
  if (undoMovePanel) undoMovePanel->SetActive(false);
}

void ChessGame::StockfishEngineDoMove(int from, int to) {
  // Counted even without an engine, because the position on the board has changed either way.
  ++generation_;
  if (engine) engine->cpp_call_move(from, to);
}

void ChessGame::ShowEngineButtons() {
  if (initStockfishButton) initStockfishButton->SetActive(false);
  for (const auto& button : {undoMoveButton, stockfishMoveButton, restartGameButton})
    if (button) button->SetActive(true);
}

void ChessGame::Say(const std::string& line) {
  if (statusText) statusText->text = line;
}

void ChessGame::PlaceAt(GameObject* piece, Vec3 boardPoint) { piece->transform()->SetPosition(OnScreenPlane(boardPoint)); }

}  // namespace rb
