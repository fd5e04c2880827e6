// A button that starts a puzzle or a match set-up on the focused map. PuzzleSelectButton is a
// sprite with a collider on the landscape; PuzzleSelectDialogOption is an image button inside a
// character dialogue, which may first start a tutorial video.
//
// Starting writes the record's set-up into PlayerOptions (record, teams, round limit, outcome,
// difficulty, match mode) and then starts the match through the overworld.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"
#include "platform/video/VideoLayout.h"

namespace rb {

class BoxCollider2D;
class Image;
class Puzzle;
class SpriteRenderer;
class VideoClip;

// The match mode a record is played in, from the overworld mode (unchanged in the tutorial).
void SetGameModeForRecord(bool isPuzzle);
// Writes the record's set-up into PlayerOptions and starts it (the shared part of both buttons).
void StartRecord(Puzzle& puzzle);

class PuzzleSelectButton : public Behaviour, public PointerHandler {
 public:
  std::shared_ptr<Sprite> UnlockedSprite, LockedSprite, SolvedSprite;
  Ref<rb::Puzzle> Puzzle;
  bool IsUnlocked = false;

  void UpdateLockState();
  void SetSprite();
  void StartGame();
  void SetGameMode(bool isPuzzle) { SetGameModeForRecord(isPuzzle); }

  // A click comes from the engine's input: a failure is logged there and the game goes on.
  void OnPointerClick() override;

 protected:
  void Awake() override;

 private:
  void FindParts();
  Ref<SpriteRenderer> _renderer;
  Ref<BoxCollider2D> _collider;
};

class PuzzleSelectDialogOption : public Behaviour {
 public:
  std::shared_ptr<Sprite> UnlockedSprite, LockedSprite, SolvedSprite;
  static inline Event<> PuzzleIsStarted;
  static inline Event<std::shared_ptr<VideoClip>, std::string, VideoAspectMode> TutorialIsStarted;
  std::shared_ptr<VideoClip> TutorialVideo;
  std::string VideoName;
  std::string TutorialText;
  Ref<rb::Puzzle> SolveToUnlock;
  Ref<rb::Puzzle> Puzzle;

  // No puzzle to solve first, or it is solved.
  bool IsUnlocked() const;
  void SetSprite();
  void StartPuzzle();
  void SetGameMode(bool isPuzzle) { SetGameModeForRecord(isPuzzle); }

 protected:
  void Awake() override;

 private:
  Ref<Image> _buttonImage;
};

}  // namespace rb
