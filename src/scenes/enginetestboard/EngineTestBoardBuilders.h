// The builders of the engine test board, by the part of the screen they make. The look (colours,
// sizes, the piece glyphs) is content: data/content/enginetestboard/look.json.
#pragma once

#include <map>
#include <string>

#include "platform/core/Math.h"

namespace rb {
class Button;
class Camera;
class ChessGame;
class GameObject;
class InitializeChessTile;
class RectTransform;
class Text;
class TextInput;
class Transform;
}  // namespace rb

namespace rb::enginetestboard {

struct SideLook {
  Color fill, outline;
};

struct BoardLook {
  float cameraSize = 1.2f;
  Color background;
  std::string backdrop;
  Color backdropTint;
  Color dark, light, frame, target, labels;
  std::string pieceFont;
  int piecePixels = 96;
  float pieceSize = 0.3f;  // world height of a glyph's line
  float rimPixels = 4;     // the outline's width, in the glyph's pixels
  SideLook white, black;
  std::map<char, std::string> glyphs;  // "PNBRQK": the filled chess symbol
};
// Reads the look (LookContent.cpp). Throws std::runtime_error naming the file when it is
// missing or broken.
BoardLook ReadLook();

// The camera (framing the board beside the panel), the dimmed landscape behind, the board's
// frame and the rank and file letters (BuildStage.cpp).
Camera* BuildStage(GameObject& root, const BoardLook& look, RectTransform* panel);

// The square and piece templates (PieceLooks.cpp): squares with their colour, a collider and
// the pointer wiring; pieces as a chess symbol with a rim.
void FillTemplates(InitializeChessTile& builder, const BoardLook& look, ChessGame* game);

struct Controls {
  RectTransform* panel = nullptr;
  TextInput *skill = nullptr, *time = nullptr, *fen = nullptr;
  Button *start = nullptr, *custom = nullptr, *move = nullptr, *undo = nullptr, *restart = nullptr;
  GameObject* undoPanel = nullptr;
  Button *yes = nullptr, *no = nullptr;
  Text* status = nullptr;
};
// The panel at the right with the fields and buttons, and the undo question (BuildPanel.cpp).
Controls BuildPanel(Transform& canvas);

}  // namespace rb::enginetestboard
