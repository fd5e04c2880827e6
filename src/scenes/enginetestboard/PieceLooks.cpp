/*
 * Makes the templates from which the board's squares and pieces are created, and stores them in
 * the InitializeChessTile builder. Sprites for the pieces are rendered once while the templates
 * are made; the lambdas inside keep them and build the child objects for each piece. FillTemplates
 * is the entry point and picks side and kind by letter, upper case for white and lower case for
 * black.
 */
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "match/ChessGame.h"
#include "match/ChessTile.h"
#include "match/InitializeChessTile.h"
#include "platform/core/Core.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/enginetestboard/ChessTilePointer.h"
#include "scenes/enginetestboard/EngineTestBoardBuilders.h"

namespace rb::enginetestboard {
namespace {

constexpr float kSquare = 0.25f;  // the board's square pitch

std::shared_ptr<Sprite> SquareSprite() {
  // Eight pixels at 8 / 0.25 = 32 pixels per unit make a sprite exactly one square wide. The
  // texture is plain white so that SetColor alone decides the shade, which lets dark and light
  // squares share it.
  static auto sprite = Sprite::FromTexture(Texture::Solid(8, 8, Color::White(), "square"), 8 / kSquare);
  return sprite;
}

Template SquareTemplate(const std::string& name, Color colour, ChessGame* game) {
  Ref<ChessGame> owner = game;
  // Colour and owner are captured by value because the lambda is kept in the template and outlives
  // this call.
  return Template(name, [colour, owner](GameObject& go) {
    go.AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
      r.SetSprite(SquareSprite());
      r.SetColor(colour);
      r.SetSortingLayerName("Board");
    });
    go.AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({kSquare, kSquare}); });
    go.AddComponent<ChessTile>();
    go.AddComponent<ChessTilePointer>([&](ChessTilePointer& p) { p.game = owner; });
  });
}

std::shared_ptr<Sprite> GlyphSprite(const BoardLook& look, const std::string& glyph) {
  auto font = ArtLibrary::Get().FontNamed(look.pieceFont, look.piecePixels);
  // Scales by the font's line height, not by the single glyph, so the pieces keep their relative
  // sizes. A line of 120 pixels at pieceSize 0.3 gives 400 pixels per unit.
  const float pixelsPerUnit = static_cast<float>(font->LineHeight()) / look.pieceSize;
  return Sprite::FromTexture(font->Render(glyph, 0, TextAlign::Center), pixelsPerUnit);
}

// The filled glyph in the side's fill colour over eight copies of it in the outline colour,
// nudged all round: a rim that reads on both square colours, and the glyph's inner lines
// show through in the rim's colour.
Template PieceTemplate(char letter, const BoardLook& look) {
  // The casts to unsigned char matter: isupper and toupper are undefined for negative char values.
  const bool white = std::isupper(static_cast<unsigned char>(letter)) != 0;
  const auto found = look.glyphs.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  // A letter without a glyph in the look gives an empty template, not an error.
  if (found == look.glyphs.end()) return {};
  const auto glyph = GlyphSprite(look, found->second);
  // Converts the rim from glyph pixels to world units: 4 pixels at 400 per unit are 0.01.
  const float rim = look.rimPixels / glyph->pixelsPerUnit;
  const SideLook side = white ? look.white : look.black;
  return Template(std::string(white ? "White " : "Black ") + letter, [glyph, side, rim](GameObject& go) {
    auto layer = [&](const char* name, Color colour, int order, Vec2 nudge) {
      GameObject* part = GameObject::Create(name, go.transform());
      part->transform()->SetLocalPosition({nudge.x, nudge.y, 0});
      part->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
        r.SetSprite(glyph);
        r.SetColor(colour);
        r.SetSortingLayerName("Characters");
        r.SetSortingOrder(order);
      });
    };
    // Eight steps of 45 degrees; with a rim of 0.01, i = 1 nudges the copy by about (0.007,
    // 0.007).
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) * 3.14159265f / 4;
      layer("Rim", side.outline, 0, {rim * std::cos(angle), rim * std::sin(angle)});
    }
    // Order 1 keeps the body above the rim's order 0. DragLook adds the same amount to all
    // renderers of a dragged piece, so this difference must stay smaller than its lift for the
    // piece to clear the others.
    layer("Body", side.fill, 1, {0, 0});
  });
}

}  // namespace

void FillTemplates(InitializeChessTile& builder, const BoardLook& look, ChessGame* game) {
  builder.blackTile = SquareTemplate("Dark square", look.dark, game);
  builder.whiteTile = SquareTemplate("Light square", look.light, game);
  builder.wPawn = PieceTemplate('P', look);
  builder.wKnight = PieceTemplate('N', look);
  builder.wBishop = PieceTemplate('B', look);
  builder.wRook = PieceTemplate('R', look);
  builder.wQueen = PieceTemplate('Q', look);
  builder.wKing = PieceTemplate('K', look);
  builder.bPawn = PieceTemplate('p', look);
  builder.bKnight = PieceTemplate('n', look);
  builder.bBishop = PieceTemplate('b', look);
  builder.bRook = PieceTemplate('r', look);
  builder.bQueen = PieceTemplate('q', look);
  builder.bKing = PieceTemplate('k', look);
}

}  // namespace rb::enginetestboard
