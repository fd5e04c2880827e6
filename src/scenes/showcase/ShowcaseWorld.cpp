/*
 * Creates the showcase's world under one root object: cameras, board, characters and lights, each
 * group by its own builder that returns only what the caller needs afterwards. Board, pieces and
 * lights are placed through kBoardOrigin or Square, while the landscape and both camera views have
 * fixed positions. What overlaps what is settled by the sorting layer first and then by an order,
 * which for characters and loops is derived from their y.
 */
#include <string>

#include "platform/anim/Animation.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Light2D.h"
#include "scenes/showcase/FireFlicker.h"
#include "scenes/showcase/ShowcaseBuilders.h"
#include "scenes/showcase/ShowcaseLayout.h"
#include "scenes/showcase/Walker.h"

namespace rb::showcase {

namespace {

// Sets up a clickable-sized piece with its team's material. The sorting order is worked out once
// from the starting y, so a piece that moves has to refresh it, as Walker does. The artwork is
// mirrored when faceLeft is set.
GameObject* MakeCharacter(GameObject* parent, const std::string& name, const std::string& controller, Vec3 at,
                          const MaterialPtr& material, bool faceLeft) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale({1.3f, 1.3f, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName("Characters");
    r.SetSortingOrder(SortOrderFor(at.y));
    r.SetMaterial(material);
    r.SetFlipX(faceLeft);
  });
  go->AddComponent<Animator>([&](Animator& a) { a.SetController(AnimationLibrary::Get().Controller(controller)); });
  go->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({0.8f, 0.9f}); });
  return go;
}

// The lighter sibling of MakeCharacter for scenery: no team material and no collider, and the
// caller picks the layer and scale.
GameObject* MakeLoop(GameObject* parent, const std::string& name, const std::string& controller, Vec3 at,
                     const std::string& layer, float scale = 1) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale({scale, scale, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(SortOrderFor(at.y));
  });
  go->AddComponent<Animator>([&](Animator& a) { a.SetController(AnimationLibrary::Get().Controller(controller)); });
  return go;
}

}  // namespace

ShowcaseCameras BuildCameras(GameObject& root) {
  GameObject* camObj = GameObject::Create("Main Camera", root.transform());
  camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(5.2f);
    c.SetBackgroundColor({0.05f, 0.06f, 0.09f, 1});
  });
  camObj->AddComponent<CameraBrain>([](CameraBrain& b) { b.SetBlendTime(1.2f); });
  ShowcaseCameras cameras;
  GameObject* overview = GameObject::Create("Overview", root.transform());
  overview->transform()->SetPosition({0, 0, 0});
  cameras.overview = overview->AddComponent<VirtualCamera>([](VirtualCamera& v) {
    v.SetPriority(10);
    // Equal to the Main Camera's own size, so the picture doesn't zoom when this view takes over
    // at the start.
    v.SetOrthographicSize(5.2f);
  });
  GameObject* close = GameObject::Create("Close-up", root.transform());
  close->transform()->SetPosition({-3.2f, -0.6f, 0});
  cameras.closeUp = close->AddComponent<VirtualCamera>([](VirtualCamera& v) {
    v.SetPriority(9);
    // Half of the overview's 5.2, so everything appears twice as large.
    v.SetOrthographicSize(2.6f);
  });
  return cameras;
}

TileMap* BuildBoard(GameObject& root) {
  GameObject* landscape = GameObject::Create("Landscape", root.transform());
  landscape->transform()->SetLocalScale({1.4f, 1.4f, 1});
  landscape->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(ArtLibrary::Get().Sprite("landscape.grassland"));
    r.SetSortingLayerName("Background");
  });
  // Four pixels at 4 pixels per unit make a sprite one unit wide, so a scale can be read directly
  // as a size in units.
  auto white = Sprite::FromTexture(Texture::Solid(4, 4, Color::White(), "white"), 4);
  GameObject* frame = GameObject::Create("Board frame", root.transform());
  // The origin is the board's lower left corner, so adding 4 gives the middle of 8 squares. The
  // frame's 8.3 units leave a border of (8.3 - 8) / 2 = 0.15 on each side.
  frame->transform()->SetPosition({kBoardOrigin.x + 4, kBoardOrigin.y + 4, 0});
  frame->transform()->SetLocalScale({8.3f, 8.3f, 1});
  frame->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(white);
    r.SetColor({0.16f, 0.11f, 0.07f, 0.9f});
    r.SetSortingLayerName("Background");
    // Landscape and frame share the Background layer; this order keeps the frame in front.
    r.SetSortingOrder(10);
  });
  GameObject* boardObj = GameObject::Create("Chessboard", root.transform());
  boardObj->transform()->SetPosition({kBoardOrigin.x, kBoardOrigin.y, 0});
  return boardObj->AddComponent<TileMap>([&](TileMap& t) {
    t.Resize(8, 8);
    // The parity of row + col alternates the colours: (0, 0) gives 0 and is dark, (1, 0) gives 1
    // and is light, so the lower left corner is dark as on a real chessboard.
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        t.SetTile(col, row, white, (row + col) % 2 ? Color{0.88f, 0.81f, 0.65f, 1} : Color{0.42f, 0.3f, 0.22f, 1});
    t.SetColor({1, 1, 1, 0.88f});
    t.SetSortingLayerName("Board");
  });
}

ShowcaseCharacters BuildCharacters(GameObject& root) {
  ShowcaseCharacters out;
  out.lightTeam = Material::TeamColour("Light", {0.16f, 0.34f, 0.9f}, {0.7f, 0.82f, 1.0f});
  auto darkTeam = Material::TeamColour("Dark", {0.78f, 0.08f, 0.08f}, {1.0f, 0.62f, 0.45f});
  // A second name for the handle in out, so the caller receives the very material handle that the
  // light pieces are given. The dark material isn't returned.
  const MaterialPtr& lightTeam = out.lightTeam;
  GameObject* pieces = GameObject::Create("Pieces", root.transform());
  auto* aPawn = MakeCharacter(pieces, "Spearman", "Showcase.A.Pawn", Square(2, 4), lightTeam, false);
  auto* bPawn = MakeCharacter(pieces, "Skeleton", "Showcase.B.Pawn", Square(3, 4), darkTeam, true);
  auto* aKing = MakeCharacter(pieces, "Grand Marshal", "Showcase.A.King", Square(1, 2), lightTeam, false);
  auto* bRook = MakeCharacter(pieces, "Revenant", "Showcase.B.Rook", Square(2, 2), darkTeam, true);
  auto* aBishop = MakeCharacter(pieces, "Longbowman", "Showcase.A.Bishop", Square(4, 6), lightTeam, false);
  auto* bBishop = MakeCharacter(pieces, "Skeleton Archer", "Showcase.B.Bishop", Square(5, 6), darkTeam, true);
  auto* walker = MakeCharacter(pieces, "Walking skeleton", "Showcase.B.Pawn", Square(6, 1), darkTeam, true);
  // The piece is created on the same square as w.a, so its first walk to w.b covers the full
  // route.
  walker->AddComponent<Walker>([](Walker& w) {
    w.a = Square(6, 1);
    w.b = Square(3, 0);
  });
  MakeCharacter(pieces, "Spearman guard", "Showcase.A.Pawn", Square(6, 5), lightTeam, true);
  // Read this as four pairs of neighbours, each with one light and one dark piece. The order
  // inside a pair matters: the Revenant stands before the Grand Marshal, and the last pair is the
  // first one turned round. The walker and the guard take no part.
  out.duellists = {aPawn, bPawn, bRook, aKing, aBishop, bBishop, bPawn, aPawn};
  return out;
}

void BuildLights(GameObject& root) {
  GameObject* ambient = GameObject::Create("Ambient light", root.transform());
  ambient->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetColor({0.62f, 0.64f, 0.78f});
    // A dim, bluish base for the whole scene, which leaves room for the brazier and the moon light
    // to stand out.
    l.SetIntensity(0.5f);
  });
  // Stands 0.7 to the left of the board. The light is added to the same object as the sprite, so
  // moving the brazier moves its glow too.
  GameObject* brazier = MakeLoop(&root, "Brazier", "Showcase.Loop", {kBoardOrigin.x - 0.7f, kBoardOrigin.y + 6.4f, 0},
                                 "Characters", 1.3f);
  brazier->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1.0f, 0.72f, 0.42f});
    l.SetIntensity(1.2f);
    l.SetInnerRadius(0.8f);
    l.SetOuterRadius(4.5f);
  });
  brazier->AddComponent<FireFlicker>();
  GameObject* cold = GameObject::Create("Moon light", root.transform());
  cold->transform()->SetPosition({kBoardOrigin.x + 6.5f, kBoardOrigin.y + 1.2f, 0});
  // No kind is set here or on the brazier: both rely on the default kind of Light2D, and the radii
  // bound their reach.
  cold->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({0.55f, 0.68f, 1.0f});
    l.SetIntensity(0.9f);
    l.SetInnerRadius(0.6f);
    l.SetOuterRadius(3.6f);
  });
  MakeLoop(&root, "Banner", "Showcase.Flag", {kBoardOrigin.x + 8.3f, kBoardOrigin.y + 7.3f, 0}, "Characters", 1.3f);
}

}  // namespace rb::showcase
