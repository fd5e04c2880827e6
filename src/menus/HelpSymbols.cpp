/*
 * Draws chess symbols that mark which piece a character is, and shows them on request. Sprites
 * paints the pictures in memory once, Attach hangs a symbol on a character's body, and
 * PieceHelpScript then picks the picture for the owner's colour and turns it towards the enemy
 * side. Symbols start hidden; HelpMenuController raises HelpMenuToggled with the help canvas's new
 * state and the listening symbols follow it, while Tab flips them without the canvas. The sprite
 * order is shared by SpriteIndex, kGlyphs and the loop in Sprites, so the three must change
 * together.
 */
#include "menus/HelpSymbols.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/ChessPiece.h"
#include "match/Board.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"

namespace rb {

// ---------------------------------------------------------------- the help screen

void HelpMenuController::ToggleHelpScreen() {
  LogAndPassOn("HelpMenuController.ToggleHelpScreen", [&] {
    if (!CanvasToToggle) return;
    bool show = !CanvasToToggle->ActiveSelf();
    CanvasToToggle->SetActive(show);
    HelpMenuToggled.Raise(show);
  });
}

bool HelpMenuController::IsShown() const { return CanvasToToggle && CanvasToToggle->ActiveSelf(); }

// ---------------------------------------------------------------- the symbols

int PieceHelpScript::SpriteIndex(PieceTypes type, PlayerColors owner) {
  int base = 0;
  switch (type) {
    case PieceTypes::Pawn: base = 3; break;
    case PieceTypes::Knight: base = 4; break;
    case PieceTypes::Bishop: base = 0; break;
    case PieceTypes::Rook: base = 1; break;
    case PieceTypes::Queen: base = 2; break;
    case PieceTypes::King: base = 5; break;
    default: base = 0; break;
  }
  // Black symbols take 0 to 5 and white ones 6 to 11, so a white pawn is 3 + 6 = 9.
  return base + (owner == PlayerColors::WhitePlayer ? 6 : 0);
}

float PieceHelpScript::RotationFor(ScreenDirection d) {
  if (d.x == 0 && d.y == 1) return 0;
  if (d.x == 0 && d.y == -1) return 180;
  if (d.x == -1 && d.y == 0) return 90;
  return -90;
}

void PieceHelpScript::Awake() {
  _renderer = GetComponent<SpriteRenderer>();
  // The body's own renderer, taken from the direct parent; FixedUpdate follows its sorting.
  if (Transform* parent = transform()->Parent()) _rendererParent = parent->gameObject()->GetComponent<SpriteRenderer>();
  _myPiece = GetComponentInParent<ChessPiece>();
}

void PieceHelpScript::Start() {
  Player* owner = _myPiece ? _myPiece->GetOwner() : nullptr;
  SetPieceColor(owner ? owner->PlayerColor : PlayerColors::WhitePlayer);
  FaceTheBoard();
  ToggleHelpSymbol(false);
  HelpMenuController::HelpMenuToggled.Add(this, &PieceHelpScript::ToggleHelpSymbol);
}

void PieceHelpScript::OnDestroy() { HelpMenuController::HelpMenuToggled.Remove(this, &PieceHelpScript::ToggleHelpSymbol); }

void PieceHelpScript::Update() {
  if (Input::GetKeyDown(Key::Tab)) ToggleHelpSymbol(!IsShown());
}

// Repeats at each fixed step, so a changed layer or order of the body is followed; the 1 added
// draws the symbol above it.
void PieceHelpScript::FixedUpdate() {
  if (!_renderer || !_rendererParent) return;
  _renderer->SetSortingLayerName(_rendererParent->SortingLayerName());
  _renderer->SetSortingOrder(_rendererParent->SortingOrder() + 1);
}

void PieceHelpScript::ToggleHelpSymbol(bool isActive) {
  if (_renderer) _renderer->SetEnabled(isActive);
}

bool PieceHelpScript::IsShown() const { return _renderer && _renderer->Enabled(); }

void PieceHelpScript::SetPieceColor(PlayerColors color) {
  int index = SpriteIndex(_pieceType, color);
  if (_renderer && index < static_cast<int>(_sprites.size())) _renderer->SetSprite(_sprites[static_cast<std::size_t>(index)]);
}

void PieceHelpScript::SetSpriteDirection(ScreenDirection direction) { transform()->SetLocalRotation(RotationFor(direction)); }

// The direction from the owner's home rank towards the enemy, as the board lays the ranks out
// on the screen (it depends on the orientation).
void PieceHelpScript::FaceTheBoard() {
  Board* board = _myPiece ? _myPiece->BoardScript() : nullptr;
  if (!board) return;
  std::vector<Tile*> tiles = board->Tiles();
  // tiles[0] and tiles[8] must both exist; two ranks of eight are the least accepted here.
  if (tiles.size() < 16) return;
  Vec3 step = tiles[8]->transform()->Position() - tiles[0]->transform()->Position();  // rank 0 → rank 1
  if (_myPiece->PieceColor() == PlayerColors::BlackPlayer) step = -step;
  ScreenDirection d;
  // The axis with the larger change wins, x on a tie: a step of (0, 1.2) points up for White and,
  // negated, down for Black.
  if (std::fabs(step.x) >= std::fabs(step.y)) d.x = step.x > 0 ? 1 : -1;
  else d.y = step.y > 0 ? 1 : -1;
  SetSpriteDirection(d);
}

namespace PieceSymbols {

namespace {

constexpr int kSize = 64;

// The filled glyphs in sprite order (bishop, rook, queen, pawn, knight, king).
const char* const kGlyphs[6] = {"\u265D", "\u265C", "\u265B", "\u265F", "\u265E", "\u265A"};

struct Rgb {
  float r, g, b;
};

// Blends colour c with opacity a over the RGBA pixel at p, whose colour is not premultiplied by
// alpha: 0.5 over a pixel of alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
void Put(std::uint8_t* p, Rgb c, float a) {
  float da = p[3] / 255.0f;
  float out = a + da * (1 - a);
  // Nothing to draw, and mix divides by out.
  if (out <= 0) return;
  auto mix = [&](std::uint8_t dst, float src) {
    return static_cast<std::uint8_t>(std::clamp((src * a + dst / 255.0f * da * (1 - a)) / out, 0.0f, 1.0f) * 255 + 0.5f);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  p[3] = static_cast<std::uint8_t>(std::clamp(out, 0.0f, 1.0f) * 255 + 0.5f);
}

std::shared_ptr<Texture> Symbol(const std::shared_ptr<Font>& font, const char* glyph, bool white) {
  auto t = Texture::Create(kSize, kSize, std::string("help symbol ") + (white ? "white " : "black ") + glyph);
  std::uint8_t* px = t->MutablePixels();
  // The badge: dark under white pieces, light under black ones, with a rim in the piece's colour.
  Rgb badge = white ? Rgb{0.12f, 0.1f, 0.09f} : Rgb{0.93f, 0.89f, 0.8f};
  Rgb fill = white ? Rgb{1, 1, 1} : Rgb{0.05f, 0.05f, 0.06f};
  Rgb outline = white ? Rgb{0.05f, 0.05f, 0.06f} : Rgb{1, 1, 1};
  float c = kSize / 2.0f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      // c is 32, so the disc is solid up to 30 pixels from the centre and fades out at 31.
      float a = std::clamp(c - 1.0f - d, 0.0f, 1.0f);
      if (a <= 0) continue;
      Put(px + (y * kSize + x) * 4, badge, 0.78f * a);
      // A ring around radius 29.5: full strength from 29 to 30, gone at 28 and 31.
      float rim = std::clamp(1.5f - std::fabs(d - (c - 2.5f)), 0.0f, 1.0f);
      if (rim > 0) Put(px + (y * kSize + x) * 4, fill, rim * 0.9f);
    }
  std::shared_ptr<Texture> g = font ? font->Render(glyph, 0, TextAlign::Center) : nullptr;
  if (!g) return t;
  // Centres the glyph: one 40 pixels wide starts at 12. A larger one gets a negative offset and is
  // cropped at the edges.
  int ox = (kSize - g->Width()) / 2, oy = (kSize - g->Height()) / 2;
  auto glyphAlpha = [&](int x, int y) -> float {
    int gx = x - ox, gy = y - oy;
    if (gx < 0 || gy < 0 || gx >= g->Width() || gy >= g->Height()) return 0;
    return g->PixelAt(gx, gy).a / 255.0f;
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Takes the strongest glyph opacity within about two pixels, which grows the glyph's shape
      // into an outline; the limit 5 leaves out only the corners of the 5 by 5 square (4 + 4 = 8).
      float around = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (dx * dx + dy * dy <= 5) around = std::max(around, glyphAlpha(x + dx, y + dy));
      std::uint8_t* p = px + (y * kSize + x) * 4;
      if (around > 0) Put(p, outline, around);
      float a = glyphAlpha(x, y);
      // Drawn after the outline, so the glyph's body covers the outline's middle.
      if (a > 0) Put(p, fill, a);
    }
  t->MarkChanged();
  return t;
}

}  // namespace

const std::vector<std::shared_ptr<Sprite>>& Sprites() {
  static const std::vector<std::shared_ptr<Sprite>> sprites = [] {
    std::vector<std::shared_ptr<Sprite>> out;
    std::shared_ptr<Font> font;
    try {
      font = ArtLibrary::Get().FontNamed("symbols", 50);
    } catch (const std::exception& e) {
      Log::Warning("the help symbols have no chess glyphs: {}", e.what());
    }
    // Black first, then white, as SpriteIndex expects.
    for (bool white : {false, true})
      for (const char* glyph : kGlyphs) out.push_back(Sprite::FromTexture(Symbol(font, glyph, white), 150.0f));
    return out;
  }();
  return sprites;
}

GameObject* Attach(GameObject& body, PieceTypes type) {
  GameObject* go = GameObject::Create("Help symbol", body.transform());
  // Upper right of the character, clear of its face.
  go->transform()->SetLocalPosition({0.27f, 0.3f, 0});
  // No picture until the symbol knows its owner; then hidden until asked for.
  go->AddComponent<SpriteRenderer>([](SpriteRenderer& s) { s.SetSortingLayerName("Characters"); });
  // Added after the renderer, which the script looks up only in Awake; its Start needs the kind
  // and the sprites set here.
  go->AddComponent<PieceHelpScript>([&](PieceHelpScript& h) {
    h._pieceType = type;
    h._sprites = Sprites();
  });
  return go;
}

}  // namespace PieceSymbols

}  // namespace rb
