// What an overworld character's answer button does beside its PuzzleSelectDialogOption: it names
// its puzzle (or says it is locked or solved), and a press first focuses the map the puzzle lies
// on, so the match is set up on that map's board, then starts the puzzle.
#pragma once

#include <map>
#include <string>

#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/PuzzleSelectButton.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Sequence.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "positions/catalogue/Puzzle.h"

namespace rb::overworld_scene {

class DialogAnswer : public Behaviour {
 public:
  std::map<std::string, std::string> labels;  // puzzle identifier → localization key

  void StartFromDialog() {
    auto* option = GetComponent<PuzzleSelectDialogOption>();
    if (!option || !option->IsUnlocked()) return;
    // A click comes from the engine's input: a refused start is logged and the game goes on.
    LogAndContinue("Dialogue answer", [&] {
      Map* focused = FocusMapOf(option->Puzzle.get());
      if (!focused) {
        option->StartPuzzle();
        return;
      }
      // The map's grid and panels were shown just now and begin to listen for the match in their
      // first frame; started at once, the match would find the grid still up beside the board.
      focused->StartSequence(StartNextFrame(option));
    });
  }

 protected:
  void Awake() override {
    if (auto* button = GetComponent<Button>()) button->OnClick.Add(this, &DialogAnswer::StartFromDialog);
  }
  // The dialogue fills the option in after the copy is made and shows it after refreshing its look.
  void OnEnable() override {
    auto* option = GetComponent<PuzzleSelectDialogOption>();
    Text* label = GetComponentInChildren<Text>(true);
    if (!option || !label) return;
    std::string key = "Dialog.Answer.Locked";
    if (option->IsUnlocked() && option->Puzzle) {
      auto it = labels.find(option->Puzzle->Identifier);
      key = it != labels.end() ? it->second : "Dialog.Answer.Play";
    }
    label->text = Localization::Translate(key);
    if (option->IsUnlocked() && option->Puzzle && option->Puzzle->IsSolved())
      label->text += " " + Localization::Translate("Dialog.Answer.Solved");
    label->color.a = option->IsUnlocked() ? 1.0f : 0.6f;
  }

 private:
  // Focuses the map the puzzle lies on; that map when it was focused just now, else none.
  static Map* FocusMapOf(Puzzle* puzzle) {
    if (!puzzle) return nullptr;
    for (LevelSelector* flag : FindObjectsOfType<LevelSelector>(true)) {
      PuzzleSelectionManager* grid = flag->_puzzleSelectionManager.get();
      if (!grid) continue;
      for (const Ref<Puzzle>& p : grid->Puzzles)
        if (p.get() == puzzle) {
          if (LevelSelector::ActiveLevelSelected() == flag) return nullptr;
          LevelSelector::DeselectLevel();
          flag->SelectLevel();
          return flag->GetMap();
        }
    }
    return nullptr;
  }

  // Runs on the map, which stays shown: the dialogue (and this button) is hidden by the press.
  static Sequence StartNextFrame(Ref<PuzzleSelectDialogOption> option) {
    co_await NextFrame();
    if (PuzzleSelectDialogOption* o = option.get())
      LogAndContinue("Dialogue answer", [&] { o->StartPuzzle(); });
  }
};

}  // namespace rb::overworld_scene
