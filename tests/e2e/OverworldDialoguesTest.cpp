// The people of the "Overworld" scene, talked to through the real pointer path: a marker while a
// puzzle of theirs waits, the dialogue with portrait, lines and answers in both languages, an
// answer locked behind another puzzle, and an answer that focuses its map and starts its puzzle.
// Pictures land in test-output/overworld/.
//
// A won puzzle is told to the overworld as the match controller tells it (the computer's defeat), so
// these hold with or without the engine opponent in the scene.
#include <gtest/gtest.h>

#include "dialogues/DialogManager.h"
#include "e2e/OverworldWorld.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TeamMarkers.h"
#include "scenes/overworld/CharacterContent.h"

namespace rb::testing {
namespace {

struct OverworldPeople : OverworldWorld {
  DialogManager* Person(const std::string& name) { return Named<DialogManager>("Character " + name); }
  void Talk(DialogManager* d) {
    input.TapWorld(d->transform()->Position());
    driver.Step();
  }
  void PressButton(Component* button) {
    input.Tap(button->GetComponent<RectTransform>()->ScreenRect().Center());
    driver.Step();
  }
  void PressAnswer(DialogManager* d, std::size_t i) { PressButton(d->AnswerButtons()[i].get()); }
  static std::string Label(DialogManager* d, std::size_t i) {
    return d->AnswerButtons()[i]->GetComponentInChildren<Text>(true)->text;
  }
  Puzzle* PuzzleNamed(const std::string& map, const std::string& id) {
    for (const Ref<Puzzle>& p : GridOf(map)->Puzzles)
      if (p->Identifier == id) return p.get();
    return nullptr;
  }
};

TEST_F(OverworldPeople, EveryWorldHasPeopleWithAMarkerWhileTheirPuzzlesWait) {
  for (const char* who : {"Konrad", "Delfador", "Brother Anselm", "Hilde", "Thrain", "Grunda", "Ilyra", "Old Mossback"}) {
    DialogManager* d = Person(who);
    ASSERT_NE(d, nullptr) << who;
    EXPECT_TRUE(d->DialogAvaiableObject->ActiveSelf()) << who << ": nothing is solved on a fresh store";
    EXPECT_TRUE(d->IsClickable()) << who;
  }
  Press("ModePuzzles");
  driver.RunFor(1.5);
  EXPECT_TRUE(Person("Hilde")->gameObject()->ActiveInHierarchy());
  Shot("marker-over-a-character.png");
}

// The unit art marks sashes and plumes in magenta; each person (and each wanderer, and the
// quintain) wears their own colours instead.
TEST_F(OverworldPeople, EveryoneOnTheWorldsWearsTheirColoursInsteadOfTheArtsMagenta) {
  std::vector<DialogManager*> people = FindObjectsOfType<DialogManager>(true);
  ASSERT_EQ(people.size(), 9u);  // three mentors in the tutorial, two people on each other world
  for (DialogManager* who : people) {
    auto* figure = who->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(figure && figure->GetSprite()) << who->gameObject()->name();
    EXPECT_GT(testing::MarkerPixels(*figure->GetSprite()->texture), 0) << who->gameObject()->name() << ": the art has markers";
    EXPECT_EQ(testing::MarkerPixels(*figure->EffectiveTexture()), 0) << who->gameObject()->name();
  }
  EXPECT_NE(Person("Konrad")->GetComponent<SpriteRenderer>()->GetMaterial()->Team()->main,
            Person("Li'sar")->GetComponent<SpriteRenderer>()->GetMaterial()->Team()->main);
  // Nor anything else of the scene: the villagers, dwarves and saurians wandering the landscapes
  // (whichever frame they show), the tutorial's quintain.
  driver.RunFor(0.7);
  int wanderers = 0;
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>(true)) {
    if (!r->GetSprite() || !r->GetSprite()->texture) continue;
    wanderers += r->gameObject()->name() == "Body";
    EXPECT_EQ(testing::MarkerPixels(*r->EffectiveTexture()), 0) << r->gameObject()->name() << ": " << r->GetSprite()->texture->Name();
  }
  EXPECT_EQ(wanderers, 6);  // two on each landscape
}

TEST_F(OverworldPeople, ADialogueOffersItsPuzzlesAndAnAnswerFocusesItsMapAndStartsThePuzzle) {
  Press("ModePuzzles");
  driver.RunFor(1.0);
  DialogManager* anselm = Person("Brother Anselm");
  DialogManager* hilde = Person("Hilde");
  Talk(anselm);
  ASSERT_TRUE(anselm->IsOpen());
  EXPECT_EQ(anselm->TextBox->text, "Peace be with you, traveller.");
  EXPECT_FALSE(hilde->IsClickable()) << "one dialogue at a time";
  PressButton(anselm->NextButton.get());
  PressButton(anselm->NextButton.get());
  ASSERT_EQ(anselm->AnswerButtons().size(), 2u);
  EXPECT_TRUE(anselm->AnswerButtons()[0]->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(Label(anselm, 0), "Defend the chapel");
  EXPECT_EQ(Label(anselm, 1), "Locked");
  EXPECT_FALSE(anselm->AnswerButtons()[1]->GetComponent<Image>()->Enabled()) << "locked behind the first";
  driver.RunFor(0.3);
  Shot("dialogue-en.png");

  PressAnswer(anselm, 1);
  EXPECT_TRUE(anselm->IsOpen()) << "a locked answer cannot be pressed";
  PressAnswer(anselm, 0);
  EXPECT_FALSE(anselm->IsOpen()) << "an answer closes the dialogue";
  EXPECT_EQ(PlayerOptions::ChosenMap(), MapOf("Millbrook")) << "its map is focused";
  driver.Step();  // the puzzle starts once the map's grid and panels have begun
  ASSERT_NE(PlayerOptions::ChosenPuzzle(), nullptr);
  EXPECT_EQ(PlayerOptions::ChosenPuzzle()->Identifier, "01_01_02");
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Puzzle);
  // The puzzle begins on the map, the computer defending at its best.
  EXPECT_EQ(StateName(), "IngameState");
  EXPECT_EQ(PlayerOptions::Difficulty(), 100);
  GameManager* gm = FindObjectOfType<GameManager>();
  ASSERT_TRUE(gm && gm->GetBoard());
  EXPECT_EQ(gm->GetBoard()->transform()->Position(), MapOf("Millbrook")->LevelSelector->transform()->Position());
  // The grid beside the board used to stay up during a puzzle started from a dialogue.
  EXPECT_FALSE(GridOf("Millbrook")->gameObject()->ActiveInHierarchy()) << "the grid steps aside for the match";
  driver.RunFor(1.6);
  EXPECT_FALSE(anselm->gameObject()->ActiveInHierarchy()) << "the people stand in the overview only";
}

// Puzzles are solved while their map is focused, when the people are away: they look again on
// coming back.
TEST_F(OverworldPeople, MarkersAndAnswerLabelsFollowTheSolvedPuzzles) {
  Press("ModePuzzles");
  driver.RunFor(1.0);
  DialogManager* anselm = Person("Brother Anselm");
  DialogManager* hilde = Person("Hilde");
  TapFlag("Millbrook");
  driver.RunFor(1.6);
  ASSERT_EQ(StateName(), "PuzzleSelectionState");
  EXPECT_FALSE(anselm->gameObject()->ActiveInHierarchy());
  for (const char* id : {"01_01_02", "01_01_04"}) {
    PlayerOptions::SetChosenPuzzle(PuzzleNamed("Millbrook", id));
    ComputerLoses();  // the puzzle won, as the match tells it
    driver.Step();
    EXPECT_TRUE(PuzzleNamed("Millbrook", id)->IsSolved()) << id;
  }
  Press("Leave map");
  driver.RunFor(1.6);
  EXPECT_EQ(StateName(), "OverworldState");
  EXPECT_FALSE(anselm->DialogAvaiableObject->ActiveSelf()) << "all its puzzles are solved, also those solved while it was away";
  EXPECT_TRUE(hilde->DialogAvaiableObject->ActiveSelf());
  EXPECT_TRUE(anselm->IsClickable()) << "solved out, still there to talk to";
  Talk(anselm);
  PressButton(anselm->NextButton.get());
  PressButton(anselm->NextButton.get());
  EXPECT_EQ(Label(anselm, 0), "Defend the chapel (solved)");
  EXPECT_EQ(Label(anselm, 1), "Clear the graveyard (solved)");
}

TEST_F(OverworldPeople, TheDialogueSpeaksGerman) {
  Localization::SetLanguage("German");
  driver.runtime().LoadSceneNow("Overworld");  // as a German player's game opens it
  driver.RunFor(0.5);
  Press("ModePuzzles");
  driver.RunFor(1.0);
  DialogManager* hilde = Person("Hilde");
  Talk(hilde);
  EXPECT_EQ(hilde->TextBox->text, "Mein Feld ist schon wieder voller Skelette!");
  Talk(hilde);
  EXPECT_EQ(Label(hilde, 0), "Das Feld bewachen");
  EXPECT_EQ(Label(hilde, 1), "Gesperrt");
  EXPECT_EQ(hilde->DeclineButton->GetComponentInChildren<Text>()->text, "Jetzt nicht");
  driver.RunFor(0.3);
  Shot("dialogue-de.png");
  PressButton(hilde->DeclineButton.get());
  EXPECT_FALSE(hilde->IsOpen());
  EXPECT_TRUE(Person("Brother Anselm")->IsClickable());

  Talk(hilde);
  Press("Next world");
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "Frozen North");
  EXPECT_FALSE(hilde->IsOpen()) << "her dialogue does not follow the player into another world";

  Press("Previous world");
  Talk(hilde);
  ASSERT_TRUE(hilde->IsOpen());
  driver.runtime().LoadSceneNow("Overworld");  // leaving with a dialogue open
  driver.RunFor(0.2);
  EXPECT_NE(Person("Hilde"), nullptr);
}

// Broken people are refused with who and where; the shipped file is read by every scene build.
TEST(OverworldPeopleContent, BrokenEntriesAreRefusedWithTheirNameAndWorld) {
  const WorldCollectionContent& worlds = WorldCollectionContent::Load("Overworld/Worlds/Overworld");
  const WorldContent& marches = worlds.Worlds.front();
  const char* colours = R"("Colours": [[0.5, 0.2, 0.1], [0.9, 0.7, 0.5]])";
  auto person = [&colours](const char* lines, const char* answers) {
    return nlohmann::json::parse(std::string(R"([{"Name": "Ruth", "Unit": "u.png", "Portrait": "p.png", "At": [0, 0], )") + colours +
                                 R"(, "Lines": )" + lines + R"(, "Answers": )" + answers + "}]");
  };
  const char* two = R"(["a", "b"])";
  const char* one = R"([{"Puzzle": "01_01_01", "Text": "t"}])";
  EXPECT_EQ(overworld_scene::ReadCharacters(person(two, one), marches).front().Dialog.AnswerOptions.size(), 1u);
  struct Case {
    const char* what;
    const char* lines;
    const char* answers;
    const char* says;
    const char* colours = nullptr;  // the figure's colours, when not the good ones
  } cases[] = {
      {"one line", R"(["a"])", one, "two to four lines"},
      {"five lines", R"(["a", "b", "c", "d", "e"])", one, "two to four lines"},
      {"no answer", two, "[]", "one to three"},
      {"four answers", two,
       R"([{"Puzzle": "01_01_01", "Text": "t"}, {"Puzzle": "01_01_02", "Text": "t"}, {"Puzzle": "01_01_03", "Text": "t"}, {"Puzzle": "01_01_04", "Text": "t"}])",
       "one to three"},
      {"the same puzzle twice", two, R"([{"Puzzle": "01_01_01", "Text": "t"}, {"Puzzle": "01_01_01", "Text": "u"}])",
       "different answers"},
      {"another world's puzzle", two, R"([{"Puzzle": "02_01_01", "Text": "t"}])", "\"02_01_01\", which is no puzzle"},
      {"a lock of another world", two, R"([{"Puzzle": "01_01_02", "SolveToUnlock": "00_01_01", "Text": "t"}])",
       "\"00_01_01\""},
      {"no colours", two, one, "needs \"Colours\"", R"("Shade": 1)"},
      {"one colour", two, one, "needs \"Colours\"", R"("Colours": [[0.5, 0.2, 0.1]])"},
      {"a colour of two numbers", two, one, "needs \"Colours\"", R"("Colours": [[0.5, 0.2], [0.9, 0.7, 0.5]])"},
      {"a colour by name", two, one, "needs \"Colours\"", R"("Colours": ["red", "pink"])"},
  };
  const char* good = colours;
  for (const Case& c : cases) {
    colours = c.colours ? c.colours : good;
    try {
      overworld_scene::ReadCharacters(person(c.lines, c.answers), marches);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Ruth in Green Marches"), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace rb::testing
