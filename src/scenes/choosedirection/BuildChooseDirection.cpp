// "ChooseDirectionScene": a small painted crossroads where a new player walks a figure (arrow
// keys, WASD, or a click on a way) to the tutorial or to the worlds.
// Content: data/content/choosedirection/place.json.
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "characters/CharacterAppearance.h"
#include "characters/WalkerAnimation.h"
#include "characters/WalkerSheet.h"
#include "common/PlayerMovement.h"
#include "platform/app/Application.h"
#include "platform/i18n/Localization.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/choosedirection/CrossroadsWalker.h"
#include "scenes/choosedirection/DirectionWay.h"
#include "settings/display/LayerControl.h"
#include "scenes/common/SceneContent.h"

namespace rb {
namespace choosedirection {
namespace {

// One world unit in canvas units, with the camera showing 10 units of the 720 high canvas.
constexpr float kCanvasPerUnit = 72;

// Reads the layout that BuildChooseDirection passes to its helpers. It is parsed once per build,
// so the scenery, the walker and the ways work from the same values.
nlohmann::json ReadPlace() { return ReadSceneContent("choosedirection", "place.json"); }

// Expects an array of at least two numbers. at() and get() throw on a missing entry or a wrong
// type, so a malformed place.json stops the build instead of putting something at 0, 0.
Vec2 VecOf(const nlohmann::json& v) { return {v.at(0).get<float>(), v.at(1).get<float>()}; }
Color ColorOf(const nlohmann::json& c) {
  return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>()};
}
// The scenery stands in the walker's depth order (LayerControl's): lower on the screen is nearer.
int OrderFor(float y) { return LayerControl::OrderFor(y); }

// Makes one sprite object under the parent, scaled alike in x and y. Its sorting order comes from
// at.y, so it takes its place among the other pictures of its layer; a caller that wants a fixed
// order must set it afterwards, as the backdrop does.
SpriteRenderer* MakePicture(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 at,
                            float scale, const std::string& layer) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition({at.x, at.y, 0});
  go->transform()->SetLocalScale({scale, scale, 1});
  return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(std::move(sprite));
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(OrderFor(at.y));
  });
}

// Lays the scene from back to front: the painting, two strips of road over it in the Background
// layer, then the props in the Characters layer, where they sort against the walker by height.
void BuildPlace(Transform* root, const nlohmann::json& place) {
  GameObject* camObj = GameObject::Create("Main Camera", root);
  camObj->AddComponent<Camera>([](Camera& c) {
    // Half the visible height, so 10 units fill the 720 high canvas: 720 / 10 = 72, which is
    // kCanvasPerUnit. Changing one without the other moves the labels off their signs.
    c.SetOrthographicSize(5);
    c.SetBackgroundColor({0.1f, 0.12f, 0.08f, 1});
  });
  const auto& b = place.at("backdrop");
  auto backdrop = ArtLibrary::Get().LoadSprite(b.at("art").get<std::string>(), b.at("pixelsPerUnit").get<float>());
  SpriteRenderer* painting = MakePicture(root, "Backdrop", backdrop, {0, 0}, b.at("scale").get<float>(), "Background");
  painting->SetColor(ColorOf(b.at("tint")));
  // Replaces the order MakePicture derived from y = 0. It must stay below the strips' 10, because
  // they share the Background layer.
  painting->SetSortingOrder(0);  // the road lies on it
  const auto& road = place.at("road");
  // Four pixels at four pixels per unit make a sprite one unit square, so a strip's local scale is
  // also its size in world units. White lets the tint show the road colour unchanged.
  auto dirt = Sprite::FromTexture(Texture::Solid(4, 4, Color::White(), "road"), 4);
  const float w = road.at("width").get<float>();
  const Vec2 cross = VecOf(road.at("crossing")), start = VecOf(road.at("start"));
  const float left = road.at("left").get<float>(), right = road.at("right").get<float>();
  auto strip = [&](const char* name, Vec2 centre, Vec2 size) {
    GameObject* go = GameObject::Create(name, root);
    go->transform()->SetPosition({centre.x, centre.y, 0});
    go->transform()->SetLocalScale({size.x, size.y, 1});
    go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
      r.SetSprite(dirt);
      r.SetColor(ColorOf(road.at("colour")));
      r.SetSortingLayerName("Background");
      r.SetSortingOrder(10);
    });
  };
  // The extra w / 2 pushes the strip into the crossing road so that no gap shows. With start.y -4,
  // cross.y 0 and w 1, the centre is -2 and the height 4.5, so it runs from -4.25 to 0.25, while
  // the other road covers -0.5 to 0.5. The start must lie below the crossing.
  strip("Road to the crossing", {cross.x, (start.y + cross.y) / 2}, {w, cross.y - start.y + w / 2});
  strip("Road of the two ways", {(left + right) / 2, cross.y}, {right - left, w});
  for (const auto& prop : place.at("props")) {
    SpriteRenderer* r = MakePicture(root, "Prop", ArtLibrary::Get().LoadSprite(prop.at("art").get<std::string>()),
                                    VecOf(prop.at("at")), prop.at("scale").get<float>(), "Characters");
    // The key is optional, but a prop that has teamColour needs teamHighlight as well, or at()
    // throws.
    if (prop.contains("teamColour"))  // art with magenta markers (the quintain's shield)
      r->SetMaterial(Material::TeamColour("Prop", ColorOf(prop.at("teamColour")), ColorOf(prop.at("teamHighlight"))));
  }
}

// Assembles the figure and returns its CrossroadsWalker, which the ways need both for steering and
// for testing whether it has arrived.
CrossroadsWalker* BuildWalker(Transform* root, const nlohmann::json& place) {
  const auto& w = place.at("walker");
  GameObject* go = GameObject::Create("Walker", root);
  const Vec2 at = VecOf(w.at("start"));
  go->transform()->SetPosition({at.x, at.y, 0});
  const float scale = w.at("scale").get<float>();
  go->transform()->SetLocalScale({scale, scale, 1});
  // The art marks its sashes in magenta; the player's figure wears player 1's blue.
  auto colours = Material::TeamColour("Walker", ColorOf(w.at("teamColour")), ColorOf(w.at("teamHighlight")));
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName("Characters");
    r.SetSortingOrder(OrderFor(at.y));
    r.SetMaterial(colours);
  });
  // Walks behind a sign above it and in front of one below; on the same step it stands in front
  // (it is drawn after the scenery).
  go->AddComponent<LayerControl>();
  // The animation controller is built from the fallback sheet, whichever sheet the figure wears;
  // the sheet named in place.json goes to CharacterAppearance below.
  auto reference = LoadWalkerSprites(CharacterAppearance::SheetPath(CharacterAppearance::kFallbackSheet));
  go->AddComponent<Animator>([&](Animator& a) { a.SetController(MakeWalkerController(reference)); });
  go->AddComponent<Rigidbody2D>();
  // Added before CrossroadsWalker, which keeps this pointer and writes the walking direction into
  // it.
  auto* movement = go->AddComponent<PlayerMovement>([&](PlayerMovement& m) { m.moveSpeed = w.at("moveSpeed").get<float>(); });
  go->AddComponent<CharacterAppearance>([&](CharacterAppearance& c) { c.SpriteSheetName = w.at("sheet").get<std::string>(); });
  return go->AddComponent<CrossroadsWalker>([&](CrossroadsWalker& c) {
    c.movement = movement;
    // These bounds replace the defaults in the header. Min must not exceed max on either axis,
    // since they go to std::clamp, which is undefined for a reversed range.
    c.areaMin = VecOf(w.at("area").at("min"));
    c.areaMax = VecOf(w.at("area").at("max"));
  });
}

void BuildWays(Transform* root, Transform* canvas, const nlohmann::json& place, CrossroadsWalker* walker) {
  for (const auto& way : place.at("ways")) {
    const Vec2 at = VecOf(way.at("at"));
    SpriteRenderer* picture = MakePicture(root, "Way: " + way.at("name").get<std::string>(),
                                          ArtLibrary::Get().LoadSprite(way.at("art").get<std::string>()), at,
                                          way.at("scale").get<float>(), "Characters");
    GameObject* go = picture->gameObject();
    const float scale = way.at("scale").get<float>();
    // The object is scaled, so the zone is divided by that scale to keep its size in world units:
    // a 2 by 1 zone on a sign at scale 0.5 becomes 4 by 2 locally. A scale of 0 would leave no
    // usable zone.
    auto* zone = go->AddComponent<BoxCollider2D>([&](BoxCollider2D& c) { c.SetSize(VecOf(way.at("zone")) * (1 / scale)); });
    go->AddComponent<DirectionWay>([&](DirectionWay& d) {
      // Order matters here: DirectionWay opens the first of these scenes that the build has.
      d.scenes = way.at("scenes").get<std::vector<std::string>>();
      d.intoTheTutorial = way.value("intoTheTutorial", false);
      d.walker = walker;
      d.zone = zone;
    });
    // Converts the sign's world position to canvas units and sets the label 1.9 units above it. A
    // sign at {-4, 1} gets its label at {-288, 208.8}.
    Text* label = ui::MakeText(canvas, "Label", Localization::Translate(way.at("label").get<std::string>()), 24,
                               {330, 70}, {at.x * kCanvasPerUnit, (at.y + 1.9f) * kCanvasPerUnit});
    label->font = "ui.bold";
    label->color = ui::kGold;
  }
}

}  // namespace
}  // namespace choosedirection

// Builds in dependency order: the art manifest before any sprite is loaded, and the walker before
// the ways that point to it. The parsed layout is a local, so components must copy what they keep
// from it.
void BuildChooseDirection() {
  using namespace choosedirection;
  ArtLibrary::Get().EnsureManifest();
  const nlohmann::json place = ReadPlace();
  GameObject* root = GameObject::Create("Crossroads");
  BuildPlace(root->transform(), place);
  CrossroadsWalker* walker = BuildWalker(root->transform(), place);
  GameObject* canvas = ui::MakeCanvas("Crossroads Interface");
  BuildWays(root->transform(), canvas->transform(), place, walker);
  Text* hint = ui::MakeText(canvas->transform(), "Hint", Localization::Translate(place.at("hint").get<std::string>()), 22,
                            {1100, 40}, {0, 24}, TextAnchor::MiddleCenter, {0.5f, 0});
  hint->color = ui::kParchment;
}

}  // namespace rb
