// The "Logo" scene: the game's emblem and name for two seconds, then LogoScript opens the world
// played last (or the crossroads on a first start). Content: data/content/logo/logo.json.
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "characters/WalkerSheet.h"
#include "dialogues/LogoScript.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/TeamColor.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/common/SceneContent.h"

namespace rb {
namespace {

nlohmann::json ReadLogoContent() { return ReadSceneContent("logo", "logo.json"); }

// Needs all four numbers, alpha included; at() throws when one is missing.
Color ColorOf(const nlohmann::json& c) { return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>()}; }
Vec2 VecOf(const nlohmann::json& v) { return {v.at(0).get<float>(), v.at(1).get<float>()}; }

// A champion in its side's colours: the art marks sashes and plumes in magenta.
std::shared_ptr<Sprite> Champion(std::shared_ptr<Texture> art, const nlohmann::json& colours) {
  // Recolour works in place, so it gets a copy of the pixels. Changing the loaded texture itself
  // would tint the art for anything else that uses it.
  auto coloured = Texture::FromPixels(art->Width(), art->Height(), art->Pixels(), art->Name() + " (coloured)");
  teamcolor::Recolour(*coloured, ColorOf(colours.at(0)), ColorOf(colours.at(1)));
  return Sprite::FromTexture(coloured);
}

// Lays out an 8 by 8 board around boardCentre with a champion at either side. Everything is
// derived from squareSize and championSize, so changing one of them in the content keeps the parts
// aligned.
void BuildEmblem(Transform* canvas, const nlohmann::json& c) {
  const float square = c.at("squareSize").get<float>();
  const Vec2 centre = VecOf(c.at("boardCentre"));
  const float side = square * 8;
  // Sixteen more than the board in each direction leaves a border of 8 on every side.
  ui::MakeColorRect(canvas, "Board frame", ColorOf(c.at("boardFrame")), {side + 16, side + 16}, centre);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      // The offset of 3.5 centres the eight squares: with a square of 40 their middles run from
      // -140 to 140 around the centre.
      Vec2 at{centre.x + (col - 3.5f) * square, centre.y + (row - 3.5f) * square};
      // An even sum of row and column is dark, so the square at row 0, column 0 is dark and
      // neighbours alternate.
      ui::MakeColorRect(canvas, "Square", ColorOf((row + col) % 2 ? c.at("boardLight") : c.at("boardDark")),
                        {square, square}, at);
    }
  const float size = c.at("championSize").get<float>();
  // Sets the champions' centres a little outside the board, so each picture overlaps it by 0.28 of
  // its size. With a board of 320 and a size of 200, reach is 204 and the inner edge lies 104 from
  // the centre, 56 inside the board's edge at 160.
  const float reach = side / 2 + size * 0.22f;
  auto left = Champion(ArtLibrary::Get().LoadTexture(c.at("left").get<std::string>()), c.at("leftColours"));
  // The right champion goes through MirroredArt, the left one is used as drawn. Each has its own
  // pair of colours.
  auto right = Champion(MirroredArt(c.at("right").get<std::string>()), c.at("rightColours"));
  ui::MakeImage(canvas, "Champion left", left, {size, size}, {centre.x - reach, centre.y})->preserveAspect = true;
  ui::MakeImage(canvas, "Champion right", right, {size, size}, {centre.x + reach, centre.y})->preserveAspect = true;
}

// The title is shown exactly as the content has it, while the tagline's entry is passed through
// Localization first.
void BuildLettering(Transform* canvas, const nlohmann::json& c) {
  Text* title = ui::MakeText(canvas, "Title", c.at("title").get<std::string>(), c.at("titleSize").get<float>(),
                             {1100, 150}, {0, -165});
  title->font = c.at("titleFont").get<std::string>();
  title->color = ui::kGold;
  Text* tagline = ui::MakeText(canvas, "Tagline", Localization::Translate(c.at("tagline").get<std::string>()),
                               c.at("taglineSize").get<float>(), {1100, 50}, {0, -250});
  tagline->color = ui::kParchment;
}

}  // namespace

void BuildLogo() {
  // The manifest is ensured before BuildEmblem asks the library for the champions' textures.
  ArtLibrary::Get().EnsureManifest();
  const nlohmann::json content = ReadLogoContent();
  GameObject* root = GameObject::Create("Logo");
  GameObject* camObj = GameObject::Create("Main Camera", root->transform());
  camObj->AddComponent<Camera>([&](Camera& cam) { cam.SetBackgroundColor(ColorOf(content.at("background"))); });
  root->AddComponent<LogoScript>([&](LogoScript& s) { s._nextScene = content.at("nextScene").get<std::string>(); });

  GameObject* canvas = ui::MakeCanvas("Logo Interface");
  // The same colour as the camera's background, stretched with the canvas, so the 1280 by 720
  // given here is only a starting size. It is made before the emblem and the lettering, which
  // belong in front of it.
  ui::MakeColorRect(canvas->transform(), "Background", ColorOf(content.at("background")), {1280, 720}, {0, 0})
      ->GetComponent<RectTransform>()
      ->Stretch();
  BuildEmblem(canvas->transform(), content);
  BuildLettering(canvas->transform(), content);
}

}  // namespace rb
