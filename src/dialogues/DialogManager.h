// DialogManager: a character on the map that talks. A click on it (or its next button) shows
// its lines one at a time in its panel; after the last line it offers its answer buttons (each
// starts a puzzle) and a decline button. Only one dialogue is open at a time: opening one closes
// every other and makes the other characters unclickable until it is closed.
//
// A character is clickable while at least one answer option is unlocked (its SolveToUnlock is
// empty or solved); its marker shows while an unlocked option's puzzle is still unsolved.
#pragma once

#include <string>
#include <vector>

#include "common/SmallBehaviours.h"
#include "menus/DialogEvents.h"
#include "overworld/PuzzleSelectButton.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/input/Physics2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "positions/catalogue/PuzzleTuple.h"

namespace rb {

class Player;
class Puzzle;

// The lines and answer options of one character (set in the scene).
struct DialogScript {
  std::vector<std::string> DialogTexts;  // localization keys, in order
  std::vector<PuzzleTuple> AnswerOptions;
};

// DialogWillBeOpened comes from DialogEvents, so that the overworld's change-world dialog (a layer
// below) hears it too.
class DialogManager : public Behaviour, public DialogEvents {
 public:
  Ref<GameObject> DialopgCanvas;
  Ref<GameObject> DialogAvaiableObject;
  Ref<Text> TextBox;
  DialogScript Dialog;
  Ref<Button> DeclineButton, NextButton;
  Template _buttonPrefab;  // its root carries a PuzzleSelectDialogOption and its Button
  Ref<GameObject> AnswerRow;

  static inline Event<> DialogWillBeClosed;

  void PlayNextDialog();
  void CloseDialogue();
  void CheckIfDialogAvaiable(Puzzle* puzzle);
  void ActivateSelf();
  void DeactivateSelf();
  void HandleGameEnded(Player* playerLost);
  void ShowDialogOptions(bool isLastText);

  // For the scene and tests.
  int CurrentDialogCount() const { return _currentDialogCount; }
  bool IsOpen() const { return DialopgCanvas && DialopgCanvas->ActiveSelf(); }
  bool IsClickable() const;
  const std::vector<Ref<PuzzleSelectDialogOption>>& AnswerButtons() const { return _buttons; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MakeAnswerButtons();

  Ref<MouseIneractionScript> _mouseIneractionScript;
  int _currentDialogCount = 0;
  std::vector<Ref<PuzzleSelectDialogOption>> _buttons;
  bool _isActiveDialog = false;
  Ref<BoxCollider2D> _collider;
  bool _listensToGameEnded = false;
};

}  // namespace rb
