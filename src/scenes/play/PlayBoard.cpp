#include "scenes/play/PlayBoard.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "match/Board.h"
#include "match/BoardMarks.h"
#include "match/GameManager.h"
#include "match/Tile.h"
#include "menus/HelpSymbols.h"
#include "menus/OverlayScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "scenes/play/TileCursorLook.h"
#include "settings/PlayerOptions.h"
#include "settings/display/BoardAlpha.h"
#include "settings/display/BoardOrientation.h"

namespace rb {

namespace {

constexpr int kTilePixels = 72;

struct Rgba {
  float r, g, b, a;
};

void Blend(std::uint8_t* p, Rgba c) {
  float a = std::clamp(c.a, 0.0f, 1.0f);
  float da = p[3] / 255.0f;
  float out = a + da * (1 - a);
  auto mix = [&](std::uint8_t dst, float src) {
    if (out <= 0) return std::uint8_t{0};
    float v = (src * a + dst / 255.0f * da * (1 - a)) / out;
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  p[3] = static_cast<std::uint8_t>(out * 255.0f + 0.5f);
}

// Distance of a pixel centre to the edge of a rounded square inset by `inset` pixels:
// negative inside.
float RoundedSquareDistance(int x, int y, float inset, float radius) {
  float c = kTilePixels / 2.0f;
  float half = c - inset;
  float qx = std::fabs(static_cast<float>(x) + 0.5f - c) - (half - radius);
  float qy = std::fabs(static_cast<float>(y) + 0.5f - c) - (half - radius);
  float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A square overlay: a rim of `rim` pixels and a fill that glows towards the rim.
std::shared_ptr<Texture> Overlay(Color colour, float rim, float fillAlpha, float glow, const std::string& name) {
  auto t = Texture::Create(kTilePixels, kTilePixels, name);
  std::uint8_t* px = t->MutablePixels();
  for (int y = 0; y < kTilePixels; ++y)
    for (int x = 0; x < kTilePixels; ++x) {
      float d = RoundedSquareDistance(x, y, 2.5f, 9.0f);
      if (d > 1) continue;
      float edge = std::clamp(1.0f - d, 0.0f, 1.0f);  // soft outer edge
      float inRim = std::clamp((d + rim) + 0.5f, 0.0f, 1.0f) * edge;
      float depth = std::clamp(-d / 30.0f, 0.0f, 1.0f);  // 0 at the rim, 1 deep inside
      float fill = (fillAlpha + glow * (1 - depth) * (1 - depth)) * edge;
      std::uint8_t* p = px + (y * kTilePixels + x) * 4;
      Blend(p, {colour.r, colour.g, colour.b, fill});
      Blend(p, {colour.r, colour.g, colour.b, inRim * colour.a});
    }
  t->MarkChanged();
  return t;
}

void Dot(Texture& t, Color colour, float radius) {
  std::uint8_t* px = t.MutablePixels();
  float c = kTilePixels / 2.0f;
  for (int y = 0; y < kTilePixels; ++y)
    for (int x = 0; x < kTilePixels; ++x) {
      float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) - radius;
      float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (a > 0) Blend(px + (y * kTilePixels + x) * 4, {colour.r, colour.g, colour.b, a * colour.a});
    }
  t.MarkChanged();
}

// Corner brackets that make the selected square stand out from a merely movable one.
void Brackets(Texture& t, Color colour) {
  std::uint8_t* px = t.MutablePixels();
  const int len = 18, thick = 5, m = 1;
  for (int y = 0; y < kTilePixels; ++y)
    for (int x = 0; x < kTilePixels; ++x) {
      int ex = std::min(x - m, kTilePixels - 1 - m - x), ey = std::min(y - m, kTilePixels - 1 - m - y);
      bool corner = (ex < len && ey < thick && ex >= 0 && ey >= 0) || (ey < len && ex < thick && ex >= 0 && ey >= 0);
      if (corner) Blend(px + (y * kTilePixels + x) * 4, {colour.r, colour.g, colour.b, 1});
    }
  t.MarkChanged();
}

// The crossed swords of the art package in the middle of a square.
void Swords(Texture& t) {
  std::shared_ptr<Texture> icon;
  try {
    icon = ArtLibrary::Get().LoadTexture("core/images/misc/new-battle.png");
  } catch (const std::exception& e) {
    Log::Warning("the capture mark has no swords: {}", e.what());
    return;
  }
  int ox = (kTilePixels - icon->Width()) / 2, oy = (kTilePixels - icon->Height()) / 2;
  std::uint8_t* px = t.MutablePixels();
  for (int y = 0; y < icon->Height(); ++y)
    for (int x = 0; x < icon->Width(); ++x) {
      int tx = x + ox, ty = y + oy;
      if (tx < 0 || ty < 0 || tx >= kTilePixels || ty >= kTilePixels) continue;
      Texture::Rgba s = icon->PixelAt(x, y);
      Blend(px + (ty * kTilePixels + tx) * 4, {s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f});
    }
  t.MarkChanged();
}

std::shared_ptr<Sprite> AsSprite(std::shared_ptr<Texture> t) { return Sprite::FromTexture(std::move(t), kTilePixels); }

std::shared_ptr<Sprite> WhiteSquare() {
  static auto white = Sprite::FromTexture(Texture::Solid(4, 4, Color::White(), "white"), 4);
  return white;
}

// A square name ("a" .. "h", "1" .. "8") as a sprite about a third of a square high.
std::shared_ptr<Sprite> LabelSprite(const std::string& text) {
  static std::map<std::string, std::shared_ptr<Sprite>> made;
  if (auto it = made.find(text); it != made.end()) return it->second;
  auto font = ArtLibrary::Get().FontNamed("ui.bold", 30);
  auto picture = font->Render(text, 0, TextAlign::Center);
  auto sprite = Sprite::FromTexture(picture, static_cast<float>(font->LineHeight()) / 0.34f);
  made[text] = sprite;
  return sprite;
}

// Shows a tile's overlay only while the tile takes taps: not while a move plays, not after the
// end of the match (the states stay as they are; only the picture waits).
class TileOverlayGate : public Behaviour {
 public:
  Ref<Tile> tile;
  Ref<SpriteRenderer> overlay;

 protected:
  void LateUpdate() override {
    if (!tile || !overlay) return;
    bool show = tile->IsClickable && !GameManagerData::GameIsPaused;
    if (overlay->Enabled() != show) overlay->SetEnabled(show);
  }
};

Template TileTemplate() {
  return Template("Tile", [](GameObject& go) {
    auto* overlay = go.AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
      s.SetSortingLayerName("Tiles");
      s.SetSortingOrder(0);
    });
    go.AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({1, 1}); });
    auto* tile = go.AddComponent<Tile>([overlay](Tile& t) {
      const TileOverlays& o = TileOverlays::Get();
      t.BaseTileRenderer = overlay;
      t.Moveable = o.moveable;
      t.Attackable = o.attackable;
      t.MarkedToMove = o.markedToMove;
      t.MarkedToAttack = o.markedToAttack;
      t.Selected = o.selected;
    });
    go.AddComponent<TileOverlayGate>([&](TileOverlayGate& g) {
      g.tile = tile;
      g.overlay = overlay;
    });
    go.AddComponent<play::TileCursorLook>([&](play::TileCursorLook& c) { c.tile = tile; });
  });
}

GameObject* Plate(GameObject& parent, const std::string& name, float size, Color colour, int order) {
  GameObject* go = GameObject::Create(name, parent.transform());
  go->transform()->SetLocalScale({size, size, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
    s.SetSprite(WhiteSquare());
    s.SetColor(colour);
    s.SetSortingLayerName("Board");
    s.SetSortingOrder(order);
  });
  return go;
}

// While the help screen is shown the squares dim, so the tile overlays it explains and the piece
// symbols stand out; the shade fades in and out with the screen.
class HelpShade : public Behaviour {
 protected:
  void Start() override {
    _fade = GetComponent<OverlayScript>();
    _layer = GetComponent<TileMap>();
    HelpMenuController::HelpMenuToggled.Add(this, &HelpShade::Follow);
  }
  void OnDestroy() override { HelpMenuController::HelpMenuToggled.Remove(this, &HelpShade::Follow); }

 private:
  void Follow(bool shown) {
    if (!_fade || !_layer) return;
    if (shown && !_layer->Enabled()) {
      // Hidden until first asked for, at its full shade (the fade's start colour).
      Color c = _layer->GetColor();
      c.a = 0;
      _layer->SetColor(c);
      _layer->SetEnabled(true);
    }
    if (shown) _fade->FadeIn();
    else _fade->FadeOut();
  }
  Ref<OverlayScript> _fade;
  Ref<TileMap> _layer;
};

// The two home ranks' marks, in the layout of "JRPG" (White's first rank on the left). Their
// holder sits where a quarter turn plus the shift (7, -1) of the orientation overlay is a quarter
// turn about the board's centre, which is what "Classic" is for player 1 as White; the marks
// look the same turned half round, so player 1 as Black is right too.
OrientationVisibilityScript* HomeRankMarks(GameObject& root) {
  constexpr Vec2 kHolder{-4, -3};
  GameObject* holder = GameObject::Create("Home ranks", root.transform());
  holder->transform()->SetLocalPosition({kHolder.x, kHolder.y, 0});
  GameObject* marks = GameObject::Create("Home rank marks", holder->transform());
  marks->AddComponent<BoardOverlayOrientationRotationController>();
  for (float x : {-4.52f, 4.52f}) {
    GameObject* mark = GameObject::Create("Home rank mark", marks->transform());
    mark->transform()->SetLocalPosition({x - kHolder.x, 0 - kHolder.y, 0});
    mark->transform()->SetLocalScale({0.1f, 8.9f, 1});
    mark->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
      s.SetSprite(WhiteSquare());
      s.SetColor({0.86f, 0.7f, 0.36f, 0.95f});
      s.SetSortingLayerName("Board");
      s.SetSortingOrder(0);
    });
  }
  return holder->AddComponent<OrientationVisibilityScript>([&](OrientationVisibilityScript& v) { v._objectToHandle = marks; });
}

void HelpShadeLayer(GameObject& root) {
  GameObject* go = GameObject::Create("Help shade", root.transform());
  go->transform()->SetLocalPosition({-4, -4, 0});
  go->AddComponent<TileMap>([](TileMap& t) {
    t.Resize(8, 8);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) t.SetTile(x, y, WhiteSquare(), Color::Black());
    t.SetSortingLayerName("Board");
    t.SetSortingOrder(4);  // over the squares, under the names, the overlays and the characters
    t.SetColor({1, 1, 1, 0.5f});
    t.SetEnabled(false);
  });
  go->AddComponent<OverlayScript>([](OverlayScript& o) { o.FadeSpeed = 2.5f; });
  go->AddComponent<HelpShade>();
}

}  // namespace

const TileOverlays& TileOverlays::Get() {
  static const TileOverlays overlays = [] {
    TileOverlays o;
    // A piece that may move, and an empty square it may move to: a quiet golden glow.
    o.moveable = AsSprite(Overlay({1.0f, 0.9f, 0.5f, 0.75f}, 2.5f, 0.10f, 0.22f, "tile moveable"));
    // A piece it may take: red.
    o.attackable = AsSprite(Overlay({1.0f, 0.22f, 0.16f, 0.9f}, 3.0f, 0.16f, 0.3f, "tile attackable"));
    // Chosen once (the next tap plays the move): stronger, with a mark in the middle.
    auto toMove = Overlay({0.45f, 1.0f, 0.45f, 1.0f}, 4.5f, 0.22f, 0.35f, "tile marked to move");
    Dot(*toMove, {0.45f, 1.0f, 0.45f, 0.95f}, 7.5f);
    o.markedToMove = AsSprite(toMove);
    auto toAttack = Overlay({1.0f, 0.18f, 0.12f, 1.0f}, 4.5f, 0.3f, 0.35f, "tile marked to attack");
    Swords(*toAttack);
    o.markedToAttack = AsSprite(toAttack);
    auto selected = Overlay({1.0f, 0.8f, 0.2f, 1.0f}, 4.0f, 0.2f, 0.3f, "tile selected");
    Brackets(*selected, {1.0f, 0.93f, 0.55f, 1.0f});
    o.selected = AsSprite(selected);
    // The last move: a warm wash over the whole square, readable on light and dark squares
    // and under the overlays above it.
    o.lastMove = AsSprite(Overlay({1.0f, 0.78f, 0.25f, 0.55f}, 1.5f, 0.36f, 0.12f, "tile last move"));
    // The king in check: a red glow, strong at the rim.
    o.check = AsSprite(Overlay({1.0f, 0.12f, 0.06f, 1.0f}, 4.0f, 0.3f, 0.65f, "tile check"));
    return o;
  }();
  return overlays;
}

void BoardDecor::Awake() {
  _board = GetComponent<Board>();
  if (_board) _board->TilesInitiated.Add(this, &BoardDecor::Decorate);
}

void BoardDecor::OnDestroy() {
  if (_board) _board->TilesInitiated.Remove(this, &BoardDecor::Decorate);
}

void BoardDecor::Decorate() {
  LogAndContinue("BoardDecor.Decorate", [&] {
    std::vector<Tile*> tiles = _board->Tiles();
    if (tiles.size() != 64) return;
    auto at = [&](int rank, int file) { return tiles[static_cast<std::size_t>(8 * rank + file)]; };
    if (TileMap* map = chessboard.get()) {
      map->Resize(8, 8);
      for (Tile* t : tiles) {
        Vec3 p = t->transform()->LocalPosition();
        int col = static_cast<int>(std::floor(p.x + 4.0f)), row = static_cast<int>(std::floor(p.y + 4.0f));
        bool dark = (t->NumberOnBoard.x + t->NumberOnBoard.y) % 2 == 0;  // a1 is dark
        map->SetTile(col, row, WhiteSquare(), dark ? kDarkSquare : kLightSquare);
      }
    }
    if (OrientationVisibilityScript* marks = homeRanks.get()) {
      // Ranks run across the screen when the board was laid out side by side.
      bool sideBySide = std::fabs(at(1, 0)->transform()->LocalPosition().x - at(0, 0)->transform()->LocalPosition().x) > 0.5f;
      marks->_visibileForThisOrientation = sideBySide ? kOrientationJRPG : kOrientationClassic;
      marks->SetVisibilitY(PlayerOptions::BoardOrientation());
    }
    Transform* parent = labels.get();
    if (!parent) return;
    auto put = [&](const std::string& text, Vec3 square, Vec3 away) {
      float length = std::hypot(away.x, away.y);
      if (length <= 0) return;
      Vec3 p = square + away * (0.72f / length);
      GameObject* go = GameObject::Create("Label " + text, parent);
      go->transform()->SetLocalPosition({p.x, p.y, 0});
      go->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
        s.SetSprite(LabelSprite(text));
        s.SetColor({0.95f, 0.86f, 0.62f, 0.95f});
        s.SetSortingLayerName("Board");
        s.SetSortingOrder(5);
      });
    };
    // Files beside the first rank, ranks beside file a, each on the outer side.
    for (int file = 0; file < 8; ++file) {
      Vec3 p0 = at(0, file)->transform()->LocalPosition(), p1 = at(1, file)->transform()->LocalPosition();
      put(std::string(1, static_cast<char>('a' + file)), p0, p0 - p1);
    }
    for (int rank = 0; rank < 8; ++rank) {
      Vec3 p0 = at(rank, 0)->transform()->LocalPosition(), p1 = at(rank, 1)->transform()->LocalPosition();
      put(std::string(1, static_cast<char>('1' + rank)), p0, p0 - p1);
    }
  });
}

Template PlayBoardTemplate() {
  return Template("Board", [](GameObject& root) {
    Plate(root, "Frame", 8.9f, {0.19f, 0.12f, 0.07f, 1}, 0);
    Plate(root, "Trim", 8.16f, {0.62f, 0.47f, 0.22f, 1}, 1);
    Plate(root, "Backing", 8.0f, {0.6f, 0.5f, 0.36f, 1}, 2);
    GameObject* mapObject = GameObject::Create("Chessboard", root.transform());
    mapObject->transform()->SetLocalPosition({-4, -4, 0});
    auto* map = mapObject->AddComponent<TileMap>([](TileMap& t) {
      t.Resize(8, 8);
      t.SetSortingLayerName("Board");
      t.SetSortingOrder(3);
      t.SetColor({1, 1, 1, std::clamp(PlayerOptions::BoardAlpha(), 0.0f, 1.0f)});
    });
    // The transparency slider reaches the board of a running match at once.
    mapObject->AddComponent<ChessboardAlphaHandler>();
    GameObject* labelHolder = GameObject::Create("Square names", root.transform());
    HelpShadeLayer(root);
    OrientationVisibilityScript* homeRanks = HomeRankMarks(root);
    root.AddComponent<Board>([](Board& b) { b._tilePrefab = TileTemplate(); });
    root.AddComponent<BoardDecor>([&](BoardDecor& d) {
      d.chessboard = map;
      d.labels = labelHolder->transform();
      d.homeRanks = homeRanks;
    });
    root.AddComponent<BoardMarks>([](BoardMarks& m) {
      m.LastMoveSprite = TileOverlays::Get().lastMove;
      m.LastMoveColor = Color::White();
      m.CheckSprite = TileOverlays::Get().check;
      m.CheckColor = Color::White();
    });
  });
}

}  // namespace rb
