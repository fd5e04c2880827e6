/*
 * Instantiates the 64 squares of a board and then its pieces by walking a FEN placement string.
 * Squares and pieces share one index, 8 * rank + file with a1 as 0. Init must create the squares
 * first, because PlacePieces looks up each position in the map that the square loop fills.
 */
#include "match/InitializeChessTile.h"

#include <cctype>
#include <string>

#include "match/ChessGame.h"
#include "match/ChessTile.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr std::string_view kStartPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

}  // namespace

// Index 12 (rank 1, file 4) gives x = 0.875 - 1.0 = -0.125 and z = 0.875 - 0.25 = 0.625.
Vec3 InitializeChessTile::SquareCentre(int index) {
  return {0.875f - 0.25f * static_cast<float>(index % 8), -0.02f, 0.875f - 0.25f * static_cast<float>(index / 8)};
}

void InitializeChessTile::Init(std::map<int, Vec3>& tiles, std::map<int, Ref<GameObject>>& pieces) {
  LogAndPassOn("InitializeChessTile.Init", [&] {
    for (int n = 0; n < 64; ++n) {
      const int rank = n / 8, file = n % 8;
      const Template& look = (rank + file) % 2 == 0 ? blackTile : whiteTile;  // a1 is dark
      const Vec3 centre = SquareCentre(n);
      GameObject* square = Instantiate(look, ChessGame::OnScreenPlane(centre), transform());
      square->SetName(std::to_string(n));
      auto* tile = square->GetComponent<ChessTile>();
      if (!tile) tile = square->AddComponent<ChessTile>();
      tile->index = n;
      // The map keeps the plain centre, not the on-screen point, since PlacePieces applies
      // OnScreenPlane itself.
      tiles[n] = centre;
    }
    PlacePieces(kStartPlacement, tiles, pieces);
  });
}

const Template* InitializeChessTile::PieceTemplate(char letter) const {
  switch (letter) {
    case 'P': return &wPawn;
    case 'N': return &wKnight;
    case 'B': return &wBishop;
    case 'R': return &wRook;
    case 'Q': return &wQueen;
    case 'K': return &wKing;
    case 'p': return &bPawn;
    case 'n': return &bKnight;
    case 'b': return &bBishop;
    case 'r': return &bRook;
    case 'q': return &bQueen;
    case 'k': return &bKing;
    default: return nullptr;
  }
}

void InitializeChessTile::PlacePieces(std::string_view placement, const std::map<int, Vec3>& tiles,
                                      std::map<int, Ref<GameObject>>& pieces) {
  // FEN lists the eighth rank first, so the first letter lands on index 56.
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == ' ') break;
    if (c == '/') {
      --rank;
      file = 0;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      file += c - '0';
      continue;
    }
    const int n = 8 * rank + file++;
    const Template* look = PieceTemplate(c);
    const auto square = tiles.find(n);
    // file has already moved past this piece, so 8 is still valid for the last column. A ninth
    // piece gives 9 and is dropped here; otherwise its index would fall on the next rank.
    if (rank < 0 || file > 8 || !look || !*look || square == tiles.end()) continue;
    const Vec3 at{square->second.x, 0, square->second.z};
    pieces[n] = Instantiate(*look, ChessGame::OnScreenPlane(at), transform());
  }
}

}  // namespace rb
