// The main menu's background match: a map template for every map of the overworld's worlds
// (the biome's landscape with the map's spot under the board), the match controller with two
// engine players, and the team and position from the content.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "characters/TeamContent.h"
#include "engine/StockFishAIController.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "overworld/Map.h"
#include "overworld/WorldContent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/mainmenu/BackgroundGameLoader.h"
#include "scenes/play/PlayBoard.h"

namespace rb {
namespace {

constexpr float kLandscapeWidth = 44.0f;  // as the overworld draws its landscapes
constexpr float kScreenHalfHeight = 5.0f;  // the menu camera's size
constexpr float kScreenHalfWidth = kScreenHalfHeight * 16 / 9;

struct BackgroundLook {
  float brightness = 1;
  float scale = 1;  // of the landscape, against the overworld's
  Vec3 boardPosition;
};

// The loader is placed at (-4, -3); the landscape is shifted so the map's spot lies under the
// board in the middle of the screen.
Template MapTemplate(const WorldContent& world, const MapContent& m, const BackgroundLook& look) {
  return Template("Map " + m.Name, [&world, m, look](GameObject& go) {
    go.AddComponent<Map>([&](Map& x) {
      x.Identifier = m.Identifier;
      x.Name = m.Name;
      x.IsUnlocked = true;
    });
    go.AddComponent<MapTeams>([&](MapTeams& t) {
      t.player1 = teams::FindTeam(world.TeamP1);  // read when the menu was built (FillBiomes)
      t.player2 = teams::FindTeam(world.TeamP2);
    });
    ArtLibrary& art = ArtLibrary::Get();
    auto texture = art.LoadTexture(world.BiomAsset->Landscape);
    float ppu = static_cast<float>(texture->Width()) / kLandscapeWidth;
    GameObject* landscape = GameObject::Create("Landscape", go.transform());
    // The map's spot under the board, as far as the landscape still covers a 16:9 screen.
    const float halfW = kLandscapeWidth * look.scale / 2;
    const float halfH = halfW * static_cast<float>(texture->Height()) / static_cast<float>(texture->Width());
    auto keepCovering = [](float centre, float half, float screenHalf) {
      float room = std::max(0.0f, half - screenHalf);
      return std::clamp(centre, -room, room);
    };
    const Vec3 board = look.boardPosition;
    const float cx = keepCovering(board.x - m.Position.x * look.scale, halfW, kScreenHalfWidth);
    const float cy = keepCovering(board.y - m.Position.y * look.scale, halfH, kScreenHalfHeight);
    landscape->transform()->SetLocalPosition({cx + 4, cy + 3, 0});
    landscape->transform()->SetLocalScale({look.scale, look.scale, 1});
    landscape->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
      r.SetSprite(art.LoadSprite(world.BiomAsset->Landscape, ppu));
      const float b = look.brightness;
      r.SetColor({b, b, b * 1.04f, 1});
      r.SetSortingLayerName("Background");
      r.SetSortingOrder(1);  // over the menu's own landscape
    });
  });
}

// A team's sounds are read and handed to the mixer now: a match does not decode them the
// first time a character of that team attacks, and the menu's memory does not grow with them.
void PrepareSounds(const PieceCollection* team) {
  if (!team) return;
  for (const auto& clip : team->Sounds)
    if (clip) AudioEngine::Prepare(*clip);
}

// Every map of every world, filed under its biome.
void FillBiomes(BiomCollection& bioms, const WorldCollectionContent& worlds, const BackgroundLook& look) {
  // Every landscape and every team (with all its pictures and sounds) is read now, not when a
  // match first stands on it: no pause between matches, and the menu's memory stays as it is
  // from the first match on.
  for (const WorldContent* world : worlds.All()) {
    ArtLibrary::Get().LoadTexture(world->BiomAsset->Landscape);
    PrepareSounds(teams::FindTeam(world->TeamP1));
    PrepareSounds(teams::FindTeam(world->TeamP2));
  }
  bioms = FileMapsUnderBiomes(worlds, [&look](const WorldContent& world, const MapContent& m) {
    return MapTemplate(world, m, look);
  });
}

// The record of every background match; it outlives the scene, as the options point at it.
Puzzle* BackgroundRecord(const std::string& fen) {
  static std::unique_ptr<Puzzle> record = [] {
    auto r = std::make_unique<Puzzle>();
    r->Identifier = "BackgroundMatch";
    r->IsPuzzle = false;
    return r;
  }();
  record->FEN = fen;
  return record.get();
}

}  // namespace

BackgroundGameLoader* BuildBackgroundMatch(GameObject& root, const nlohmann::json& content) {
  const nlohmann::json& c = content.at("backgroundMatch");
  const WorldCollectionContent& worlds = WorldCollectionContent::Load(c.at("worlds").get<std::string>());
  const std::string teamName = c.at("team").get<std::string>();
  PieceCollection* team = teams::FindTeam(teamName);
  if (!team) throw std::runtime_error("mainmenu.json: the background match's team \"" + teamName + "\" does not exist");
  PrepareSounds(team);
  BackgroundLook look;
  look.brightness = 1.0f - c.value("dim", 0.0f);
  look.scale = c.value("landscapeScale", 1.0f);
  const std::vector<float> at = c.value("board", std::vector<float>{0, 0, 1});
  if (at.size() != 3) throw std::runtime_error("mainmenu.json: \"board\" of the background match is [x, y, scale]");
  look.boardPosition = {at[0], at[1], 0};
  GameObject* go = GameObject::Create("Background match", root.transform());
  return go->AddComponent<BackgroundGameLoader>([&](BackgroundGameLoader& l) {
    FillBiomes(l.bioms, worlds, look);
    l.boardPosition = look.boardPosition;
    l.boardScale = at[2];
    l._pieces = team;
    l.record = BackgroundRecord(c.at("fen").get<std::string>());
    l._boardPrefab = PlayBoardTemplate();
    l._managerPrefab = Template("Background GameManager", [](GameObject& m) {
      m.AddComponent<GameManager>([](GameManager& g) {
        g.PlayerPrefab = Template("Player", [](GameObject& p) { p.AddComponent<Player>(); });
        g.AIController = Template("Computer", [](GameObject& p) { p.AddComponent<StockFishAIController>(); });
      });
    });
  });
}

}  // namespace rb
