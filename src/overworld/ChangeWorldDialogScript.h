// The dialog that offers to travel to another world scene: pages of text with a Next button,
// and on the last page a decline and a travel button. Opening it closes the other dialogues
// (DialogEvents::DialogWillBeOpened, the dialogue manager's notification). It becomes available (its marker shows)
// once its puzzle is solved, or at once when it has none.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb {

class Puzzle;

class ChangeWorldDialogScript : public Behaviour {
 public:
  Ref<GameObject> DialopgCanvas;
  Ref<GameObject> DialogAvaiableObject;
  Ref<Text> TextBox;
  Ref<GameObject> AnswerRow;
  Ref<Button> DeclineButton;
  Ref<Button> NextButton;
  Ref<Button> MoveToWorldButton;
  std::vector<std::string> Dialogs;
  std::string WorldToGo;
  Ref<Puzzle> PuzzleToSolve;

  void PlayNextDialog();
  void CloseDialogue();
  void GoToScen();
  void CheckIfDialogAvaiable(Puzzle* puzzle);

  int CurrentDialogCount() const { return _currentDialogCount; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void CheckAvailable() { CheckIfDialogAvaiable(nullptr); }
  int _currentDialogCount = 0;
  bool _isActiveDialog = false;
};

}  // namespace rb
