// The tutorial screen and the moments it shows a video with its caption:
// - TutorialTextController: the scene's one screen (video player, caption, close button); while
//   it shows, a match holds its opening move (GameManagerData::BoardIsCovered);
// - IntroductionVideoController: one video with its caption key and fitting;
// - VideoOnFirstVisitController: once per installation, on the first visit of "OverworldState";
// - VideoWhenPuzzleUnsolved: whenever one of its puzzles is selected while still unsolved.
// "Done for good" is 1 stored under a controller's EventName, so it holds across restarts.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/MenuActions.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoLayout.h"
#include "platform/video/VideoPlayer.h"

namespace rb {

class MenueState;
class Puzzle;

// The file name of a tutorial video in the player's language, "<video>.<suffix>.webm" as
// tools/render-videos writes them; `suffixByLanguage` maps a language to its suffix ("en" when
// the language has none).
std::string TutorialVideoFileName(const std::string& video, const std::map<std::string, std::string>& suffixByLanguage);

class TutorialTextController : public Behaviour {
 public:
  Ref<Text> _textBox;
  Ref<VideoPlayer> _videoPlayer;
  Ref<GameObject> _holder;

  // The scene's screen: the last one created.
  static TutorialTextController* Instance() { return _tutorialTextController.get(); }

  // On the scene's screen (nothing without one).
  static void ShowTutorialScreenGlobal(const std::shared_ptr<VideoClip>& video, const std::string& text,
                                       VideoAspectMode ratio);
  static void ShowTutorialScreenGlobal(const std::string& videoName, const std::string& text, VideoAspectMode ratio);

  // A missing video or caption changes nothing; otherwise the screen shows and plays it.
  void ShowTutorialScreen(const std::shared_ptr<VideoClip>& video, const std::string& text, VideoAspectMode ratio);
  // The same for a file of the game's video folder (<data>/videos).
  void ShowTutorialScreen(const std::string& videoName, const std::string& text, VideoAspectMode ratio);
  void CloseTutorialScreen();
  bool IsShowing() const { return _holder && _holder->ActiveSelf(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  using ClipHandler = void (TutorialTextController::*)(const std::shared_ptr<VideoClip>&, const std::string&,
                                                       VideoAspectMode);
  static constexpr ClipHandler kShowClip = &TutorialTextController::ShowTutorialScreen;
  bool _listensToOptions = false;
  bool _coversBoard = false;
  void Show(const std::string& text, VideoAspectMode ratio);
  static inline Ref<TutorialTextController> _tutorialTextController;
};

// A video of the tutorial with its caption (plain data, set in the scene).
struct IntroductionVideoController {
  std::shared_ptr<VideoClip> _video;
  std::string _text;  // localization key of the caption
  VideoAspectMode _videoAspectRatio = VideoAspectMode::FitInside;
  std::string _videoName;  // not read

  void ShowVideo() const;
};

class VideoOnFirstVisitController : public Behaviour {
 public:
  IntroductionVideoController introductionVideoController;
  std::string EventName;

  void HandleMenuChanged(MenueState* state);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class VideoWhenPuzzleUnsolved : public Behaviour {
 public:
  IntroductionVideoController introductionVideoController;
  std::string EventName;
  std::vector<Ref<Puzzle>> _puzzles;

  void HandleMenuChanging(MenuActions action);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rb
