// Talking characters: lines one at a time, answers after the last, one dialogue open at a time,
// and who is clickable and marked as puzzles get solved.
#include <gtest/gtest.h>

#include "dialogues/DialogManager.h"
#include "match/GameManager.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"

namespace rb {
namespace {

// The answer button as the scenes make it: an image button carrying the puzzle option.
const Template kAnswer{"Answer", [](GameObject& root) {
                         root.AddComponent<Image>();
                         root.AddComponent<Button>();
                         // A recognisable default, so a test can tell whether an option has
                         // overwritten the template's text.
                         root.AddComponent<PuzzleSelectDialogOption>(
                             [](PuzzleSelectDialogOption& o) { o.TutorialText = "template text"; });
                       }};

// Builds characters around three puzzles that the tests offer as answers or use as conditions. The
// options hold pointers to these members, and progress is written to the scoped store under each
// puzzle's Identifier, which is why the identifiers have to differ.
struct DialogFixture : ::testing::Test {
  ScopedPreferenceStore store;
  FrameDriver driver;
  Puzzle first, second, locked;

  void SetUp() override {
    Localization::ReadTables();
    Localization::SetLanguage("English");
    first.Identifier = "90_01_01";
    second.Identifier = "90_01_02";
    locked.Identifier = "90_01_03";
  }
  // Wires up a whole character: the clickable object, its panel with text and buttons, the row for
  // the answers and the marker. The panel is created visible and it is the manager that hides it.
  // Panel and marker are objects of their own, not children of the character, so switching the
  // character off does not hide them by itself.
  DialogManager* Character(const std::string& name, std::vector<std::string> lines, std::vector<PuzzleTuple> options) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<BoxCollider2D>();
    go->AddComponent<MouseIneractionScript>();
    GameObject* panel = GameObject::Create(name + " panel");
    auto* text = panel->AddComponent<Text>();
    auto* next = GameObject::Create("Next", panel->transform())->AddComponent<Button>();
    auto* decline = GameObject::Create("Decline", panel->transform())->AddComponent<Button>();
    GameObject* row = GameObject::Create("Answers", panel->transform());
    GameObject* marker = GameObject::Create(name + " marker");
    auto* d = go->AddComponent<DialogManager>([&](DialogManager& m) {
      m.DialopgCanvas = panel;
      m.DialogAvaiableObject = marker;
      m.TextBox = text;
      m.Dialog = {std::move(lines), std::move(options)};
      m.NextButton = next;
      m.DeclineButton = decline;
      m._buttonPrefab = kAnswer;
      m.AnswerRow = row;
    });
    driver.Step();  // Start makes the answer buttons
    return d;
  }
  // Looks at the button's own flag, not its parents', so a button in a closed panel can still
  // count as shown.
  static bool Shown(const Ref<Button>& b) { return b && b->gameObject()->ActiveSelf(); }
  // An empty list answers false, so a character whose buttons were never made cannot pass as
  // showing its answers.
  static bool AnswersShown(DialogManager* d) {
    for (const auto& b : d->AnswerButtons())
      if (!b->gameObject()->ActiveSelf()) return false;
    return !d->AnswerButtons().empty();
  }
  static std::string Tr(const char* key) { return Localization::Translate(key); }
};

TEST_F(DialogFixture, ThreeLinesThenTheAnswersAndTheNextOpeningStartsAgain) {
  auto* d = Character("Mentor", {"WinText", "LooseText", "Restart"}, {{&first}});
  EXPECT_FALSE(d->IsOpen()) << "hidden when created";
  for (const char* key : {"WinText", "LooseText"}) {
    d->PlayNextDialog();
    EXPECT_TRUE(d->IsOpen());
    EXPECT_EQ(d->TextBox->text, Tr(key));
    EXPECT_TRUE(Shown(d->NextButton));
    EXPECT_FALSE(Shown(d->DeclineButton));
    EXPECT_FALSE(d->AnswerButtons()[0]->gameObject()->ActiveSelf());
  }
  // The button takes the same step as PlayNextDialog, here from the second line to the third and
  // last, where Next gives way to Decline and the answers.
  d->NextButton->Click();
  EXPECT_EQ(d->TextBox->text, Tr("Restart"));
  EXPECT_FALSE(Shown(d->NextButton));
  EXPECT_TRUE(Shown(d->DeclineButton));
  EXPECT_TRUE(AnswersShown(d));
  d->PlayNextDialog();
  EXPECT_EQ(d->TextBox->text, Tr("WinText")) << "after the last line the next opening starts at the first";
}

TEST_F(DialogFixture, OneLineShowsTheAnswersAtOnceAndAnAnswerClosesTheDialogue) {
  auto* d = Character("Guard", {"WinText"}, {{&first}, {&second}});
  d->PlayNextDialog();
  EXPECT_TRUE(Shown(d->DeclineButton));
  EXPECT_TRUE(AnswersShown(d));
  auto* answer = d->AnswerButtons()[1]->GetComponent<Button>();
  // Checked before the click, so that a button that is merely hidden or disabled is reported as
  // such and not as a dialogue that failed to close.
  ASSERT_TRUE(answer->IsActiveAndEnabled()) << d->AnswerButtons()[1]->gameObject()->ActiveInHierarchy();
  answer->Click();
  EXPECT_FALSE(d->IsOpen());
}

TEST_F(DialogFixture, ACharacterWithoutLinesOffersItsAnswersInsteadOfFailing) {
  auto* d = Character("Mute", {}, {{&first}});
  ScopedLogCapture capture;
  d->PlayNextDialog();
  EXPECT_TRUE(AnswersShown(d));
  EXPECT_EQ(capture.Count("", LogLevel::Error), 0);
}

TEST_F(DialogFixture, OpeningASecondDialogueClosesTheFirstUntilItIsClosed) {
  auto* a = Character("A", {"WinText", "LooseText"}, {{&first}});
  auto* b = Character("B", {"Restart"}, {{&second}});
  a->PlayNextDialog();
  // The count is the number of lines shown so far. Closing puts it back to 0, so a dialogue broken
  // off starts again at its first line.
  ASSERT_EQ(a->CurrentDialogCount(), 1);
  EXPECT_FALSE(b->IsClickable()) << "the others cannot be clicked while a dialogue is open";
  EXPECT_TRUE(a->IsClickable());
  // Called directly, this opens the dialogue although b is not clickable: the block concerns
  // clicks only, and opening closes whichever dialogue was open.
  b->PlayNextDialog();
  EXPECT_FALSE(a->IsOpen());
  EXPECT_EQ(a->CurrentDialogCount(), 0);
  EXPECT_TRUE(b->IsOpen());
  b->DeclineButton->Click();
  EXPECT_FALSE(b->IsOpen());
  EXPECT_TRUE(a->IsClickable());
  EXPECT_TRUE(b->IsClickable());

  a->PlayNextDialog();
  // Besides closing its own dialogue, the character has to release the others, or they would stay
  // blocked with no dialogue left to close.
  a->gameObject()->SetActive(false);  // its world is switched away
  EXPECT_FALSE(a->IsOpen()) << "a character that is gone takes its dialogue along";
  EXPECT_TRUE(b->IsClickable());
  a->gameObject()->SetActive(true);
  EXPECT_EQ(a->CurrentDialogCount(), 0);
}

TEST_F(DialogFixture, MarkersAndClicksFollowWhatIsSolvedAndUnlocked) {
  auto* open = Character("Open", {"WinText"}, {{&first}});
  // The second entry of an option is the puzzle to solve first. So second is what is offered here,
  // and the puzzle named locked is the condition for it.
  auto* gated = Character("Gated", {"WinText"}, {{&second, &locked}});
  auto* empty = Character("Empty", {"WinText"}, {});
  EXPECT_TRUE(open->DialogAvaiableObject->ActiveSelf());
  EXPECT_TRUE(open->IsClickable());
  EXPECT_FALSE(gated->IsClickable()) << "its only option is locked";
  EXPECT_FALSE(gated->DialogAvaiableObject->ActiveSelf());
  EXPECT_FALSE(empty->IsClickable()) << "no options: not clickable";
  EXPECT_FALSE(empty->DialogAvaiableObject->ActiveSelf());

  // A stored 0 counts as solved, just as the 2 below does, so the check cannot be for a positive
  // value.
  Preferences::SetInt(first.Identifier, 0);
  Preferences::SetInt(locked.Identifier, 2);
  // Each character reads the store anew: gated opens up because locked is solved, although the
  // puzzle passed in is first.
  for (auto* d : {open, gated, empty}) d->CheckIfDialogAvaiable(&first);
  EXPECT_FALSE(open->DialogAvaiableObject->ActiveSelf()) << "all its unlocked puzzles are solved";
  EXPECT_TRUE(open->IsClickable()) << "but it can still be talked to";
  EXPECT_TRUE(gated->IsClickable());
  EXPECT_TRUE(gated->DialogAvaiableObject->ActiveSelf());

  open->PlayNextDialog();  // the others are switched off ...
  EXPECT_FALSE(gated->IsClickable());
  GameManager::GameEnded.Raise(nullptr);  // ... and a match's end switches them on again
  EXPECT_TRUE(gated->IsClickable());
  open->CloseDialogue();
  // Closing makes the others clickable again, but that must not extend to a character that has
  // nothing to offer.
  EXPECT_FALSE(empty->GetComponent<MouseIneractionScript>()->IsInteractable) << "closing leaves the click handler as it was";
}

TEST_F(DialogFixture, AnEmptyTutorialTextKeepsTheTemplatesText) {
  auto* d = Character("Teacher", {"WinText"},
                      {{&first, nullptr, nullptr, "", "intro.webm"}, {&second, &locked, nullptr, "Video.Pawn", ""}});
  // The answer buttons follow the order of the options, so index 0 belongs to first and index 1 to
  // second.
  PuzzleSelectDialogOption* keep = d->AnswerButtons()[0].get();
  PuzzleSelectDialogOption* given = d->AnswerButtons()[1].get();
  EXPECT_EQ(keep->TutorialText, "template text");
  EXPECT_EQ(given->TutorialText, "Video.Pawn");
  EXPECT_EQ(keep->VideoName, "intro.webm");
  EXPECT_EQ(keep->Puzzle.get(), &first);
  EXPECT_EQ(given->SolveToUnlock.get(), &locked);
  EXPECT_EQ(keep->transform()->Parent(), d->AnswerRow->transform());
}

// The overworld's solve notification reaches every character, and an answer locked behind another
// puzzle shows its button only once that puzzle is solved.
TEST_F(DialogFixture, ASolvedPuzzleUpdatesMarkersAndTheLockedAnswersLook) {
  // Elder offers first freely and second once first is solved; Scout has a single answer that also
  // waits for first. One solved puzzle thus changes both characters.
  auto* d = Character("Elder", {"WinText"}, {{&first}, {&second, &first}});
  auto* after = Character("Scout", {"WinText"}, {{&locked, &first}});
  ASSERT_TRUE(d->DialogAvaiableObject->ActiveSelf());
  ASSERT_FALSE(after->IsClickable());
  d->PlayNextDialog();
  // The pointer is used again after closing and reopening, which relies on the buttons being made
  // once and reused.
  auto* lockedImage = d->AnswerButtons()[1]->GetComponent<Image>();
  EXPECT_TRUE(d->AnswerButtons()[0]->GetComponent<Image>()->Enabled());
  // The lock shows in the Image being disabled, not in the button's object being switched off.
  EXPECT_FALSE(lockedImage->Enabled()) << "a locked answer cannot be pressed";
  d->CloseDialogue();

  Preferences::SetInt(first.Identifier, 1);
  // The result is stored before the event is raised, because the listeners look it up in the
  // store.
  PuzzleSelectionManager::APuzzleWasSolved.Raise(&first);
  EXPECT_TRUE(d->DialogAvaiableObject->ActiveSelf()) << "the answer it unlocked waits now";
  EXPECT_TRUE(after->IsClickable());
  EXPECT_TRUE(after->DialogAvaiableObject->ActiveSelf());
  d->PlayNextDialog();
  EXPECT_TRUE(lockedImage->Enabled()) << "the look is refreshed when the answers show";

  // Now everything both characters offer is solved, so both markers ought to go out; Scout's stays
  // lit at first only because it is switched off when the event comes.
  Preferences::SetInt(second.Identifier, 1);
  Preferences::SetInt(locked.Identifier, 1);
  after->gameObject()->SetActive(false);  // a character switched off does not listen ...
  PuzzleSelectionManager::APuzzleWasSolved.Raise(&second);
  EXPECT_FALSE(d->DialogAvaiableObject->ActiveSelf());
  EXPECT_TRUE(after->DialogAvaiableObject->ActiveSelf());
  after->gameObject()->SetActive(true);  // ... and looks again when switched on
  EXPECT_FALSE(after->DialogAvaiableObject->ActiveSelf());
}

}  // namespace
}  // namespace rb
