#pragma once

#include <map>
#include <string>

#include "dialogues/DialogManager.h"
#include "dialogues/TutorialVideos.h"
#include "overworld/PuzzleSelectButton.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb::tutorial {

// An answer of a mentor: a lesson video on the tutorial screen, in the player's language
// (data/videos/<lesson>.<suffix>.webm). It sits beside the answer's PuzzleSelectDialogOption,
// which carries the lesson's name (VideoName) and caption key (TutorialText); a lesson has no
// puzzle, so the option itself starts nothing.
class LessonOption : public Behaviour {
 public:
  std::map<std::string, std::string> videoSuffix;  // language → file suffix

  std::string VideoFile() const {
    return TutorialVideoFileName(Lesson(), videoSuffix);
  }
  void ShowLesson() {
    auto* option = GetComponent<PuzzleSelectDialogOption>();
    TutorialTextController::ShowTutorialScreenGlobal(VideoFile(), Localization::Translate(option ? option->TutorialText : ""),
                                                     VideoAspectMode::FitInside);
  }

 protected:
  void Awake() override {
    if (Button* b = GetComponentInChildren<Button>(true)) b->OnClick.Add(this, &LessonOption::ShowLesson);
  }
  // The dialogue fills the option in after the copy is made; the label follows when it is shown.
  void OnEnable() override {
    if (Text* label = GetComponentInChildren<Text>(true)) label->text = Localization::Translate("Lesson." + Lesson());
  }

 private:
  std::string Lesson() const {
    auto* option = GetComponent<PuzzleSelectDialogOption>();
    return option ? option->VideoName : "";
  }
};

// A button's way out of the room.
class SceneDoor : public Behaviour {
 public:
  std::string scene;
  void Open() { SceneManager::LoadScene(scene); }
};

}  // namespace rb::tutorial
