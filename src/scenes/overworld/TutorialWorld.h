// The tutorial world's own small behaviours (BuildTutorialWorld.cpp places them).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dialogues/DialogManager.h"
#include "dialogues/TutorialVideos.h"
#include "menus/MenuStateHandler.h"
#include "overworld/PuzzleSelectButton.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/video/VideoClip.h"
#include "settings/PlayerOptions.h"

namespace rb::overworld_scene {

// Reads the tutorial's videos when its world is first shown, not at every start of the scene:
// the first-visit video and the mentors' lesson videos (each answer's VideoName), in the
// player's language. Placed after the mentors, so their answer buttons copy the clips.
class TutorialVideoFiles : public Behaviour {
 public:
  std::map<std::string, std::string> videoSuffix;  // language → file suffix
  std::string firstVisitVideo;
  Ref<VideoOnFirstVisitController> firstVisit;
  std::vector<Ref<DialogManager>> mentors;

  std::filesystem::path FileOf(const std::string& video) const {
    return Application::DataPath() / "videos" / TutorialVideoFileName(video, videoSuffix);
  }

 protected:
  void Awake() override {
    if (firstVisit && !firstVisitVideo.empty())
      firstVisit->introductionVideoController._video = VideoClip::Load(FileOf(firstVisitVideo));
    for (const Ref<DialogManager>& mentor : mentors) {
      if (!mentor) continue;
      for (PuzzleTuple& answer : mentor->Dialog.AnswerOptions)
        if (!answer.TutorialVideo && !answer.VideoName.empty()) answer.TutorialVideo = VideoClip::Load(FileOf(answer.VideoName));
    }
  }
};

// A lesson is a match set-up with a line. For those the dialogue option keeps the mode of the
// last match, and only the puzzle mode plays the line's first move for the computer: so while
// the tutorial is shown every lesson it starts is played as a puzzle.
class TutorialLessonMode : public Behaviour {
 public:
  void PlayAsPuzzle() { PlayerOptions::SetChosenGameMode(GameModes::Puzzle); }

 protected:
  void OnEnable() override { PuzzleSelectDialogOption::PuzzleIsStarted.Add(this, &TutorialLessonMode::PlayAsPuzzle); }
  void OnDisable() override { PuzzleSelectDialogOption::PuzzleIsStarted.Remove(this, &TutorialLessonMode::PlayAsPuzzle); }
};

// The crossroads' tutorial way opens the world scene past its title, straight into the tutorial,
// as the title's tutorial button would. It waits for the scene's first frame, so that the world
// shown at the start has begun (and moves the board when the training room is selected).
class TutorialArrival : public Behaviour {
 public:
  static void RequestOnNextLoad() { requested_ = true; }
  static bool IsRequested() { return requested_; }
  static void ResetForNewProcess() { requested_ = false; }

 protected:
  void Update() override {
    if (looked_) return;
    looked_ = true;
    if (!requested_) return;
    requested_ = false;
    PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Tutorial);
    if (auto* menus = FindObjectOfType<MenuStateHandler>()) menus->ChangeStateWithAction(MenuActions::OverworldSelected);
  }

 private:
  bool looked_ = false;
  static inline bool requested_ = false;
};

}  // namespace rb::overworld_scene
