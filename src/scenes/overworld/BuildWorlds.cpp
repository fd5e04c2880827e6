/*
 * Builds the landscape worlds: the ground picture, the maps with flag, lock, village and puzzle
 * grid, the wandering figures and the veil of a locked world. BuildWorld runs the parts in order
 * and collects the maps, which the figures need for the grids' backdrops and the OverworldManager
 * takes as its levels. Within a map, the grid's selection manager is the shared piece: the flag's
 * selector and the solved count both refer to it. Drawing order rests on sorting layers and order
 * numbers spread over these functions, so a change to one has to be weighed against the others.
 */
#include <fmt/format.h>

#include <algorithm>

#include "common/SmallBehaviours.h"
#include "overworld/IngameActivation.h"
#include "overworld/Biom.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/MapFocusReactions.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleSelectButton.h"
#include "overworld/PuzzleSelectionManager.h"
#include "overworld/Wandering.h"
#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/overworld/OverworldSceneContent.h"
#include "scenes/overworld/LockedWorldVeil.h"
#include "scenes/overworld/WorldAnchoredLabel.h"
#include "scenes/overworld/FigureMakesWayForGrids.h"
#include "scenes/overworld/FlagSolvedCount.h"
#include "settings/display/CameraOrthoScaler.h"

namespace rb::overworld_scene {
namespace {

// A focused map's grid is interface: drawn over everything of the landscape (figures, people
// and their markers), whatever order those take.
constexpr const char* kGridLayer = "Foreground";

// The sprite may be null: the flag and the puzzle buttons start without a picture and hand their
// choices to a component, and a figure with no frames has none either.
SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<Sprite> sprite, const char* layer, int order) {
  return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(std::move(sprite));
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
  });
}

// The position is local, so a scaled parent also scales its children's offsets. Depth keeps scale
// 1.
GameObject* Child(Transform* parent, const std::string& name, Vec3 local, float scale = 1) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalScale({scale, scale, 1});
  return go;
}

// A puzzle button: a laurel (silver open, gold solved) or a lock, pressed through its collider.
Template PuzzleButtonTemplate(Puzzle* own = nullptr) {
  // The record is captured by value because the function may run after this call has returned.
  return Template("Puzzle button", [own](GameObject& go) {
    ArtLibrary& art = ArtLibrary::Get();
    go.transform()->SetLocalScale({2.2f, 2.2f, 1});
    AddSprite(&go, nullptr, kGridLayer, 40);
    go.AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({1.0f, 1.0f}); });
    go.AddComponent<PuzzleSelectButton>([&](PuzzleSelectButton& b) {
      b.UnlockedSprite = art.LoadSprite("core/images/misc/laurel-silver.png");
      b.SolvedSprite = art.LoadSprite("core/images/misc/laurel.png");
      b.LockedSprite = art.LoadSprite("../images/icons/action/lock_ornate_30.png", 40.0f);
      // A button with its own record is the map's match: it is open from the start and shows the
      // same battle picture before and after it is won.
      if (own) {
        b.Puzzle = own;
        b.IsUnlocked = true;
        b.UnlockedSprite = b.SolvedSprite = art.LoadSprite("core/images/misc/new-battle.png", 24.0f);
      }
    });
  });
}

// Focused only: hidden in the overview, and during a match on this map.
PuzzleSelectionManager* BuildGrid(Transform* map, const WorldContent& world, std::size_t index) {
  // Two nested objects carry one condition each, the outer for the overview and the inner for a
  // running match. The grid shows only when both are active, and neither handler has to know of
  // the other.
  GameObject* focus = Child(map, "Grid", {kGridOffset.x, kGridOffset.y, 0});
  focus->AddComponent<OverworldActivationHandler>([](OverworldActivationHandler& h) { h.ShouldBeActiveOverworld = false; });
  GameObject* outsideMatch = Child(focus->transform(), "Grid outside a match", {0, 0, 0});
  outsideMatch->AddComponent<IngameActivationHandler>([](IngameActivationHandler& h) { h.ShouldBeActiveIngame = false; });
  // A dark backdrop keeps the buttons readable on any landscape.
  GameObject* backdrop = Child(outsideMatch->transform(), "Grid backdrop", {0, 0, 0});
  auto shade = Texture::Solid(4, 4, {0.04f, 0.03f, 0.02f, 0.55f}, "grid backdrop");
  // Four pixels at 4 / (10 * kGridScale) pixels per unit make a square 10 * kGridScale units wide,
  // so the backdrop grows with the grid although its own scale stays 1.
  AddSprite(backdrop, Sprite::FromTexture(shade, 4.0f / (10 * kGridScale)), kGridLayer, 35);
  GameObject* grid = Child(outsideMatch->transform(), "Puzzles", {0, 0, 0}, kGridScale);
  return grid->AddComponent<PuzzleSelectionManager>([&](PuzzleSelectionManager& s) {
    s._buttonPrefab = PuzzleButtonTemplate();
    // MapMatches and MapPuzzles run parallel to Maps and are indexed unchecked, so each needs an
    // entry for this map. A null match would give an ordinary puzzle button.
    s._skirmishSelectButton = PuzzleButtonTemplate(world.MapMatches[index]);
    for (Puzzle* p : world.MapPuzzles[index]) s.Puzzles.push_back(p);
  });
}

// Labels hang under scene.labels and not under the map, so a WorldAnchoredLabel ties each one to
// the transform it belongs to. They ignore raycasts, which leaves clicks to what lies beneath.
Text* MapLabel(Built& scene, const std::string& name, Transform* follow, Vec2 offset, float size) {
  Text* text = ui::MakeText(scene.labels, name, "", size, {160, 30}, {0, 0});
  text->font = "ui.bold";
  text->color = ui::kParchment;
  text->raycastTarget = false;
  text->gameObject()->AddComponent<WorldAnchoredLabel>([&](WorldAnchoredLabel& l) {
    l.target = follow;
    l.offset = offset;
  });
  return text;
}

// Builds one map from entry index of the world's lists. The grid is made before the flag, because
// the flag's selector and the solved count need its selection manager.
Map* BuildMap(Built& scene, Transform* world, const WorldContent& content, std::size_t index,
              const OverworldSceneContent& look) {
  const MapContent& m = content.Maps[index];
  ArtLibrary& art = ArtLibrary::Get();
  GameObject* go = Child(world, "Map " + m.Name, {m.Position.x, m.Position.y, 0});
  auto* map = go->AddComponent<Map>([&](Map& x) {
    x.Identifier = m.Identifier;
    x.Name = m.Name;
    x.PointsToUnlock = m.PointsToUnlock;
  });
  // Shifted sideways by part of the grid's offset, so the close-up takes in the grid as well as
  // the map's own place.
  GameObject* cam = Child(go->transform(), "Close-up camera", {kGridOffset.x / 2.6f, 0.4f, 0});
  map->LevelCam = cam->AddComponent<VirtualCamera>([](VirtualCamera& v) {
    v.SetPriority(Map::kOverviewPriority);
    v.SetOrthographicSize(kCloseUpSize / k16To9Scale);
  });
  cam->AddComponent<CameraOrthoScaler>();
  // The village and the name give way to the board when the map is focused.
  Transform* namePlace = go->transform();
  // A biome without a village picture leaves this null: the name label then follows the map
  // itself, and no second click target is made below.
  GameObject* v = nullptr;
  if (auto village = look.Villages.find(content.Biom); village != look.Villages.end()) {
    v = Child(go->transform(), "Village", {-0.6f, -0.2f, 0}, 2.2f);
    AddSprite(v, art.LoadSprite(village->second), "Default", 1);
    v->AddComponent<OverworldActivationHandler>();
    namePlace = v->transform();
  }
  PuzzleSelectionManager* grid = BuildGrid(go->transform(), content, index);
  GameObject* flag = Child(go->transform(), "Flag", {0.6f, 0.9f, 0}, 3.0f);
  AddSprite(flag, nullptr, "Default", 20);
  flag->AddComponent<BoxCollider2D>([](BoxCollider2D& c) {
    c.SetSize({0.9f, 1.0f});
    c.SetOffset({-0.22f, 0.4f});  // over the cloth, which hangs left of the pole
  });
  flag->AddComponent<LevelSelector>([&](LevelSelector& l) {
    l._puzzleSelectionManager = grid;
    // One picture for each possible number of solved puzzles, none included: a map with 5 puzzles
    // gets 6.
    l._levelSelectSprites = FlagPictures(static_cast<int>(m.Puzzles.size()));
    l._skirmishSprite = art.LoadSprite("core/images/misc/new-battle.png", 24.0f);
  });
  map->LevelSelector = flag;
  // Players click the village as often as the flag: it opens the map the same way (once the map is open).
  if (v) {
    v->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({0.8f, 0.8f}); });
    auto* click = v->AddComponent<MouseIneractionScript>();
    Ref<LevelSelector> selector = flag->GetComponent<LevelSelector>();
    // The handler keeps a Ref and tests it before use. It also does nothing while the flag is
    // inactive, so the village cannot open a map whose flag is hidden.
    click->MouseClickevent.Add(click, [selector] {
      if (selector && selector->gameObject()->ActiveInHierarchy()) selector->OnPointerClick();
    });
  }
  GameObject* lock = Child(go->transform(), "Lock", {0, 0.6f, 0}, 1.6f);
  AddSprite(lock, art.LoadSprite("../images/icons/action/lock_ornate_30.png", 30.0f), "Default", 22);
  map->UnlockCountObject = lock;
  GameObject* cover = Child(go->transform(), "Cover", {0, 0, 0}, 3.2f);
  // Order 21 lies between the flag's 20 and the lock's 22, so the shadow darkens village and flag
  // but leaves the lock bright.
  AddSprite(cover, art.LoadSprite("../images/misc/ellipse-bottom.png"), "Default", 21)->SetColor({0, 0, 0, 0.55f});
  map->CoverLight = cover;
  map->UnlockCountText = MapLabel(scene, m.Name + " needs", lock->transform(), {0, -34}, 18);
  Text* count = MapLabel(scene, m.Name + " solved", flag->transform(), {34, 20}, 17);
  count->gameObject()->AddComponent<FlagSolvedCount>([&](FlagSolvedCount& f) {
    f.selection = grid;
    f.text = count;
  });
  Text* name = MapLabel(scene, m.Name + " name", namePlace, {14, -54}, 15);
  name->text = m.Name;
  return map;
}

// The grids' backdrops of the world's maps: where its figures make way.
std::vector<Ref<SpriteRenderer>> GridBackdrops(const std::vector<Ref<Map>>& maps) {
  // The path repeats the object names given in BuildGrid. After a rename there, the lookup would
  // find nothing and the map would be left out without an error.
  std::vector<Ref<SpriteRenderer>> out;
  for (const Ref<Map>& map : maps)
    if (Transform* backdrop = map ? map->transform()->Find("Grid/Grid outside a match/Grid backdrop") : nullptr)
      out.push_back(backdrop->GetComponent<SpriteRenderer>());
  return out;
}

void BuildFigures(Transform* world, const std::vector<WanderingFigureContent>& figures,
                  const std::vector<Ref<SpriteRenderer>>& grids) {
  int i = 0;
  for (const WanderingFigureContent& f : figures) {
    // The counter goes up here, so figures count from 1, and the same number serves below for the
    // name, the material and the starting state.
    GameObject* posts = Child(world, fmt::format("Walking area {}", ++i), {0, 0, 0});
    std::vector<Ref<Transform>> corners;
    // The corners run round the rectangle: an area from (0, 0) to (4, 2) gives (0, 0), (4, 0), (4,
    // 2), (0, 2), and the figure starts in the middle at (2, 1).
    for (Vec2 p : {f.AreaMin, Vec2{f.AreaMax.x, f.AreaMin.y}, f.AreaMax, Vec2{f.AreaMin.x, f.AreaMax.y}})
      corners.push_back(Child(posts->transform(), "Post", {p.x, p.y, 0})->transform());
    Vec2 start = (f.AreaMin + f.AreaMax) * 0.5f;
    GameObject* figure = Child(world, fmt::format("Wanderer {}", i), {start.x, start.y, 0});
    // The picture and its animator sit on a child, raised a little, while the movement components
    // act on the figure itself.
    GameObject* body = Child(figure->transform(), "Body", {0, 0.3f, 0}, 2.4f);
    auto frames = ArtLibrary::Get().LoadFrames(f.Frames);
    SpriteRenderer* look = AddSprite(body, frames.empty() ? nullptr : frames.front(), "Default", 30);
    if (f.Colours) look->SetMaterial(Material::TeamColour(fmt::format("Wanderer {}", i), f.Colours->first, f.Colours->second));
    figure->AddComponent<FigureMakesWayForGrids>([&](FigureMakesWayForGrids& w) {
      w.body = look;
      w.grids = grids;
    });
    body->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Overworld.Figure")); });
    figure->AddComponent<MoveableObject>([&](MoveableObject& m) { m.MoveSpeed = f.Speed; });
    figure->AddComponent<MoveRandomInSquare>([&](MoveRandomInSquare& w) {
      w.BorderPosts = corners;
      w.WaitTimeMin = f.PauseMin;
      w.WaitTimeMax = f.PauseMax;
      // Figures 1, 3, 5 start out walking and the even ones do not, so neighbours in the list
      // don't all set off together.
      w.StartWithWalking = i % 2 == 1;
    });
  }
}

// A veil with a collider over the whole landscape: nothing of a locked world can be pressed.
void BuildVeil(GameObject* world) {
  GameObject* veil = Child(world->transform(), "Locked veil", {0, 0, 0});
  auto tex = Texture::Solid(4, 4, {0.02f, 0.02f, 0.05f, 0.6f}, "veil");
  // Four pixels at 4 / kLandscapeWidth pixels per unit span the landscape's full width; the scale
  // below then cuts the height to three quarters. Order 100 puts the veil above flags, locks and
  // figures, which stay at 30 or less on this layer.
  AddSprite(veil, Sprite::FromTexture(tex, 4.0f / kLandscapeWidth), "Default", 100);
  veil->transform()->SetLocalScale({1, 0.75f, 1});
  veil->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({kLandscapeWidth, kLandscapeWidth}); });
  world->AddComponent<LockedWorldVeil>([&](LockedWorldVeil& v) { v.veil = veil; });
}

}  // namespace

std::vector<std::shared_ptr<Sprite>> FlagPictures(int puzzles) {
  auto base = ArtLibrary::Get().LoadSprite("core/images/flags/flag-1.png");
  std::vector<std::shared_ptr<Sprite>> pictures;
  // The loop includes both ends, so the index into the result is the number solved. A count of
  // zero or less still yields one picture.
  for (int solved = 0; solved <= std::max(puzzles, 0); ++solved) {
    float t = puzzles > 0 ? static_cast<float>(solved) / puzzles : 1.0f;
    // With 1 of 4 solved, t is 0.25 and the cloth becomes about (0.65, 0.335, 0.185).
    Color cloth{0.55f + 0.4f * t, 0.18f + 0.62f * t, 0.16f + 0.1f * t, 1};  // dull red to gold
    auto texture = base->texture->Derived(0xF1A9000u + static_cast<std::uint64_t>(solved * 1000 / std::max(puzzles, 1)),
                                          [&](Texture& tx) {
      std::uint8_t* px = tx.MutablePixels();
      for (int i = 0; i < tx.Width() * tx.Height(); ++i) {
        std::uint8_t* p = px + i * 4;
        // Pixels that are transparent, or not purely green, keep their colour, so the rest of the
        // flag stays as drawn.
        if (p[3] == 0 || p[0] != 0 || p[2] != 0 || p[1] == 0) continue;  // the cloth is pure green
        // The green value doubles as the brightness and must be read before p[1] is overwritten.
        // At green 128 and a cloth red of 0.65, the new red is 83.
        float shade = p[1] / 255.0f;
        p[0] = static_cast<std::uint8_t>(cloth.r * shade * 255);
        p[1] = static_cast<std::uint8_t>(cloth.g * shade * 255);
        p[2] = static_cast<std::uint8_t>(cloth.b * shade * 255);
      }
      tx.MarkChanged();
    });
    pictures.push_back(Sprite::FromRegion(texture, base->region, base->pixelsPerUnit, {0.72f, 0.1f}));
  }
  return pictures;
}

OverworldManager* BuildWorld(Built& scene, const WorldContent& content, const OverworldSceneContent& look) {
  ArtLibrary& art = ArtLibrary::Get();
  GameObject* go = GameObject::Create("World " + content.OverworldName, scene.root->transform());
  auto landscapeTexture = art.LoadTexture(content.BiomAsset->Landscape);
  // Derived from the picture's own width, so a landscape of any resolution spans kLandscapeWidth
  // units: twice the pixels give twice the pixels per unit.
  float ppu = static_cast<float>(landscapeTexture->Width()) / kLandscapeWidth;
  GameObject* landscape = Child(go->transform(), "Landscape", {0, 0, 0});
  AddSprite(landscape, art.LoadSprite(content.BiomAsset->Landscape, ppu), "Background", 0);
  std::vector<Ref<Map>> maps;
  for (std::size_t i = 0; i < content.Maps.size(); ++i) maps.push_back(BuildMap(scene, go->transform(), content, i, look));
  // Figures come after the maps because they need the finished grids' backdrops. A biome with no
  // entry gets no figures.
  if (auto figures = look.Figures.find(content.Biom); figures != look.Figures.end())
    BuildFigures(go->transform(), figures->second, GridBackdrops(maps));
  BuildCharacters(scene, go->transform(), content);
  BuildVeil(go);
  // Added once all maps exist, since it takes the complete list as its levels.
  return go->AddComponent<OverworldManager>([&](OverworldManager& w) {
    w.OverworldName = content.OverworldName;
    w.UnlockCount = content.UnlockCount;
    w._biom = content.BiomAsset;
    w._levelCollection = maps;
  });
}

}  // namespace rb::overworld_scene
