/*
 * Builds what surrounds the squares of the test board: the camera, the landscape, the frame and
 * the labels, all below the scene's root. The sprites all lie at z = 0, so their sorting layer and
 * order decide what covers what. The camera, the panel and the landscape are handed to
 * BoardFraming, which fits the view again each frame, and the camera is returned for the game to
 * use.
 */
#include <string>

#include "match/ChessGame.h"
#include "match/InitializeChessTile.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/enginetestboard/BoardFraming.h"
#include "scenes/enginetestboard/EngineTestBoardBuilders.h"

namespace rb::enginetestboard {
namespace {

constexpr float kBoardHalf = 1.0f;  // eight squares of 0.25 around the centre

SpriteRenderer* MakeSprite(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec3 at,
                           Color colour, const char* layer, int order) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(at);
  return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(std::move(sprite));
    r.SetColor(colour);
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
  });
}

// a-h under the board and 1-8 beside it, where the squares are drawn.
void MakeLabels(Transform* parent, const BoardLook& look) {
  auto font = ArtLibrary::Get().FontNamed("ui.bold", 40);
  // Makes a line of text 0.11 units high whatever the font's pixel height: a line of 44 pixels
  // gives 400 pixels per unit, and 44 / 400 = 0.11.
  const float pixelsPerUnit = static_cast<float>(font->LineHeight()) / 0.11f;
  for (int i = 0; i < 8; ++i) {
    // Squares are numbered along the ranks, eight to each, so i walks along the first rank and 8 *
    // i up the first file: i = 3 takes square 3 for "d" and square 24 for "4". Using the game's
    // own square centres keeps the labels in line with the squares.
    const Vec3 file = ChessGame::OnScreenPlane(InitializeChessTile::SquareCentre(i));
    const Vec3 rank = ChessGame::OnScreenPlane(InitializeChessTile::SquareCentre(8 * i));
    const std::string letter(1, static_cast<char>('a' + i)), digit(1, static_cast<char>('1' + i));
    MakeSprite(parent, "File " + letter, Sprite::FromTexture(font->Render(letter, 0, TextAlign::Center), pixelsPerUnit),
               {file.x, -kBoardHalf - 0.085f, 0}, look.labels, "Board", 2);
    MakeSprite(parent, "Rank " + digit, Sprite::FromTexture(font->Render(digit, 0, TextAlign::Center), pixelsPerUnit),
               {-kBoardHalf - 0.075f, rank.y, 0}, look.labels, "Board", 2);
  }
}

}  // namespace

Camera* BuildStage(GameObject& root, const BoardLook& look, RectTransform* panel) {
  GameObject* camObj = GameObject::Create("Main Camera", root.transform());
  auto* camera = camObj->AddComponent<Camera>([&](Camera& c) {
    c.SetOrthographicSize(look.cameraSize);
    c.SetBackgroundColor(look.background);
  });
  SpriteRenderer* backdrop = MakeSprite(root.transform(), "Landscape", ArtLibrary::Get().Sprite(look.backdrop), {0, 0, 0},
                                        look.backdropTint, "Background", 0);
  camObj->AddComponent<BoardFraming>([&](BoardFraming& f) {
    f.camera = camera;
    f.panel = panel;
    f.backdrop = backdrop->transform();
    // The configured size is only the lower limit. In a narrow window BoardFraming raises the half
    // height until the board fits beside the panel.
    f.minimumSize = look.cameraSize;
  });
  // The sprite is 2.22 units wide behind a board of 2. Shifted by 0.015 to the left and down, it
  // shows 0.125 on those two sides, where the labels are, and 0.095 on the others. Order -1 keeps
  // it below the labels, which have order 2 in the same layer.
  auto frameSprite = Sprite::FromTexture(Texture::Solid(8, 8, Color::White(), "board frame"), 8 / 2.22f);
  MakeSprite(root.transform(), "Board frame", frameSprite, {-0.015f, -0.015f, 0}, look.frame, "Board", -1);
  MakeLabels(root.transform(), look);
  return camera;
}

}  // namespace rb::enginetestboard
