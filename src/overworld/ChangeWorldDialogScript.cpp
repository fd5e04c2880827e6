/*
 * Steps through pages of text with one counter and shows or hides the canvas and buttons to match.
 * PlayNextDialog both opens the dialog and turns the page. It raises the shared DialogWillBeOpened
 * event, which this object also listens to, so a flag keeps it from closing itself. CloseDialogue
 * goes back to the first page.
 */
#include "overworld/ChangeWorldDialogScript.h"

#include "menus/DialogEvents.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "positions/catalogue/Puzzle.h"

namespace rb {

void ChangeWorldDialogScript::Start() {
  if (DialopgCanvas) DialopgCanvas->SetActive(false);
  DialogEvents::DialogWillBeOpened.Add(this, &ChangeWorldDialogScript::CloseDialogue);
  PuzzleSelectionManager::APuzzleWasSolved.Add(this, &ChangeWorldDialogScript::CheckIfDialogAvaiable);
  if (MoveToWorldButton) MoveToWorldButton->OnClick.Add(this, &ChangeWorldDialogScript::GoToScen);
  if (DeclineButton) DeclineButton->OnClick.Add(this, &ChangeWorldDialogScript::CloseDialogue);
  if (NextButton) NextButton->OnClick.Add(this, &ChangeWorldDialogScript::PlayNextDialog);
  // Covers a puzzle solved before this object subscribed, whose event it missed.
  CheckAvailable();
}

void ChangeWorldDialogScript::OnDestroy() {
  DialogEvents::DialogWillBeOpened.Remove(this, &ChangeWorldDialogScript::CloseDialogue);
  PuzzleSelectionManager::APuzzleWasSolved.Remove(this, &ChangeWorldDialogScript::CheckIfDialogAvaiable);
  if (MoveToWorldButton) MoveToWorldButton->OnClick.Remove(this, &ChangeWorldDialogScript::GoToScen);
  if (DeclineButton) DeclineButton->OnClick.Remove(this, &ChangeWorldDialogScript::CloseDialogue);
  if (NextButton) NextButton->OnClick.Remove(this, &ChangeWorldDialogScript::PlayNextDialog);
}

void ChangeWorldDialogScript::CheckIfDialogAvaiable(Puzzle* /*puzzle*/) {
  // The solved puzzle passed in is ignored and the dialog's own puzzle is asked, so the event may
  // come from any puzzle.
  if (DialogAvaiableObject) DialogAvaiableObject->SetActive(!PuzzleToSolve || PuzzleToSolve->IsSolved());
}

void ChangeWorldDialogScript::PlayNextDialog() {
  LogAndPassOn("ChangeWorldDialogScript.PlayNextDialog", [&] {
    if (Dialogs.empty()) return;
    // The event below also calls CloseDialogue on this object. Without the flag that call would
    // set the counter to 0, and every press of Next would show the first page.
    _isActiveDialog = true;
    DialogEvents::DialogWillBeOpened.Raise();
    if (DialopgCanvas) DialopgCanvas->SetActive(true);
    if (TextBox) TextBox->text = Dialogs[static_cast<std::size_t>(_currentDialogCount)];
    ++_currentDialogCount;
    // With three pages the counter reads 1, 2 and 3 here. The third call swaps Next for the two
    // answer buttons and rewinds to 0, so the next opening starts over.
    bool lastPage = _currentDialogCount >= static_cast<int>(Dialogs.size());
    if (NextButton) NextButton->gameObject()->SetActive(!lastPage);
    if (DeclineButton) DeclineButton->gameObject()->SetActive(lastPage);
    if (MoveToWorldButton) MoveToWorldButton->gameObject()->SetActive(lastPage);
    if (lastPage) _currentDialogCount = 0;
    _isActiveDialog = false;
  });
}

void ChangeWorldDialogScript::CloseDialogue() {
  if (_isActiveDialog) return;
  if (DialopgCanvas) DialopgCanvas->SetActive(false);
  _currentDialogCount = 0;
}

void ChangeWorldDialogScript::GoToScen() {
  LogAndPassOn("ChangeWorldDialogScript.GoToScen", [&] { SceneManager::LoadScene(WorldToGo); });
}

}  // namespace rb
