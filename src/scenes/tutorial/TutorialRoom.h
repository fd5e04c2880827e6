#pragma once

#include <map>
#include <string>

#include "dialogues/DialogManager.h"
#include "dialogues/TutorialVideos.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb::tutorial {

// An answer of a mentor: a lesson video on the tutorial screen, in the player's language
// (data/videos/<lesson>.<suffix>.webm).
class LessonOption : public Behaviour, public DialogAnswerOption {
 public:
  std::map<std::string, std::string> videoSuffix;  // language → file suffix

  void SetOffer(const std::shared_ptr<VideoClip>&, const std::string& videoName, const std::string* tutorialText,
                Puzzle*, Puzzle*) override {
    lesson_ = videoName;
    if (tutorialText) caption_ = *tutorialText;
    if (Text* label = GetComponentInChildren<Text>(true)) label->text = Localization::Translate("Lesson." + lesson_);
    if (Button* b = ClickButton()) b->OnClick.Add(this, &LessonOption::ShowLesson);
  }
  void SetSprite() override {}  // a lesson is never locked
  Button* ClickButton() override { return GetComponentInChildren<Button>(true); }

  std::string VideoFile() const {
    auto it = videoSuffix.find(Localization::CurrentLanguage());
    return lesson_ + "." + (it != videoSuffix.end() ? it->second : "en") + ".webm";
  }
  void ShowLesson() {
    TutorialTextController::ShowTutorialScreenGlobal(VideoFile(), Localization::Translate(caption_),
                                                     VideoAspectMode::FitInside);
  }

 private:
  std::string lesson_, caption_;
};

// A button's way out of the room.
class SceneDoor : public Behaviour {
 public:
  std::string scene;
  void Open() { SceneManager::LoadScene(scene); }
};

}  // namespace rb::tutorial
