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
class VideoClip;

// The lines and answer options of one character (set in the scene).
struct DialogScript {
  std::vector<std::string> DialogTexts;  // localization keys, in order
  std::vector<PuzzleTuple> AnswerOptions;
};

// What a dialogue needs of an answer button. The template given to a DialogManager carries one
// behaviour that implements it (the overworld's puzzle option, through a small adapter, once
// that option sits below the dialogues in the library order).
class DialogAnswerOption {
 public:
  virtual ~DialogAnswerOption() = default;
  // The option's offer; `tutorialText` is null when the option keeps its template's text.
  virtual void SetOffer(const std::shared_ptr<VideoClip>& video, const std::string& videoName,
                        const std::string* tutorialText, Puzzle* puzzle, Puzzle* solveToUnlock) = 0;
  // Refreshes the look (locked, unlocked, solved).
  virtual void SetSprite() = 0;
  // The button whose click closes the dialogue.
  virtual Button* ClickButton() = 0;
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
  Template _buttonPrefab;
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
  const std::vector<Ref<GameObject>>& AnswerButtons() const { return _buttons; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static DialogAnswerOption* OptionOf(GameObject* button);
  void MakeAnswerButtons();

  Ref<MouseIneractionScript> _mouseIneractionScript;
  int _currentDialogCount = 0;
  std::vector<Ref<GameObject>> _buttons;
  bool _isActiveDialog = false;
  Ref<BoxCollider2D> _collider;
  bool _listensToGameEnded = false;
};

}  // namespace rb
