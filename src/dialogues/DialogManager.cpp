/*
 * Runs a character's dialogue, from its answer buttons to its panel and clickability.
 * PlayNextDialog both opens the panel and advances it, and CloseDialogue or another character's
 * opening resets it to the first line. The managers coordinate through two static events, opened
 * and closed, which each one hears while enabled, including those it raises itself. The
 * _isActiveDialog flag lets a manager ignore its own opening event. Clickability depends on two
 * switches, the collider and IsInteractable, and both must be on.
 */
#include "dialogues/DialogManager.h"

#include "match/GameManager.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "positions/catalogue/Puzzle.h"

namespace rb {

namespace {
// An option without a SolveToUnlock puzzle is open from the start.
bool Unlocked(const PuzzleTuple& option) { return !option.SolveToUnlock || option.SolveToUnlock->IsSolved(); }
}  // namespace

void DialogManager::Awake() {
  _mouseIneractionScript = GetComponent<MouseIneractionScript>();
  _collider = GetComponent<BoxCollider2D>();
  _buttons.clear();
  // Hidden before anything else runs, so IsOpen is false until PlayNextDialog shows the panel.
  if (DialopgCanvas) DialopgCanvas->SetActive(false);
}

void DialogManager::MakeAnswerButtons() {
  for (const PuzzleTuple& option : Dialog.AnswerOptions) {
    GameObject* button = Instantiate(_buttonPrefab, AnswerRow ? AnswerRow->transform() : nullptr);
    auto* answer = button->GetComponent<PuzzleSelectDialogOption>();
    // Stops at a wrongly built template here, before the option is filled in through a null
    // pointer.
    if (!answer) throw std::runtime_error("the answer button template \"" + _buttonPrefab.Name() + "\" has no puzzle option");
    answer->TutorialVideo = option.TutorialVideo;
    answer->VideoName = option.VideoName;
    // An empty text leaves whatever the template already carries.
    if (!option.TutorialText.empty()) answer->TutorialText = option.TutorialText;
    answer->Puzzle = option.PuzzleToPlay;
    answer->SolveToUnlock = option.SolveToUnlock;
    // Choosing an answer also closes the dialogue. The search includes inactive children, so a
    // hidden button is wired too.
    if (auto* click = button->GetComponentInChildren<Button>(true)) click->OnClick.Add(this, &DialogManager::CloseDialogue);
    _buttons.emplace_back(answer);
  }
}

void DialogManager::Start() {
  LogAndPassOn("DialogManager.Start", [&] {
    MakeAnswerButtons();
    if (DeclineButton) DeclineButton->OnClick.Add(this, &DialogManager::CloseDialogue);
    if (NextButton) NextButton->OnClick.Add(this, &DialogManager::PlayNextDialog);
    CheckIfDialogAvaiable(nullptr);
  });
}

void DialogManager::OnEnable() {
  DialogWillBeOpened.Add(this, &DialogManager::DeactivateSelf);
  DialogWillBeClosed.Add(this, &DialogManager::ActivateSelf);
  PuzzleSelectionManager::APuzzleWasSolved.Add(this, &DialogManager::CheckIfDialogAvaiable);
  // Solves heard by nobody while switched off (a character hidden during a match on its map)
  // would leave a stale marker.
  CheckIfDialogAvaiable(nullptr);
  // The flag prevents a second subscription when the character is enabled again, since OnDisable
  // leaves this one in place.
  if (!_listensToGameEnded) {  // from the first enabling until destroyed, also while disabled
    GameManager::GameEnded.Add(this, &DialogManager::HandleGameEnded);
    _listensToGameEnded = true;
  }
}

// Unsubscribes before closing, so the closing event reaches the other characters but does not
// switch this one's own collider back on.
void DialogManager::OnDisable() {
  DialogWillBeOpened.Remove(this, &DialogManager::DeactivateSelf);
  DialogWillBeClosed.Remove(this, &DialogManager::ActivateSelf);
  PuzzleSelectionManager::APuzzleWasSolved.Remove(this, &DialogManager::CheckIfDialogAvaiable);
  // A character that leaves (its world switched away, its map focused) takes its open dialogue
  // along, so no panel talks for someone who is not there and the others are clickable again.
  if (IsOpen()) CloseDialogue();
}

void DialogManager::OnDestroy() {
  if (_listensToGameEnded) GameManager::GameEnded.Remove(this, &DialogManager::HandleGameEnded);
}

bool DialogManager::IsClickable() const {
  return _collider && _collider->Enabled() && (!_mouseIneractionScript || _mouseIneractionScript->IsInteractable);
}

// Works out clickability and marker separately. With one unlocked, solved puzzle and one locked
// option, the character can be clicked but shows no marker. With no options at all it is neither
// clickable nor marked.
void DialogManager::CheckIfDialogAvaiable(Puzzle*) {
  LogAndPassOn("DialogManager.CheckIfDialogAvaiable", [&] {
    bool anyUnlocked = false, waiting = false;
    for (const PuzzleTuple& option : Dialog.AnswerOptions) {
      if (!Unlocked(option)) continue;
      anyUnlocked = true;
      // An unlocked option without a puzzle makes the character clickable but never lights the
      // marker.
      if (option.PuzzleToPlay && !option.PuzzleToPlay->IsSolved()) waiting = true;
    }
    if (_collider) _collider->SetEnabled(anyUnlocked);
    if (_mouseIneractionScript) _mouseIneractionScript->IsInteractable = anyUnlocked;
    if (DialogAvaiableObject) DialogAvaiableObject->SetActive(waiting);
  });
}

void DialogManager::PlayNextDialog() {
  LogAndPassOn("DialogManager.PlayNextDialog", [&] {
    // Must be set before the event is raised: DeactivateSelf would otherwise close this panel and
    // disable this collider along with the others.
    _isActiveDialog = true;
    DialogWillBeOpened.Raise();
    if (DialopgCanvas) DialopgCanvas->SetActive(true);
    const int lines = static_cast<int>(Dialog.DialogTexts.size());
    // A character without lines goes straight to its answers instead of reading past the end.
    if (_currentDialogCount < lines && TextBox)
      TextBox->text = Localization::Translate(Dialog.DialogTexts[static_cast<std::size_t>(_currentDialogCount)]);
    // With no lines the count becomes 1, which already counts as the last, so the answers appear
    // on the first call.
    _currentDialogCount = std::min(_currentDialogCount + 1, std::max(lines, 1));
    const bool last = _currentDialogCount >= lines;
    ShowDialogOptions(last);
    // Back to the start, so another call after the last line begins the dialogue again.
    if (last) _currentDialogCount = 0;
    _isActiveDialog = false;
  });
}

// The next button and the closing choices exclude each other: one side is shown exactly when the
// other is hidden.
void DialogManager::ShowDialogOptions(bool isLastText) {
  LogAndPassOn("DialogManager.ShowDialogOptions", [&] {
    if (NextButton) NextButton->gameObject()->SetActive(!isLastText);
    if (DeclineButton) DeclineButton->gameObject()->SetActive(isLastText);
    for (const Ref<PuzzleSelectDialogOption>& option : _buttons) {
      if (!option) continue;
      // Refreshed at each step, also while the buttons are still hidden, so they are up to date
      // when they appear.
      option->SetSprite();
      option->gameObject()->SetActive(isLastText);
    }
  });
}

void DialogManager::CloseDialogue() {
  LogAndPassOn("DialogManager.CloseDialogue", [&] {
    // Ignores a close that arrives while PlayNextDialog is still running.
    if (_isActiveDialog) return;
    _currentDialogCount = 0;
    if (DialopgCanvas) DialopgCanvas->SetActive(false);
    // Raised last, when this panel is already hidden; the enabled managers answer it with
    // ActivateSelf.
    DialogWillBeClosed.Raise();
  });
}

// The reaction to another character's opening. Unlike CloseDialogue it raises no closing event,
// which would make the characters clickable again while the new dialogue is open.
void DialogManager::DeactivateSelf() {
  LogAndPassOn("DialogManager.DeactivateSelf", [&] {
    if (_isActiveDialog) return;
    _currentDialogCount = 0;
    if (DialopgCanvas) DialopgCanvas->SetActive(false);
    if (_collider) _collider->SetEnabled(false);
  });
}

// Turns on the collider without looking at the options. A character with nothing unlocked is still
// held back by IsInteractable, which CheckIfDialogAvaiable sets.
void DialogManager::ActivateSelf() {
  if (_collider) _collider->SetEnabled(true);
}

// Restores the collider after a match, whoever lost, even if this character was disabled meanwhile
// and missed a closing event.
void DialogManager::HandleGameEnded(Player*) { ActivateSelf(); }

}  // namespace rb
