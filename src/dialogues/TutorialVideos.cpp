/*
 * Puts videos with captions on one shared screen and decides when they appear. The two trigger
 * controllers listen to menu events while enabled, check their stored EventName and call
 * ShowVideo, which translates the caption and goes through the static functions to the registered
 * screen. A puzzle's dialogue option reaches the same screen by its own event. While the screen is
 * up it holds GameManagerData::BoardIsCovered, which closing or destroying it releases.
 */
#include "dialogues/TutorialVideos.h"

#include "match/GameManager.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "overworld/PuzzleSelectButton.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"

namespace rb {

std::string TutorialVideoFileName(const std::string& video, const std::map<std::string, std::string>& suffixByLanguage) {
  // If the map holds "German" with "de", the video "castle" becomes "castle.de.webm" while
  // CurrentLanguage() returns "German", and "castle.en.webm" for a language the map lacks.
  auto it = suffixByLanguage.find(Localization::CurrentLanguage());
  return video + "." + (it != suffixByLanguage.end() ? it->second : "en") + ".webm";
}

namespace {
constexpr const char* kOverworldState = "OverworldState";
}

// --- the screen ---

void TutorialTextController::Awake() {
  _tutorialTextController = this;
  if (_holder) _holder->SetActive(false);
}

// A dialogue option that starts a puzzle with a video shows it here; heard from the start on,
// also while the screen is hidden, until the screen is gone.
void TutorialTextController::Start() {
  PuzzleSelectDialogOption::TutorialIsStarted.Add(this, kShowClip);
  _listensToOptions = true;
}

void TutorialTextController::OnDestroy() {
  // A screen destroyed before its Start has not subscribed, so it has nothing to remove.
  if (_listensToOptions) PuzzleSelectDialogOption::TutorialIsStarted.Remove(this, kShowClip);
  // Only a screen that covered the board itself clears the flag; otherwise a match held by another
  // screen would be let go.
  if (_coversBoard) GameManagerData::BoardIsCovered = false;
  // A newer screen may have registered itself in its Awake, and that registration must outlive
  // this object.
  if (_tutorialTextController.get() == this) _tutorialTextController = nullptr;
}

void TutorialTextController::ShowTutorialScreenGlobal(const std::shared_ptr<VideoClip>& video, const std::string& text,
                                                      VideoAspectMode ratio) {
  if (auto* screen = Instance()) screen->ShowTutorialScreen(video, text, ratio);
}

void TutorialTextController::ShowTutorialScreenGlobal(const std::string& videoName, const std::string& text,
                                                      VideoAspectMode ratio) {
  if (auto* screen = Instance()) screen->ShowTutorialScreen(videoName, text, ratio);
}

void TutorialTextController::ShowTutorialScreen(const std::shared_ptr<VideoClip>& video, const std::string& text,
                                                VideoAspectMode ratio) {
  LogAndPassOn("TutorialTextController.ShowTutorialScreen", [&] {
    // Checked before anything is touched, so a refused call leaves a video that is already playing
    // as it was.
    if (text.empty() || !video || !_videoPlayer) return;
    _videoPlayer->SetClip(video);
    Show(text, ratio);
  });
}

void TutorialTextController::ShowTutorialScreen(const std::string& videoName, const std::string& text,
                                                VideoAspectMode ratio) {
  LogAndPassOn("TutorialTextController.ShowTutorialScreen", [&] {
    if (text.empty() || videoName.empty() || !_videoPlayer) return;
    _videoPlayer->SetUrl(Application::DataPath() / "videos" / videoName);
    Show(text, ratio);
  });
}

// Last step of both overloads. They have set the source and checked _videoPlayer, which is why it
// is used here without a check, while the text box and the holder may be absent.
void TutorialTextController::Show(const std::string& text, VideoAspectMode ratio) {
  if (_textBox) _textBox->text = text;
  _videoPlayer->SetAspectMode(ratio);
  if (_holder) _holder->SetActive(true);
  GameManagerData::BoardIsCovered = _coversBoard = true;  // a match starting now waits with its first move
  _videoPlayer->Play();
}

void TutorialTextController::CloseTutorialScreen() {
  LogAndPassOn("TutorialTextController.CloseTutorialScreen", [&] {
    if (_videoPlayer) _videoPlayer->Stop();
    if (_holder) _holder->SetActive(false);
    GameManagerData::BoardIsCovered = _coversBoard = false;
  });
}

// A record without a caption shows nothing; its empty key is not looked up (and not warned about).
void IntroductionVideoController::ShowVideo() const {
  TutorialTextController::ShowTutorialScreenGlobal(_video, _text.empty() ? std::string{} : Localization::Translate(_text),
                                                   _videoAspectRatio);
}

// --- first visit ---

void VideoOnFirstVisitController::OnEnable() {
  MenuStateHandler::MenuChangedAction.Add(this, &VideoOnFirstVisitController::HandleMenuChanged);
}

void VideoOnFirstVisitController::OnDisable() {
  MenuStateHandler::MenuChangedAction.Remove(this, &VideoOnFirstVisitController::HandleMenuChanged);
}

void VideoOnFirstVisitController::HandleMenuChanged(MenueState* state) {
  LogAndPassOn("VideoOnFirstVisitController.HandleMenuChanged", [&] {
    if (!state || state->Name() != kOverworldState) return;
    if (Preferences::GetInt(EventName, 0) == 1) return;
    introductionVideoController.ShowVideo();
    // Stored after the call: if ShowVideo throws, the key stays unset and the next visit tries
    // again.
    Preferences::SetInt(EventName, 1);
  });
}

// --- unsolved puzzle ---

void VideoWhenPuzzleUnsolved::OnEnable() {
  MenuStateHandler::MenuChangingAction.Add(this, &VideoWhenPuzzleUnsolved::HandleMenuChanging);
}

void VideoWhenPuzzleUnsolved::OnDisable() {
  MenuStateHandler::MenuChangingAction.Remove(this, &VideoWhenPuzzleUnsolved::HandleMenuChanging);
}

void VideoWhenPuzzleUnsolved::HandleMenuChanging(MenuActions action) {
  LogAndPassOn("VideoWhenPuzzleUnsolved.HandleMenuChanging", [&] {
    if (action != MenuActions::PuzzleSelected || Preferences::GetInt(EventName, 0) == 1) return;
    Puzzle* chosen = PlayerOptions::ChosenPuzzle();
    Puzzle* match = nullptr;
    // Puzzles are compared by identity, not by content. Empty entries are skipped, so having no
    // chosen puzzle matches nothing.
    for (const Ref<Puzzle>& p : _puzzles)
      if (p && p.get() == chosen) {
        match = p.get();
        break;
      }
    if (!match) return;
    // Three cases: an unsolved record with IsPuzzle set shows the video and stores nothing; an
    // unsolved one without it shows the video and stores 1; a solved one shows nothing and stores
    // 1. The key belongs to the whole list, so one solved puzzle of the list ends the video for
    // the others too.
    if (!match->IsSolved()) {
      introductionVideoController.ShowVideo();
      if (match->IsPuzzle) return;  // again at the next selection, while it stays unsolved
    }
    Preferences::SetInt(EventName, 1);
  });
}

}  // namespace rb
