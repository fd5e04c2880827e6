// The teams as content: every shipped team builds characters of the right kinds with the
// animator states, sounds and effect templates the scenes need; names find teams and fill
// the puzzle records; a broken team file is refused with the file, the entry and the part.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

#include "audio/FollowSoundFXSettings.h"
#include "audio/PieceSoundManager.h"
#include "characters/Effects.h"
#include "characters/Pieces.h"
#include "characters/PawnKingRook.h"
#include "characters/TeamContent.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "positions/catalogue/Puzzle.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

using nlohmann::json;

// Tests that need the installed art and the shipped content. The content root is shared state:
// SetUp points it at the data folder and TearDown clears it, so a test that switches to another
// root leaves nothing behind for the next one. Without the art a test is skipped before the root
// is set.
class Teams : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    Resources::SetContentRoot(rb::testing::DataDir() / "content");
  }
  void TearDown() override { Resources::SetContentRoot({}); }

  // A character without an Animator gives an empty set, so the state checks fail by name instead
  // of reading through a null pointer.
  static std::set<std::string> StatesOf(const GameObject& go) {
    std::set<std::string> out;
    if (auto* a = go.GetComponent<Animator>())
      for (auto& s : a->Controller()->states) out.insert(s.name);
    return out;
  }
  // A class name outside the list falls through to King, so a new class needs its own line here
  // before the table of teams may name it.
  static bool IsA(const ChessPiece* c, const std::string& cls) {
    if (cls == "Pawn") return IsExactly<Pawn>(c);
    if (cls == "Rook") return IsExactly<Rook>(c);
    if (cls == "Knight") return IsExactly<Knight>(c);
    if (cls == "Knight_Melee") return IsExactly<Knight_Melee>(c);
    if (cls == "Bishop") return IsExactly<Bishop>(c);
    if (cls == "Queen") return IsExactly<Queen>(c);
    return IsExactly<King>(c);
  }

  // As a member it exists before SetUp runs and until after TearDown; tests use it to advance the
  // game by single frames or by seconds.
  FrameDriver driver;
};

// The first name is the key for FindTeam and also the test's suffix, the second is the text stored
// in the team, and the class is the one its Knight must have, the only kind where the teams differ
// in class.
struct ShippedTeam {
  const char* name;
  const char* teamName;
  const char* knightClass;
};
// GoogleTest finds this by argument lookup when it prints a parameter; otherwise it would show the
// struct's raw bytes.
void PrintTo(const ShippedTeam& c, std::ostream* os) { *os << c.name; }

class ShippedTeams : public Teams, public ::testing::WithParamInterface<ShippedTeam> {};

// Instantiates one character per kind and inspects it without stepping the driver, so whatever is
// checked here must be in place as soon as a character has been created.
TEST_P(ShippedTeams, BuildEveryKindWithItsStatesSoundsAndEffects) {
  const ShippedTeam& c = GetParam();
  PieceCollection* team = teams::FindTeam(c.name);
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->TeamName, c.teamName);
  // Six entries, and at() in the loop throws for a kind that is absent: together they prove that
  // each kind is there and no other.
  ASSERT_EQ(team->Characters.size(), 6u);
  const std::pair<PieceTypes, std::string> kinds[] = {{PieceTypes::Pawn, "Pawn"},     {PieceTypes::Rook, "Rook"},
                                                      {PieceTypes::Knight, c.knightClass}, {PieceTypes::Bishop, "Bishop"},
                                                      {PieceTypes::Queen, "Queen"},   {PieceTypes::King, "King"}};
  // The two sides must be told apart at a glance: clearly different main colours.
  Color light = team->LightMaterial->Team()->main, dark = team->DarkMaterial->Team()->main;
  // The sum of the differences per channel. Red 1, 0, 0 against 0.6, 0.2, 0.1 gives 0.4 + 0.2 +
  // 0.1 = 0.7, which is too close; against 0, 0, 1 it gives 2 and passes.
  EXPECT_GT(std::fabs(light.r - dark.r) + std::fabs(light.g - dark.g) + std::fabs(light.b - dark.b), 0.8f);
  for (auto& [kind, cls] : kinds) {
    SCOPED_TRACE(cls);
    ASSERT_TRUE(team->Portraits.at(kind));
    GameObject* go = Instantiate(team->Characters.at(kind), Vec3{0, 0, 0});
    auto* character = go->GetComponent<ChessPiece>();
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(IsA(character, cls));
    std::set<std::string> states = StatesOf(*go);
    for (const char* s : {"Idle", "Walk", "Attack", "GetHit", "Die"}) EXPECT_TRUE(states.count(s)) << s;
    // Each count is 0 or 1, so a knight needs both states to reach 2 and the other kinds must have
    // neither; half a teleport gives 1 and fails for everyone. The kind decides, not the class, so
    // a Knight_Melee must teleport too.
    EXPECT_EQ(states.count("TeleportFrom") + states.count("TeleportTo"), kind == PieceTypes::Knight ? 2u : 0u);
    EXPECT_EQ(character->LightMaterial, team->LightMaterial);
    EXPECT_EQ(character->DarkMaterial, team->DarkMaterial);
    EXPECT_NE(character->_Rendi(), nullptr);
    EXPECT_TRUE(character->_Rendi()->GetSprite()) << "a character shows something before its first frame";
    auto* sounds = go->GetComponent<PieceSoundManager>();
    ASSERT_NE(sounds, nullptr);
    for (PieceSounds s : {PieceSounds::Attack, PieceSounds::GetHit, PieceSounds::Die}) {
      auto it = std::find_if(sounds->_sounds.begin(), sounds->_sounds.end(), [&](const SoundEffect& e) { return e.SoundType == s; });
      // The iterator is dereferenced next, so a missing sound has to end the test here.
      ASSERT_NE(it, sounds->_sounds.end()) << static_cast<int>(s);
      EXPECT_TRUE(it->SoundClip);
    }
    // The effect templates the kind creates in its scenes.
    if (auto* knight = dynamic_cast<Knight*>(character); knight && cls == "Knight") {
      // Only teams whose knight class is "Knight" get here; a Knight_Melee is not asked for a
      // spell, even if the cast succeeds.
      GameObject* spell = Instantiate(knight->Spell, Vec3{0, 0, 0});
      EXPECT_NE(spell->GetComponent<Spell>(), nullptr);
      EXPECT_TRUE(spell->GetComponentInChildren<Animator>()->HasState("Show"));
      EXPECT_NE(spell->GetComponent<AudioSource>(), nullptr);
      EXPECT_NE(spell->GetComponent<FollowSoundFXSettings>(), nullptr) << "the burst follows the volume and the mute";
    }
    // The object's real type selects this block and the pawn's below, so for other kinds the cast
    // gives null and nothing is checked.
    if (auto* bishop = dynamic_cast<Bishop*>(character)) {
      GameObject* arrow = Instantiate(bishop->Arrow, Vec3{0, 0, 0});
      ASSERT_NE(arrow->GetComponent<ShootArrow>(), nullptr);
      EXPECT_GT(arrow->GetComponent<ShootArrow>()->moveSpeed, 0);
      EXPECT_TRUE(arrow->GetComponent<Animator>()->HasState("Hit"));
    }
    if (auto* pawn = dynamic_cast<Pawn*>(character)) {
      GameObject* marker = Instantiate(pawn->EnPassantObjectPrefab, Vec3{0, 0, 0});
      EXPECT_TRUE(IsExactly<EnPassantPiece>(marker->GetComponent<ChessPiece>()));
    }
  }
}

// The suffix comes from the name without spaces, because GoogleTest accepts only letters, digits
// and underscores in a parameter's name.
INSTANTIATE_TEST_SUITE_P(Content, ShippedTeams,
                         ::testing::Values(ShippedTeam{"HumanKingdom", "Human Kingdom", "Knight"},
                                           ShippedTeam{"UndeadLegion", "Undead Legion", "Knight"},
                                           ShippedTeam{"OrcishHorde", "Orcish Horde", "Knight_Melee"},
                                           ShippedTeam{"ElvishHost", "Elvish Host", "Knight_Melee"}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Teams, NamesFindTeamsAndFillThePuzzleRecords) {
  auto listed = teams::ListTeams();
  // A newly shipped team changes this count and also needs a line in the suite above, which would
  // not notice it by itself.
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(teams::FindTeam("Human Kingdom"), teams::FindTeam("HumanKingdom"));
  EXPECT_EQ(teams::FindTeam("undead legion"), teams::FindTeam("UndeadLegion"));
  // Two failed lookups would compare equal in the line above, so this makes sure that a team was
  // really found.
  EXPECT_NE(teams::FindTeam("UndeadLegion"), nullptr);
  EXPECT_EQ(teams::FindTeam("Dwarvish Clans"), nullptr);
  EXPECT_EQ(teams::FindTeam(""), nullptr);

  // Every shipped record names teams that exist...
  std::vector<Puzzle*> shipped = Resources::LoadAll<Puzzle>("Puzzles");
  ASSERT_FALSE(shipped.empty());
  // The call fills the team pointers of the records and returns one text per name it could not
  // match, so an empty result means that all were linked.
  EXPECT_TRUE(teams::LinkPuzzleTeams(shipped).empty());
  for (Puzzle* p : shipped) {
    EXPECT_EQ(p->PiecesP1, teams::FindTeam(p->PiecesP1Name)) << p->Identifier;
    EXPECT_NE(p->PiecesP2, nullptr) << p->Identifier;
  }
  // ...and a name that matches nothing is reported, naming the record and the name.
  Puzzle odd;
  odd.Identifier = "odd";
  odd.PiecesP1Name = "ElvishHost";
  odd.PiecesP2Name = "Dwarves";
  auto problems = teams::LinkPuzzleTeams({&odd});
  // Only the second name is wrong: one problem is reported, the first side is still linked and the
  // second stays null.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("odd"), std::string::npos);
  EXPECT_NE(problems[0].find("Dwarves"), std::string::npos);
  EXPECT_EQ(odd.PiecesP1, teams::FindTeam("ElvishHost"));
  EXPECT_EQ(odd.PiecesP2, nullptr);
}

// One character passes through a series of states, and each block starts from what the block
// before left behind, so the order of the blocks matters.
TEST_F(Teams, AnimationsWithoutFramesFadeHopAndComeBackToRest) {
  PieceCollection* team = teams::FindTeam("UndeadLegion");
  ASSERT_NE(team, nullptr);
  GameObject* go = Instantiate(team->Characters.at(PieceTypes::Knight), Vec3{0, 0, 0});
  driver.Step();
  auto* anim = go->GetComponent<Animator>();
  auto* body = go->transform()->Find("Body")->gameObject()->GetComponent<SpriteRenderer>();
  auto* sparkle = go->transform()->Find("Sparkle")->gameObject()->GetComponent<SpriteRenderer>();
  // The height to return to: the hop is measured against it, and Idle must restore it exactly.
  const float restY = go->transform()->Find("Body")->LocalPosition().y;
  EXPECT_FLOAT_EQ(sparkle->GetColor().a, 0) << "no sparkles while standing";

  anim->SetTrigger("TeleportFrom");
  driver.RunFor(0.5);
  EXPECT_GT(sparkle->GetColor().a, 0.9f) << "sparkles while vanishing";
  // Time adds up since the trigger: 0.5 s above and 0.6 s here make the 1.1 s of the message.
  driver.RunFor(0.6);
  EXPECT_LT(body->GetColor().a, 0.01f) << "gone after 1.1 s";
  anim->SetTrigger("TeleportTo");
  driver.RunFor(1.0);
  EXPECT_GT(body->GetColor().a, 0.99f) << "back after the arrival";

  anim->SetTrigger("Walk");  // the adept has no walk frames: it hops
  float highest = restY;
  // The body rises and comes down again, so the highest point over 30 frames is kept; a single
  // reading could catch it near the ground.
  for (int i = 0; i < 30; ++i) {
    driver.Step();
    highest = std::max(highest, go->transform()->Find("Body")->LocalPosition().y);
  }
  EXPECT_GT(highest, restY + 0.03f);
  // Play enters the state by name, without a trigger, and a single frame must then be enough to
  // put the body back at its rest height.
  anim->Play("Idle");
  driver.Step();
  EXPECT_FLOAT_EQ(go->transform()->Find("Body")->LocalPosition().y, restY);

  anim->SetTrigger("Die");
  driver.RunFor(1.6);
  EXPECT_LT(body->GetColor().a, 0.01f) << "faded out before the character is removed";
  // Die has left the body's alpha near 0. Idle must write the alpha itself, or a character that is
  // used again would stay invisible.
  anim->Play("Idle");
  driver.Step();
  EXPECT_FLOAT_EQ(body->GetColor().a, 1) << "a state entered later shows the body again";
  EXPECT_FLOAT_EQ(sparkle->GetColor().a, 0);
}

// --- broken team files ---

struct BrokenCase {
  const char* name;
  // Gets the first entry of the parsed team file by reference and edits it in place.
  std::function<void(json&)> breakIt;
  const char* expected;  // part of the message after "<file>, entry 0: "
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenTeams : public Teams, public ::testing::WithParamInterface<BrokenCase> {};

// Takes the shipped HumanKingdom file, applies one edit and loads the result from a scratch
// content root. The art manifest is copied along unchanged, so the edit is what should cause the
// refusal. The root set here replaces the one from SetUp, and TearDown clears it again.
TEST_P(BrokenTeams, AreRefusedNamingFileEntryAndPart) {
  const BrokenCase& c = GetParam();
  auto root = rb::testing::MakeScratchDir("teams");
  std::filesystem::create_directories(root / "teams" / "art");
  std::filesystem::copy_file(rb::testing::DataDir() / "content" / "teams" / "art" / "manifest.json",
                             root / "teams" / "art" / "manifest.json");
  json doc = json::parse(Application::ReadAllText(rb::testing::DataDir() / "content" / "teams" / "HumanKingdom.json"));
  c.breakIt(doc["assets"][0]);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader opens it.
  std::ofstream(root / "teams" / "Broken.json") << doc.dump(1);
  Resources::SetContentRoot(root);
  try {
    // The resource name has a capital T while the folder on disk is lower-case, so this also
    // relies on the loader to map one to the other.
    Resources::Load<PieceCollection>("Teams/Broken");
    // FAIL returns from the test when nothing was thrown. An exception other than ContentError is
    // not caught below and fails the test as well.
    FAIL() << "a broken team was accepted";
  } catch (const ContentError& e) {
    std::string message = e.what();
    // The edited element is assets[0], hence entry 0.
    EXPECT_NE(message.find("Broken.json, entry 0: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

// Each case breaks one thing and expects the path to it in the message. WrongClass names a class
// that exists but does not fit the kind, while UnknownClass names none. UnknownState copies a
// valid Idle, so only the key "Dance" is at fault. MissingPicture gives the pattern
// nobody-{1..2}.png and expects the first expanded name, nobody-1.png. Removing the shared
// "sparkle" or "Arrow" is reported under the Knight or the Bishop that needs it, whereas an Arrow
// without its speed is reported under Arrow. A change to the loader's wording has to be repeated
// here.
INSTANTIATE_TEST_SUITE_P(
    Content, BrokenTeams,
    ::testing::Values(
        BrokenCase{"NoTeamName", [](json& team) { team.erase("TeamName"); }, "\"TeamName\" is missing"},
        BrokenCase{"NoQueen", [](json& team) { team.erase("Queen"); }, "HumanKingdom: the field \"Queen\" is missing"},
        BrokenCase{"UnknownClass", [](json& team) { team["Rook"]["class"] = "Tower"; }, "Rook: the class \"Tower\" cannot stand"},
        BrokenCase{"WrongClass", [](json& team) { team["Pawn"]["class"] = "Queen"; }, "Pawn: the class \"Queen\" cannot stand for a Pawn"},
        BrokenCase{"NoIdle", [](json& team) { team["King"]["animations"].erase("Idle"); }, "King, animations: the field \"Idle\" is missing"},
        BrokenCase{"UnknownState", [](json& team) { team["King"]["animations"]["Dance"] = team["King"]["animations"]["Idle"]; },
                   "\"Dance\" is no state"},
        BrokenCase{"DanglingArtName", [](json& team) { team["Queen"]["animations"]["Attack"]["frames"] = "Human.Queen.atack"; },
                   "Queen, animations, Attack: no art is called \"Human.Queen.atack\""},
        BrokenCase{"MissingPicture",
                   [](json& team) { team["Bishop"]["animations"]["Die"]["frames"] = "core/images/units/nobody-{1..2}.png"; },
                   "Bishop, animations, Die: the picture \"core/images/units/nobody-1.png\" does not exist"},
        BrokenCase{"MissingSound", [](json& team) { team["Pawn"]["sounds"]["Attack"] = "core/sounds/kazoo.ogg"; },
                   "Pawn, sounds, Attack: the sound \"core/sounds/kazoo.ogg\" does not exist"},
        BrokenCase{"UnknownSoundKind", [](json& team) { team["Pawn"]["sounds"]["Sing"] = "core/sounds/spear.ogg"; },
                   "\"Sing\" is no kind of sound"},
        BrokenCase{"KnightWithoutSparkle", [](json& team) { team.erase("sparkle"); }, "Knight: a knight needs the team's \"sparkle\""},
        BrokenCase{"BishopWithoutArrow", [](json& team) { team.erase("Arrow"); }, "Bishop: a bishop needs the team's \"Arrow\""},
        BrokenCase{"ArrowWithoutSpeed", [](json& team) { team["Arrow"].erase("moveSpeed"); }, "Arrow: \"moveSpeed\" must be a positive"},
        BrokenCase{"BadColour", [](json& team) { team["DarkMaterial"]["main"] = json::array({1.0, 0.2}); },
                   "DarkMaterial, main: a colour is three or four numbers"},
        BrokenCase{"BobOnAStrike", [](json& team) { team["Queen"]["animations"]["Attack"]["bob"] = true; },
                   "Queen, animations, Attack: a bob belongs to a looping animation"}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace rb
