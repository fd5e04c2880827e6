/*
 * Turns the JSON description of a team into templates for its characters, spell, arrow and en
 * passant marker, and keeps the ring under each character in its side's colour. Descriptions are
 * checked and clips built while a template is made; the template then holds a function that
 * assembles a new object from these shared parts. The effect templates come first, because
 * CharacterTemplate takes them through TeamEffects and fails when a class lacks the one it needs.
 * Once a character exists, SideMarker follows the material of its body.
 */
#include "characters/TeamCharacters.h"

#include <algorithm>
#include <cmath>

#include "audio/FollowSoundFXSettings.h"
#include "audio/PieceSoundManager.h"
#include "characters/ChessPiece.h"
#include "characters/Effects.h"
#include "characters/PawnKingRook.h"
#include "characters/Pieces.h"
#include "characters/TeamClips.h"
#include "characters/TeamContent.h"
#include "characters/TeamJson.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace rb {

namespace teamfile {

namespace {

// The ring under a character's feet: a soft white ellipse with a brighter rim, tinted per side.
std::shared_ptr<Sprite> RingSprite() {
  // Drawn on first use and then shared by all rings; the tint comes from each renderer's colour.
  static std::shared_ptr<Sprite> ring = [] {
    const int w = 64, h = 26;
    auto texture = Texture::Create(w, h, "side ring");
    std::uint8_t* px = texture->MutablePixels();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Pixel centres are scaled so that the ellipse's edge lies at 1 on both axes. Column 32 of
        // 64 gives 0.5 / 32, just right of the middle.
        float dx = (static_cast<float>(x) + 0.5f - w / 2.0f) / (w / 2.0f);
        float dy = (static_cast<float>(y) + 0.5f - h / 2.0f) / (h / 2.0f);
        float d = std::sqrt(dx * dx + dy * dy);  // 1 on the ellipse
        // The rim is strongest at distance 0.86 and fades to nothing 0.12 to either side. At 0.92
        // it is 0.5, which gives an opacity of 0.475 and an alpha byte of 121.
        float rim = std::clamp(1.0f - std::fabs(d - 0.86f) / 0.12f, 0.0f, 1.0f);
        float fill = d < 0.86f ? 0.28f : 0.0f;
        float a = std::clamp(std::max(rim * 0.95f, fill), 0.0f, 1.0f);
        std::uint8_t* p = px + (y * w + x) * 4;
        // Pure white, so that multiplying by the side's colour yields exactly that colour.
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
  // What the description yields for one character. Instances of a template share one recipe, so
  // building a character only reads it.
  std::string objectName;
  std::string kindClass;
  float moveSpeed = 2.0f;
  BodyLayout body;
  std::shared_ptr<Sprite> firstFrame;
  std::shared_ptr<AnimatorController> controller;
  std::vector<SoundEffect> sounds;
  MaterialPtr light, dark;
  // Filled only for the class that uses it: the spell for the casting knight, the arrow for the
  // bishop, the marker for the pawn.
  Template spell, arrow, marker;
  std::shared_ptr<AnimatorController> sparkle;
  PieceTypes kind = PieceTypes::None;
};

// Holds the hook set by SetCharacterExtra; while it is empty, characters are built without it.
teams::CharacterExtra& Extra() {
  static teams::CharacterExtra extra;
  return extra;
}

// Sound, animator and child objects come first and the chess class last, so the parts it works
// with are there when it is added.
void BuildCharacter(GameObject& root, const CharacterRecipe& r) {
  root.SetName(r.objectName);
  root.AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  root.AddComponent<PieceSoundManager>([&](PieceSoundManager& m) { m._sounds = r.sounds; });
  root.AddComponent<Animator>([&](Animator& a) { a.SetController(r.controller); });

  // The picture sits on a child, so its offset and scale leave the root, and with it the
  // character's board position, untouched.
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
      // Fully transparent, so nothing shows until an animation raises the alpha.
      s.SetColor({1, 1, 1, 0});
    });
    sparkle->AddComponent<Animator>([&](Animator& a) { a.SetController(r.sparkle); });
  }
  // The hook gets the finished body, but the root has no ChessPiece yet at this point.
  if (Extra()) Extra()(*body, r.kind);

  auto common = [&](ChessPiece& c) {
    c.MoveSpeed = r.moveSpeed;
    c.LightMaterial = r.light;
    c.DarkMaterial = r.dark;
  };
  const std::string& k = r.kindClass;
  // The class name was matched against the kind in CharacterTemplate, which is why the last branch
  // can take King without a test.
  if (k == "Pawn") root.AddComponent<Pawn>([&](Pawn& p) { common(p); p.EnPassantObjectPrefab = r.marker; });
  else if (k == "Rook") root.AddComponent<Rook>(common);
  else if (k == "Knight") root.AddComponent<Knight>([&](Knight& n) { common(n); n.Spell = r.spell; });
  else if (k == "Knight_Melee") root.AddComponent<Knight_Melee>([&](Knight_Melee& n) { common(n); n.Spell = r.spell; });
  else if (k == "Bishop") root.AddComponent<Bishop>([&](Bishop& b) { common(b); b.Arrow = r.arrow; });
  else if (k == "Queen") root.AddComponent<Queen>(common);
  else root.AddComponent<King>(common);
}

}  // namespace

Template SpellTemplate(const json& desc, const std::string& team, const Where& at) {
  if (!desc.is_object()) at.Fail("the spell is an object with \"frames\"");
  BodyLayout layout{Pair(desc, "offset", {0, 0.35f}, at), Number(desc, "scale", 1.0f, at)};
  // The sound, offset and scale are read in this function, so BuildClip gets a copy of the
  // description without them.
  json burst = desc;
  for (const char* k : {"sound", "offset", "scale"}) burst.erase(k);
  auto show = BuildClip(team + ".Spell.Show", burst, false, layout, false, at);
  // The clips before and after the burst both hold alpha 0, so it can be seen only during Show.
  std::vector<std::shared_ptr<AnimationClip>> clips = {HoldAlpha(team + ".Spell.Hidden", "Burst", 0), show,
                                                       HoldAlpha(team + ".Spell.Done", "Burst", 0)};
  AddRestTracks(clips, layout);
  auto ctl = EffectController(team + ".Spell", {{"Hidden", clips[0]}, {"Show", clips[1]}, {"Done", clips[2]}},
                              "ShowSpell", "Show", {{"Show", "Done"}});
  // The sound is optional; without it the spell gets a null clip.
  std::shared_ptr<AudioClip> sound = desc.contains("sound") ? SoundOf(desc["sound"], at.Into("sound")) : nullptr;
  // The captures are copies of shared pointers, so controller and sound live as long as the
  // template and serve all its spells.
  return Template(team + " spell", [ctl, sound, layout](GameObject& root) {
    root.AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
    root.AddComponent<FollowSoundFXSettings>();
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
  // A missing speed reads as 0, so missing, zero and negative values all end in the same message.
  if (!desc.contains("moveSpeed") || speed <= 0) at.Fail("\"moveSpeed\" must be a positive number");
  float scale = Number(desc, "scale", 1.0f, at);
  auto fly = std::make_shared<AnimationClip>();
  fly->name = team + ".Arrow.Fly";
  fly->frames.push_back({sprite, 1.0f});
  std::shared_ptr<AnimationClip> hit;
  // The hit animation is optional. In its place the arrow fades from full to no opacity within
  // 0.15 s.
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
    // The arrow has no body child, so the scale goes on the root itself.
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
  // A missing sprite and an explicit null mean the same: a marker that is not drawn but still gets
  // its EnPassantPiece, and so can be captured.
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

namespace {

// Only the knight has a choice of two classes; other kinds take the class of their own name.
bool ClassFits(const std::string& kind, const std::string& cls) {
  if (kind == "Knight") return cls == "Knight" || cls == "Knight_Melee";
  return kind == cls;
}

}  // namespace

// Checks the whole description before returning, so mistakes surface while the team loads and not
// when a piece is created. Besides the template it fills `portrait` and adds the character's clips
// to team.Sounds.
Template CharacterTemplate(const json& piece, const std::string& kind, PieceCollection& team, const TeamEffects& fx,
                           std::shared_ptr<Sprite>& portrait, const Where& at) {
  std::string cls = Text(piece, "class", at);
  if (!ClassFits(kind, cls))
    at.Fail(fmt::format("the class \"{}\" cannot stand for a {}", cls, kind == "Knight" ? "knight (Knight or Knight_Melee)" : kind));
  auto recipe = std::make_shared<CharacterRecipe>();
  recipe->objectName = team.TeamName + " " + kind;
  recipe->kindClass = cls;
  // The two tables run in parallel: the position of the name gives the kind. A name not in the
  // list leaves it None.
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    if (kind == kKinds[i]) recipe->kind = kKindTypes[i];
  recipe->moveSpeed = Number(piece, "MoveSpeed", 2.0f, at);
  if (recipe->moveSpeed <= 0) at.Fail("\"MoveSpeed\" must be positive");
  recipe->body = {Pair(piece, "offset", {0, 0.12f}, at), Number(piece, "scale", 1.0f, at)};
  recipe->sounds = SoundTable(piece, at);
  // A clip used by several effects or characters enters the team's list once; effects without a
  // clip are skipped.
  for (const SoundEffect& effect : recipe->sounds)
    if (effect.SoundClip && std::find(team.Sounds.begin(), team.Sounds.end(), effect.SoundClip) == team.Sounds.end())
      team.Sounds.push_back(effect.SoundClip);
  recipe->light = team.LightMaterial;
  recipe->dark = team.DarkMaterial;

  bool knight = kind == "Knight";
  // Both knight classes teleport, so both need the sparkle. The spell below is required only of
  // the casting one.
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

  // The flag says whether the state loops. Idle has to stay first, because the first frame and the
  // portrait are taken from the first clip.
  std::vector<StateKind> states = {{"Idle", true}, {"Walk", true}, {"Attack", false}, {"GetHit", false}, {"Die", false}};
  if (knight) {
    states.push_back({"TeleportFrom", false});
    states.push_back({"TeleportTo", false});
  }
  Where anims = at.Into("animations");
  const json& animations = Required(piece, "animations", at);
  if (!animations.is_object()) anims.Fail("\"animations\" maps state names to animations");
  // Unknown names are refused before any clip is built. An entry \"Jump\" fails here with the list
  // of valid states instead of being ignored.
  for (auto& [state, value] : animations.items()) {
    (void)value;
    // The name is captured through an initialiser because a structured binding cannot be captured
    // directly before C++20.
    if (std::none_of(states.begin(), states.end(), [&name = state](const StateKind& s) { return name == s.name; }))
      anims.Fail(fmt::format("\"{}\" is no state of a {} (its states: Idle, Walk, Attack, GetHit, Die{})", state, kind,
                             knight ? ", TeleportFrom, TeleportTo" : ""));
  }
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string prefix = team.AssetName() + "." + kind + ".";
  for (const StateKind& s : states) {
    Where here = anims.Into(s.name);
    // Clips are added in the order of `states`, so both lists passed to CharacterController match
    // index by index. A state missing from the description fails in Required.
    clips.push_back(BuildClip(prefix + s.name, Required(animations, s.name, anims), s.loop, recipe->body,
                              recipe->sparkle != nullptr, here));
    // Other states may come without frames, but the idle one supplies the sprite that is read
    // below.
    if (clips.back()->frames.empty() && std::string(s.name) == "Idle") here.Fail("the idle animation needs frames");
  }
  AddRestTracks(clips, recipe->body);
  recipe->controller = CharacterController(team.AssetName() + "." + kind, clips, states);
  recipe->firstFrame = clips.front()->frames.front().sprite;
  portrait = recipe->firstFrame;
  // The recipe is held by shared pointer, so it outlives this call for as long as the template can
  // build characters.
  return Template(recipe->objectName, [recipe](GameObject& root) { BuildCharacter(root, *recipe); });
}

}  // namespace teamfile

// Takes effect for characters built from now on, even from templates that already exist, since the
// hook is looked up at each build.
void teams::SetCharacterExtra(CharacterExtra extra) { teamfile::Extra() = std::move(extra); }

// ---------------------------------------------------------------- the ring

void SideMarker::Start() {
  // The ring is created before the root gets its ChessPiece, so the search for it waits until
  // Start.
  _ring = GetComponent<SpriteRenderer>();
  if (auto* character = GetComponentInParent<ChessPiece>()) _body = character->_Rendi();
  Follow();
}

// Checked late in the frame, so a material changed during Update reaches the ring in the same
// frame.
void SideMarker::LateUpdate() { Follow(); }

void SideMarker::Follow() {
  if (!_ring || !_body) return;
  const MaterialPtr& material = _body->GetMaterial();
  // Nothing is done while both the material and its version are the same. The version catches
  // colours changed inside the same material, which the pointer alone would miss.
  if (material.get() == _seenMaterial && (!material || material->Version() == _seenVersion)) return;
  // Kept only for the comparison above and not dereferenced here, so it need not keep the material
  // alive.
  _seenMaterial = material.get();
  _seenVersion = material ? material->Version() : 0;
  Color c = _ring->GetColor();
  if (auto team = material ? material->Team() : std::nullopt) {
    // Only the hue follows the side; the ring keeps the opacity it had.
    c = {team->main.r, team->main.g, team->main.b, c.a};
    _ring->SetEnabled(true);
  } else {
    _ring->SetEnabled(false);  // no side: nothing to show
  }
  _ring->SetColor(c);
}

}  // namespace rb
