// PuzzleTuple: one answer option of a puzzle dialogue — the puzzle it starts, the puzzle that
// must be solved first (or none), and the tutorial video and text shown with it.
#pragma once

#include <memory>
#include <string>

namespace rb {

class Puzzle;
class VideoClip;

struct PuzzleTuple {
  Puzzle* PuzzleToPlay = nullptr;
  Puzzle* SolveToUnlock = nullptr;
  std::shared_ptr<VideoClip> TutorialVideo;
  std::string TutorialText;  // localization key
  std::string VideoName;
};

}  // namespace rb
