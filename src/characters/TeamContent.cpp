#include "characters/TeamContent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "audio/PieceSoundManager.h"
#include "characters/ChessPiece.h"
#include "characters/Effects.h"
#include "characters/Pieces.h"
#include "characters/PawnKingRook.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ArtLibrary.h"
#include "positions/catalogue/Puzzle.h"

namespace rb {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Where in a team entry we are, for error messages.
struct Where {
  const AssetSource& source;
  std::string part;
  Where Into(const std::string& child) const { return {source, part.empty() ? child : part + ", " + child}; }
  [[noreturn]] void Fail(std::string_view message) const {
    source.Error(part.empty() ? std::string(message) : fmt::format("{}: {}", part, message));
  }
};

const json& Required(const json& object, const char* field, const Where& at) {
  if (!object.is_object() || !object.contains(field)) at.Fail(fmt::format("the field \"{}\" is missing", field));
  return object[field];
}

std::string Text(const json& object, const char* field, const Where& at) {
  const json& v = Required(object, field, at);
  if (!v.is_string() || v.get<std::string>().empty()) at.Fail(fmt::format("\"{}\" must be a non-empty text", field));
  return v.get<std::string>();
}

float Number(const json& object, const char* field, float fallback, const Where& at) {
  if (!object.contains(field)) return fallback;
  if (!object[field].is_number()) at.Fail(fmt::format("\"{}\" must be a number", field));
  return object[field].get<float>();
}

Vec2 Pair(const json& object, const char* field, Vec2 fallback, const Where& at) {
  if (!object.contains(field)) return fallback;
  const json& v = object[field];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    at.Fail(fmt::format("\"{}\" must be two numbers", field));
  return {v[0].get<float>(), v[1].get<float>()};
}

Color ColorOf(const json& v, const Where& at) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) at.Fail("a colour is three or four numbers from 0 to 1");
  float c[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1)
      at.Fail("a colour is three or four numbers from 0 to 1");
    c[i] = v[i].get<float>();
  }
  return {c[0], c[1], c[2], c[3]};
}

MaterialPtr MaterialOf(const json& entry, const char* field, const std::string& team, const Where& at) {
  Where here = at.Into(field);
  const json& m = Required(entry, field, at);
  Color main = ColorOf(Required(m, "main", here), here.Into("main"));
  Color highlight = ColorOf(Required(m, "highlight", here), here.Into("highlight"));
  return Material::TeamColour(team + " " + field, main, highlight);
}

}  // namespace

// The team art names, read once per content folder (after the game's own manifest).
void teams::EnsureArt() {
  static std::set<fs::path> loaded;
  ArtLibrary& art = ArtLibrary::Get();
  art.EnsureManifest();
  fs::path manifest = Resources::ContentRoot() / "teams" / "art" / "manifest.json";
  std::error_code ec;
  if (loaded.count(manifest) || !fs::exists(manifest, ec)) return;
  art.LoadManifest(manifest);
  loaded.insert(manifest);
}

namespace {

// A frames value names art: a manifest name, or a path (pattern) inside the art folder.
void CheckArt(const std::string& nameOrPattern, const Where& at) {
  ArtLibrary& art = ArtLibrary::Get();
  if (nameOrPattern.find('/') == std::string::npos) {
    if (!art.HasName(nameOrPattern)) at.Fail(fmt::format("no art is called \"{}\"", nameOrPattern));
    return;
  }
  for (const std::string& path : ExpandBraces(nameOrPattern)) {
    std::error_code ec;
    if (!fs::exists(art.Resolve(path), ec))
      at.Fail(fmt::format("the picture \"{}\" does not exist ({} is where the {} package keeps it)", path,
                          art.Resolve(path).string(), ArtLibrary::PackageFor(path)));
  }
}

void CheckFrames(const json& frames, const Where& at) {
  auto one = [&](const json& item) {
    if (item.is_string()) CheckArt(item.get<std::string>(), at);
    else if (item.is_object() && item.contains("art") && item["art"].is_string()) CheckArt(item["art"].get<std::string>(), at);
    else at.Fail("a frame is an art name, a picture path or {\"art\": ..., \"time\": ...}");
  };
  if (frames.is_array()) {
    if (frames.empty()) at.Fail("\"frames\" lists no picture");
    for (const json& item : frames) one(item);
  } else {
    one(frames);
  }
}

std::shared_ptr<Sprite> OneSprite(const json& value, const Where& at) {
  if (!value.is_string()) at.Fail("a picture is an art name or a path");
  std::string name = value.get<std::string>();
  CheckArt(name, at);
  ArtLibrary& art = ArtLibrary::Get();
  if (name.find('/') == std::string::npos) return art.Frames(name).front();
  return art.LoadFrames(name).front();
}

// --- clips with their shorthands ---

using TrackId = std::pair<std::string, PropertyTrack::Property>;

struct BodyLayout {
  Vec2 offset{0, 0};
  float scale = 1;
};

PropertyTrack Track(const std::string& path, PropertyTrack::Property property,
                    std::vector<std::pair<float, std::array<float, 4>>> keys) {
  PropertyTrack t;
  t.path = path;
  t.property = property;
  for (auto& [time, value] : keys) t.keys.push_back({time, value});
  return t;
}

std::array<float, 4> Alpha(float a) { return {a, 0, 0, 1}; }
std::array<float, 4> Place(Vec2 p) { return {p.x, p.y, 0, 1}; }

float FramesLength(const AnimationClip& clip) {
  float sum = 0;
  for (const SpriteFrame& f : clip.frames) sum += f.duration;
  return sum;
}

float LastKey(const AnimationClip& clip) {
  float last = 0;
  for (const PropertyTrack& t : clip.tracks)
    if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
  return last;
}

std::shared_ptr<AnimationClip> BuildClip(const std::string& name, const json& desc, bool loopByDefault,
                                         const BodyLayout& body, bool hasSparkle, const Where& at) {
  if (!desc.is_object()) at.Fail("an animation is an object with \"frames\"");
  if (desc.contains("frames")) CheckFrames(desc["frames"], at);
  json plain = json::object();
  for (auto& [key, value] : desc.items())
    if (key != "bob" && key != "fadeOut" && key != "fadeIn" && key != "sparkle") plain[key] = value;
  if (!plain.contains("loop")) plain["loop"] = loopByDefault;
  std::shared_ptr<AnimationClip> clip;
  try {
    clip = AnimationLibrary::ParseClip(name, plain);
  } catch (const ContentError&) {
    throw;
  } catch (const std::exception& e) {
    at.Fail(e.what());
  }

  float length = std::max(FramesLength(*clip), LastKey(*clip));
  if (desc.contains("bob")) {
    const json& b = desc["bob"];
    float height = 0.07f, period = 0.32f;
    if (b.is_object()) {
      height = Number(b, "height", height, at.Into("bob"));
      period = Number(b, "period", period, at.Into("bob"));
    } else if (!b.is_boolean()) {
      at.Fail("\"bob\" is true or {\"height\": ..., \"period\": ...}");
    }
    if (period <= 0) at.Fail("the bob's period must be positive");
    if (!clip->loop) at.Fail("a bob belongs to a looping animation");
    float span = length > 0 ? length : period;
    int cycles = std::max(1, static_cast<int>(std::lround(span / period)));
    float half = span / static_cast<float>(cycles * 2);
    std::vector<std::pair<float, std::array<float, 4>>> keys;
    for (int i = 0; i <= cycles * 2; ++i)
      keys.push_back({half * static_cast<float>(i), Place(body.offset + Vec2{0, i % 2 ? height : 0})});
    clip->tracks.push_back(Track("Body", PropertyTrack::Property::Position, keys));
    length = span;
  }
  float fadeEnd = 0;
  if (desc.contains("fadeOut")) {
    Where here = at.Into("fadeOut");
    const json& f = desc["fadeOut"];
    if (!f.is_object()) here.Fail("\"fadeOut\" is {\"start\": ..., \"length\": ..., \"sink\": ...}");
    float start = Number(f, "start", 0, here), span = Number(f, "length", 0.6f, here), sink = Number(f, "sink", 0, here);
    if (start < 0 || span <= 0) here.Fail("start must not be negative and length must be positive");
    fadeEnd = start + span;
    for (const char* part : {"Body", "Ring"})
      clip->tracks.push_back(Track(part, PropertyTrack::Property::Alpha, {{0, Alpha(1)}, {start, Alpha(1)}, {fadeEnd, Alpha(0)}}));
    if (sink != 0)
      clip->tracks.push_back(Track("Body", PropertyTrack::Property::Position,
                                   {{0, Place(body.offset)}, {start, Place(body.offset)},
                                    {fadeEnd, Place(body.offset - Vec2{0, sink})}}));
  }
  if (desc.contains("fadeIn")) {
    Where here = at.Into("fadeIn");
    const json& f = desc["fadeIn"];
    if (!f.is_object()) here.Fail("\"fadeIn\" is {\"length\": ...}");
    float span = Number(f, "length", 0.4f, here);
    if (span <= 0) here.Fail("length must be positive");
    fadeEnd = std::max(fadeEnd, span);
    for (const char* part : {"Body", "Ring"})
      clip->tracks.push_back(Track(part, PropertyTrack::Property::Alpha, {{0, Alpha(0)}, {span, Alpha(1)}}));
  }
  length = std::max(length, fadeEnd);
  if (desc.value("sparkle", false)) {
    if (!hasSparkle) at.Fail("sparkles need the team's \"sparkle\" animation");
    float span = std::max(length, 0.6f);
    clip->tracks.push_back(Track("Sparkle", PropertyTrack::Property::Alpha,
                                 {{0, Alpha(0)}, {0.1f, Alpha(1)}, {span - 0.25f, Alpha(1)}, {span, Alpha(0)}}));
    length = span;
  }
  if (!clip->loop && !desc.contains("length")) clip->SetLength(std::max(length, LastKey(*clip)));
  return clip;
}

// What a property of a part shows while no animation moves it.
std::array<float, 4> RestValue(const TrackId& id, const BodyLayout& body,
                               const std::vector<std::shared_ptr<AnimationClip>>& clips) {
  using P = PropertyTrack::Property;
  if (id.first == "Body" && id.second == P::Position) return Place(body.offset);
  if (id.first == "Body" && id.second == P::Scale) return {body.scale, body.scale, 1, 1};
  if (id.second == P::Alpha) return Alpha(id.first == "Sparkle" ? 0.0f : 1.0f);
  for (const auto& clip : clips)
    for (const PropertyTrack& t : clip->tracks)
      if (t.path == id.first && t.property == id.second && !t.keys.empty()) return t.keys.front().value;
  return {0, 0, 0, 1};
}

// Every animation holds at rest what any other animation of the same object moves, so a state
// entered in the middle of another never keeps its half-faded or lifted look.
void AddRestTracks(std::vector<std::shared_ptr<AnimationClip>>& clips, const BodyLayout& body) {
  std::vector<TrackId> moved;
  for (const auto& clip : clips)
    for (const PropertyTrack& t : clip->tracks) {
      TrackId id{t.path, t.property};
      if (std::find(moved.begin(), moved.end(), id) == moved.end()) moved.push_back(id);
    }
  for (const TrackId& id : moved) {
    std::array<float, 4> rest = RestValue(id, body, clips);
    for (auto& clip : clips) {
      bool has = std::any_of(clip->tracks.begin(), clip->tracks.end(),
                             [&](const PropertyTrack& t) { return t.path == id.first && t.property == id.second; });
      if (!has) clip->tracks.push_back(Track(id.first, id.second, {{0, rest}}));
    }
  }
}

struct StateKind {
  const char* name;
  bool loop;
};

std::shared_ptr<AnimatorController> CharacterController(const std::string& name,
                                                        const std::vector<std::shared_ptr<AnimationClip>>& clips,
                                                        const std::vector<StateKind>& states) {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = name;
  for (std::size_t i = 0; i < states.size(); ++i) {
    ctl->states.push_back({states[i].name, clips[i], 1.0f});
    if (std::string(states[i].name) != "Idle") ctl->parameters.push_back({states[i].name, ParameterType::Trigger, 0});
  }
  ctl->defaultState = 0;
  auto index = [&](const char* state) { return ctl->StateIndex(state); };
  auto onTrigger = [&](const char* state, bool toSelf) {
    if (index(state) < 0) return;
    AnimatorTransition t;
    t.from = -1;
    t.to = index(state);
    t.conditions.push_back({state, AnimatorCondition::Op::If, 0});
    t.canTransitionToSelf = toSelf;
    ctl->transitions.push_back(t);
  };
  onTrigger("Die", false);
  onTrigger("GetHit", true);
  onTrigger("Attack", true);
  onTrigger("Walk", false);
  onTrigger("TeleportFrom", false);
  onTrigger("TeleportTo", false);
  for (const char* back : {"Attack", "GetHit", "TeleportTo"}) {
    if (index(back) < 0) continue;
    AnimatorTransition t;
    t.from = index(back);
    t.to = index("Idle");
    t.exitTime = 1.0f;
    ctl->transitions.push_back(t);
  }
  return ctl;
}

// A controller of plain states, the first being the default; `next` lists exit-time steps.
std::shared_ptr<AnimatorController> EffectController(const std::string& name,
                                                     std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> states,
                                                     const std::string& trigger, const std::string& triggered,
                                                     std::vector<std::pair<std::string, std::string>> next) {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = name;
  for (auto& [state, clip] : states) ctl->states.push_back({state, clip, 1.0f});
  if (!trigger.empty()) {
    ctl->parameters.push_back({trigger, ParameterType::Trigger, 0});
    AnimatorTransition t;
    t.from = -1;
    t.to = ctl->StateIndex(triggered);
    t.conditions.push_back({trigger, AnimatorCondition::Op::If, 0});
    t.canTransitionToSelf = false;
    ctl->transitions.push_back(t);
  }
  for (auto& [from, to] : next) {
    AnimatorTransition t;
    t.from = ctl->StateIndex(from);
    t.to = ctl->StateIndex(to);
    t.exitTime = 1.0f;
    ctl->transitions.push_back(t);
  }
  return ctl;
}

std::shared_ptr<AnimationClip> HoldAlpha(const std::string& name, const std::string& path, float alpha) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->loop = false;
  clip->tracks.push_back(Track(path, PropertyTrack::Property::Alpha, {{0, Alpha(alpha)}}));
  clip->SetLength(0.1f);
  return clip;
}

// The ring under a character's feet: a soft white ellipse with a brighter rim, tinted per side.
std::shared_ptr<Sprite> RingSprite() {
  static std::shared_ptr<Sprite> ring = [] {
    const int w = 64, h = 26;
    auto texture = Texture::Create(w, h, "side ring");
    std::uint8_t* px = texture->MutablePixels();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float dx = (static_cast<float>(x) + 0.5f - w / 2.0f) / (w / 2.0f);
        float dy = (static_cast<float>(y) + 0.5f - h / 2.0f) / (h / 2.0f);
        float d = std::sqrt(dx * dx + dy * dy);  // 1 on the ellipse
        float rim = std::clamp(1.0f - std::fabs(d - 0.86f) / 0.12f, 0.0f, 1.0f);
        float fill = d < 0.86f ? 0.28f : 0.0f;
        float a = std::clamp(std::max(rim * 0.95f, fill), 0.0f, 1.0f);
        std::uint8_t* p = px + (y * w + x) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
      }
    texture->MarkChanged();
    return Sprite::FromTexture(texture, 72.0f);
  }();
  return ring;
}

// --- characters ---

struct CharacterRecipe {
  std::string objectName;
  std::string kindClass;
  float moveSpeed = 2.0f;
  BodyLayout body;
  std::shared_ptr<Sprite> firstFrame;
  std::shared_ptr<AnimatorController> controller;
  std::vector<SoundEffect> sounds;
  MaterialPtr light, dark;
  Template spell, arrow, marker;
  std::shared_ptr<AnimatorController> sparkle;
};

void BuildCharacter(GameObject& root, const CharacterRecipe& r) {
  root.SetName(r.objectName);
  root.AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  root.AddComponent<PieceSoundManager>([&](PieceSoundManager& m) { m._sounds = r.sounds; });
  root.AddComponent<Animator>([&](Animator& a) { a.SetController(r.controller); });

  GameObject* body = GameObject::Create("Body", root.transform());
  body->transform()->SetLocalPosition({r.body.offset.x, r.body.offset.y, 0});
  body->transform()->SetLocalScale({r.body.scale, r.body.scale, 1});
  body->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
    s.SetSortingLayerName("Characters");
    s.SetSprite(r.firstFrame);
  });
  GameObject* ring = GameObject::Create("Ring", root.transform());
  ring->transform()->SetLocalPosition({0, -0.3f, 0});
  ring->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
    s.SetSortingLayerName("Tiles");
    s.SetSortingOrder(50);
    s.SetSprite(RingSprite());
  });
  ring->AddComponent<SideMarker>();
  if (r.sparkle) {
    GameObject* sparkle = GameObject::Create("Sparkle", root.transform());
    sparkle->transform()->SetLocalPosition({0, 0.15f, 0});
    sparkle->transform()->SetLocalScale({1.3f, 1.3f, 1});
    sparkle->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
      s.SetSortingLayerName("Effects");
      s.SetColor({1, 1, 1, 0});
    });
    sparkle->AddComponent<Animator>([&](Animator& a) { a.SetController(r.sparkle); });
  }

  auto common = [&](ChessPiece& c) {
    c.MoveSpeed = r.moveSpeed;
    c.LightMaterial = r.light;
    c.DarkMaterial = r.dark;
  };
  const std::string& k = r.kindClass;
  if (k == "Pawn") root.AddComponent<Pawn>([&](Pawn& p) { common(p); p.EnPassantObjectPrefab = r.marker; });
  else if (k == "Rook") root.AddComponent<Rook>(common);
  else if (k == "Knight") root.AddComponent<Knight>([&](Knight& n) { common(n); n.Spell = r.spell; });
  else if (k == "Knight_Melee") root.AddComponent<Knight_Melee>([&](Knight_Melee& n) { common(n); n.Spell = r.spell; });
  else if (k == "Bishop") root.AddComponent<Bishop>([&](Bishop& b) { common(b); b.Arrow = r.arrow; });
  else if (k == "Queen") root.AddComponent<Queen>(common);
  else root.AddComponent<King>(common);
}

std::shared_ptr<AudioClip> SoundOf(const json& value, const Where& at) {
  if (!value.is_string() || value.get<std::string>().empty()) at.Fail("a sound is the path of a sound file");
  std::string path = value.get<std::string>();
  SoundLibrary& sounds = SoundLibrary::Get();
  std::error_code ec;
  fs::path file = sounds.Resolve(path);
  if (!fs::exists(file, ec))
    at.Fail(fmt::format("the sound \"{}\" does not exist ({} is where the {} package keeps it)", path, file.string(),
                        SoundLibrary::PackageFor(path)));
  auto clip = sounds.Load(path);
  if (!clip) at.Fail(fmt::format("the sound \"{}\" cannot be read", path));
  return clip;
}

std::vector<SoundEffect> SoundTable(const json& piece, const Where& at) {
  std::vector<SoundEffect> out;
  if (!piece.contains("sounds")) return out;
  const json& s = piece["sounds"];
  Where here = at.Into("sounds");
  if (!s.is_object()) here.Fail("\"sounds\" maps Attack, Walk, Die, GetHit or Teleport to a sound file");
  const std::pair<const char*, PieceSounds> kinds[] = {{"Attack", PieceSounds::Attack}, {"Walk", PieceSounds::Walk},
                                                       {"Die", PieceSounds::Die},       {"GetHit", PieceSounds::GetHit},
                                                       {"Teleport", PieceSounds::Teleport}};
  for (auto& [key, value] : s.items()) {
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [&name = key](auto& k) { return name == k.first; });
    if (it == std::end(kinds)) here.Fail(fmt::format("\"{}\" is no kind of sound (Attack, Walk, Die, GetHit, Teleport)", key));
    out.push_back({it->second, SoundOf(value, here.Into(key))});
  }
  return out;
}

struct TeamEffects {
  Template spell, arrow, marker;
  std::shared_ptr<AnimatorController> sparkle;
};

Template SpellTemplate(const json& desc, const std::string& team, const Where& at) {
  if (!desc.is_object()) at.Fail("the spell is an object with \"frames\"");
  BodyLayout layout{Pair(desc, "offset", {0, 0.35f}, at), Number(desc, "scale", 1.0f, at)};
  json burst = desc;
  for (const char* k : {"sound", "offset", "scale"}) burst.erase(k);
  auto show = BuildClip(team + ".Spell.Show", burst, false, layout, false, at);
  std::vector<std::shared_ptr<AnimationClip>> clips = {HoldAlpha(team + ".Spell.Hidden", "Burst", 0), show,
                                                       HoldAlpha(team + ".Spell.Done", "Burst", 0)};
  AddRestTracks(clips, layout);
  auto ctl = EffectController(team + ".Spell", {{"Hidden", clips[0]}, {"Show", clips[1]}, {"Done", clips[2]}},
                              "ShowSpell", "Show", {{"Show", "Done"}});
  std::shared_ptr<AudioClip> sound = desc.contains("sound") ? SoundOf(desc["sound"], at.Into("sound")) : nullptr;
  return Template(team + " spell", [ctl, sound, layout](GameObject& root) {
    root.AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
    root.AddComponent<Animator>([&](Animator& a) { a.SetController(ctl); });
    root.AddComponent<Spell>([&](Spell& s) { s._spellSound = sound; });
    GameObject* burstObject = GameObject::Create("Burst", root.transform());
    burstObject->transform()->SetLocalPosition({layout.offset.x, layout.offset.y, 0});
    burstObject->transform()->SetLocalScale({layout.scale, layout.scale, 1});
    burstObject->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
      s.SetSortingLayerName("Effects");
      s.SetColor({1, 1, 1, 0});
    });
  });
}

Template ArrowTemplate(const json& desc, const std::string& team, const Where& at) {
  if (!desc.is_object()) at.Fail("the arrow is an object with \"sprite\" and \"moveSpeed\"");
  auto sprite = OneSprite(Required(desc, "sprite", at), at.Into("sprite"));
  float speed = Number(desc, "moveSpeed", 0, at);
  if (!desc.contains("moveSpeed") || speed <= 0) at.Fail("\"moveSpeed\" must be a positive number");
  float scale = Number(desc, "scale", 1.0f, at);
  auto fly = std::make_shared<AnimationClip>();
  fly->name = team + ".Arrow.Fly";
  fly->frames.push_back({sprite, 1.0f});
  std::shared_ptr<AnimationClip> hit;
  if (desc.contains("hit")) {
    hit = BuildClip(team + ".Arrow.Hit", desc["hit"], false, {}, false, at.Into("hit"));
  } else {
    hit = std::make_shared<AnimationClip>();
    hit->name = team + ".Arrow.Hit";
    hit->loop = false;
    hit->tracks.push_back(Track("", PropertyTrack::Property::Alpha, {{0, Alpha(1)}, {0.15f, Alpha(0)}}));
  }
  std::vector<std::shared_ptr<AnimationClip>> clips = {fly, hit};
  AddRestTracks(clips, {});
  auto ctl = EffectController(team + ".Arrow", {{"Fly", fly}, {"Hit", hit}}, "Hit", "Hit", {});
  return Template(team + " arrow", [ctl, sprite, speed, scale](GameObject& root) {
    root.transform()->SetLocalScale({scale, scale, 1});
    root.AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
      s.SetSortingLayerName("Effects");
      s.SetSprite(sprite);
    });
    root.AddComponent<Animator>([&](Animator& a) { a.SetController(ctl); });
    root.AddComponent<ShootArrow>([&](ShootArrow& a) { a.moveSpeed = speed; });
  });
}

Template MarkerTemplate(const json& desc, const std::string& team, const Where& at) {
  if (!desc.is_object()) at.Fail("the marker is an object (\"sprite\" may be null)");
  std::shared_ptr<Sprite> sprite;
  if (desc.contains("sprite") && !desc["sprite"].is_null()) sprite = OneSprite(desc["sprite"], at.Into("sprite"));
  float alpha = Number(desc, "alpha", 0.5f, at);
  float scale = Number(desc, "scale", 1.0f, at);
  return Template(team + " en passant marker", [sprite, alpha, scale](GameObject& root) {
    root.transform()->SetLocalScale({scale, scale, 1});
    if (sprite)
      root.AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
        s.SetSortingLayerName("Tiles");
        s.SetSprite(sprite);
        s.SetColor({1, 1, 1, alpha});
      });
    root.AddComponent<EnPassantPiece>();
  });
}

const char* const kKinds[] = {"Pawn", "Rook", "Knight", "Bishop", "Queen", "King"};
const PieceTypes kKindTypes[] = {PieceTypes::Pawn, PieceTypes::Rook, PieceTypes::Knight,
                                 PieceTypes::Bishop, PieceTypes::Queen, PieceTypes::King};

bool ClassFits(const std::string& kind, const std::string& cls) {
  if (kind == "Knight") return cls == "Knight" || cls == "Knight_Melee";
  return kind == cls;
}

Template CharacterTemplate(const json& piece, const std::string& kind, PieceCollection& team, const TeamEffects& fx,
                           std::shared_ptr<Sprite>& portrait, const Where& at) {
  std::string cls = Text(piece, "class", at);
  if (!ClassFits(kind, cls))
    at.Fail(fmt::format("the class \"{}\" cannot stand for a {}", cls, kind == "Knight" ? "knight (Knight or Knight_Melee)" : kind));
  auto recipe = std::make_shared<CharacterRecipe>();
  recipe->objectName = team.TeamName + " " + kind;
  recipe->kindClass = cls;
  recipe->moveSpeed = Number(piece, "MoveSpeed", 2.0f, at);
  if (recipe->moveSpeed <= 0) at.Fail("\"MoveSpeed\" must be positive");
  recipe->body = {Pair(piece, "offset", {0, 0.12f}, at), Number(piece, "scale", 1.0f, at)};
  recipe->sounds = SoundTable(piece, at);
  recipe->light = team.LightMaterial;
  recipe->dark = team.DarkMaterial;

  bool knight = kind == "Knight";
  if (knight) {
    if (!fx.sparkle) at.Fail("a knight needs the team's \"sparkle\" animation for its teleport");
    recipe->sparkle = fx.sparkle;
  }
  if (cls == "Knight") {
    if (!fx.spell) at.Fail("a spell-casting knight needs the team's \"Spell\"");
    recipe->spell = fx.spell;
  }
  if (cls == "Bishop") {
    if (!fx.arrow) at.Fail("a bishop needs the team's \"Arrow\"");
    recipe->arrow = fx.arrow;
  }
  if (cls == "Pawn") {
    if (!fx.marker) at.Fail("a pawn needs the team's \"EnPassantMarker\"");
    recipe->marker = fx.marker;
  }

  std::vector<StateKind> states = {{"Idle", true}, {"Walk", true}, {"Attack", false}, {"GetHit", false}, {"Die", false}};
  if (knight) {
    states.push_back({"TeleportFrom", false});
    states.push_back({"TeleportTo", false});
  }
  Where anims = at.Into("animations");
  const json& animations = Required(piece, "animations", at);
  if (!animations.is_object()) anims.Fail("\"animations\" maps state names to animations");
  for (auto& [state, value] : animations.items()) {
    (void)value;
    if (std::none_of(states.begin(), states.end(), [&name = state](const StateKind& s) { return name == s.name; }))
      anims.Fail(fmt::format("\"{}\" is no state of a {} (its states: Idle, Walk, Attack, GetHit, Die{})", state, kind,
                             knight ? ", TeleportFrom, TeleportTo" : ""));
  }
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string prefix = team.AssetName() + "." + kind + ".";
  for (const StateKind& s : states) {
    Where here = anims.Into(s.name);
    clips.push_back(BuildClip(prefix + s.name, Required(animations, s.name, anims), s.loop, recipe->body,
                              recipe->sparkle != nullptr, here));
    if (clips.back()->frames.empty() && std::string(s.name) == "Idle") here.Fail("the idle animation needs frames");
  }
  AddRestTracks(clips, recipe->body);
  recipe->controller = CharacterController(team.AssetName() + "." + kind, clips, states);
  recipe->firstFrame = clips.front()->frames.front().sprite;
  portrait = recipe->firstFrame;
  return Template(recipe->objectName, [recipe](GameObject& root) { BuildCharacter(root, *recipe); });
}

std::string Lower(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

// ---------------------------------------------------------------- reading a team

std::unique_ptr<PieceCollection> PieceCollection::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  teams::EnsureArt();
  Where at{source, ""};
  auto team = std::make_unique<PieceCollection>();
  team->SetName(Text(entry, "name", at));
  at.part = team->AssetName();
  team->TeamName = Text(entry, "TeamName", at);
  if (entry.contains("icon")) {
    team->Icon = Text(entry, "icon", at);
    CheckArt(team->Icon, at.Into("icon"));
  }
  team->LightMaterial = MaterialOf(entry, "LightMaterial", team->TeamName, at);
  team->DarkMaterial = MaterialOf(entry, "DarkMaterial", team->TeamName, at);

  TeamEffects fx;
  if (entry.contains("sparkle")) {
    Where here = at.Into("sparkle");
    auto loop = BuildClip(team->AssetName() + ".Sparkle", entry["sparkle"], true, {}, false, here);
    if (loop->frames.empty()) here.Fail("the sparkle needs frames");
    fx.sparkle = EffectController(team->AssetName() + ".Sparkle", {{"Loop", loop}}, "", "", {});
  }
  if (entry.contains("Spell")) fx.spell = SpellTemplate(entry["Spell"], team->TeamName, at.Into("Spell"));
  if (entry.contains("Arrow")) fx.arrow = ArrowTemplate(entry["Arrow"], team->TeamName, at.Into("Arrow"));
  if (entry.contains("EnPassantMarker"))
    fx.marker = MarkerTemplate(entry["EnPassantMarker"], team->TeamName, at.Into("EnPassantMarker"));

  Template* slots[] = {&team->PawnPrefab, &team->RookPrefab, &team->KnightPrefab,
                       &team->BishopPrefab, &team->QueenPrefab, &team->KingPrefab};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    Where here = at.Into(kKinds[i]);
    const json& piece = Required(entry, kKinds[i], at);
    if (!piece.is_object()) here.Fail("a piece is an object with \"class\" and \"animations\"");
    *slots[i] = CharacterTemplate(piece, kKinds[i], *team, fx, team->Portraits[kKindTypes[i]], here);
  }
  team->InitCharacters();
  return team;
}

// ---------------------------------------------------------------- the ring

void SideMarker::Start() {
  _ring = GetComponent<SpriteRenderer>();
  if (auto* character = GetComponentInParent<ChessPiece>()) _body = character->_Rendi();
  Follow();
}

void SideMarker::LateUpdate() { Follow(); }

void SideMarker::Follow() {
  if (!_ring || !_body) return;
  const MaterialPtr& material = _body->GetMaterial();
  if (material.get() == _seenMaterial && (!material || material->Version() == _seenVersion)) return;
  _seenMaterial = material.get();
  _seenVersion = material ? material->Version() : 0;
  Color c = _ring->GetColor();
  if (auto team = material ? material->Team() : std::nullopt) {
    c = {team->main.r, team->main.g, team->main.b, c.a};
    _ring->SetEnabled(true);
  } else {
    _ring->SetEnabled(false);  // no side: nothing to show
  }
  _ring->SetColor(c);
}

// ---------------------------------------------------------------- finding teams

namespace teams {

std::string Canonical(std::string_view name) {
  std::string out;
  for (char c : Lower(name))
    if (c != ' ' && c != '_' && c != '-') out.push_back(c);
  return out;
}

namespace {

struct TeamFile {
  TeamInfo info;
  std::string stem;
};

// The team files of the content folder, read once per folder.
const std::vector<TeamFile>& ScanTeams() {
  static std::map<fs::path, std::vector<TeamFile>> scanned;
  auto folder = Resources::Resolve("Teams");
  std::error_code ec;
  static const std::vector<TeamFile> none;
  if (!folder || !fs::is_directory(*folder, ec)) return none;
  if (auto it = scanned.find(*folder); it != scanned.end()) return it->second;
  std::vector<TeamFile>& out = scanned[*folder];
  std::vector<fs::path> files;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    try {
      json doc = json::parse(Application::ReadAllText(file));
      if (doc.value("kind", std::string()) != PieceCollection::kAssetKind || !doc.contains("assets")) continue;
      for (const json& a : doc["assets"])
        if (a.is_object() && a.contains("name") && a["name"].is_string())
          out.push_back({{a["name"].get<std::string>(), a.value("TeamName", a["name"].get<std::string>())},
                         file.stem().string()});
    } catch (const std::exception& e) {
      Log::Warning("{}: not read as a team ({})", file.string(), e.what());
    }
  }
  return out;
}

}  // namespace

std::vector<TeamInfo> ListTeams() {
  std::vector<TeamInfo> out;
  for (const TeamFile& f : ScanTeams()) out.push_back(f.info);
  return out;
}

PieceCollection* FindTeam(std::string_view name) {
  std::string wanted = Canonical(name);
  if (wanted.empty()) return nullptr;
  for (const TeamFile& f : ScanTeams())
    if (Canonical(f.info.name) == wanted || Canonical(f.info.teamName) == wanted)
      return Resources::Load<PieceCollection>("Teams/" + f.stem + "/" + f.info.name);
  return nullptr;
}

std::vector<PieceCollection*> LoadAllTeams() {
  std::vector<PieceCollection*> all = Resources::LoadAll<PieceCollection>("Teams");
  LinkPuzzleTeams(Resources::LoadAll<Puzzle>("Puzzles"));
  return all;
}

std::vector<std::string> LinkPuzzleTeams(const std::vector<Puzzle*>& records) {
  std::vector<std::string> problems;
  std::map<std::string, PieceCollection*> found;
  for (Puzzle* record : records) {
    if (!record) continue;
    auto link = [&](const std::string& teamName, PieceCollection*& slot, const char* side) {
      if (teamName.empty()) return;
      auto it = found.find(teamName);
      if (it == found.end()) it = found.emplace(teamName, FindTeam(teamName)).first;
      slot = it->second;
      if (!slot) {
        problems.push_back(fmt::format("puzzle \"{}\": {} names the team \"{}\", and no team has that name",
                                       record->Identifier, side, teamName));
        Log::Warning("{}", problems.back());
      }
    };
    link(record->PiecesP1Name, record->PiecesP1, "PiecesP1");
    link(record->PiecesP2Name, record->PiecesP2, "PiecesP2");
  }
  return problems;
}

}  // namespace teams
}  // namespace rb
