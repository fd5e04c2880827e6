/*
 * Lays out the test board's control panel from fixed offsets and returns the widgets the scene
 * needs in a Controls record. No click handlers are attached here; that is left to the caller. The
 * rows hang from the panel's top edge, so their y values are negative and fall with each row,
 * while the status line is anchored to the bottom edge. The undo question is a separate panel
 * placed directly on the canvas.
 */
#include <string>

#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Widgets.h"
#include "scenes/enginetestboard/EngineTestBoardBuilders.h"

namespace rb::enginetestboard {
namespace {

// The text is looked up once, while the panel is built. Unlike a LocalizedText component, the
// resulting string does not follow a later change of language.
std::string Tr(std::string_view key) { return Localization::Translate(key); }

// A label over a field, both hanging from the panel's top edge.
TextInput* MakeField(Transform* panel, const std::string& name, const std::string& label, const std::string& hint,
                     float width, Vec2 at) {
  Text* caption = ui::MakeText(panel, name + " label", label, 17, {width, 24}, at, TextAnchor::MiddleLeft, {0.5f, 1});
  caption->color = ui::kParchment;
  // The given position is that of the caption, and the field sits 34 units below it: a caption at
  // -122 puts its field at -156. Leave room for both when moving a row.
  return ui::MakeTextInput(panel, name, hint, {width, 38}, {at.x, at.y - 34}, {0.5f, 1});
}

// The question before the engine takes a move back; hidden until Undo is pressed.
void MakeUndoQuestion(Transform& canvas, Controls& c) {
  // Moved 220 units left of the canvas centre, towards the board and away from the engine panel on
  // the right.
  Image* question = ui::MakePanel(&canvas, "Undo question", {480, 190}, {-220, 0}, "ui.panel.thick");
  Text* text = ui::MakeText(question->transform(), "Undo question text", Tr("EngineTestBoard.UndoQuestion"), 19,
                            {420, 80}, {0, 30});
  text->color = ui::kParchment;
  c.yes = ui::MakeButton(question->transform(), "Undo yes", Tr("EngineTestBoard.Yes"), {150, 44}, {-90, -50});
  c.no = ui::MakeButton(question->transform(), "Undo no", Tr("EngineTestBoard.No"), {150, 44}, {90, -50});
  // The question is still active when it is returned; Wire in BuildEngineTestBoard.cpp hides it.
  c.undoPanel = question->gameObject();
}

}  // namespace

Controls BuildPanel(Transform& canvas) {
  Controls c;
  // Anchored to the middle of the right edge. With its centre 230 units in and a half width of
  // 210, a margin of 20 units remains.
  Image* panel = ui::MakePanel(&canvas, "Engine panel", {420, 680}, {-230, 0}, "ui.panel", {1, 0.5f});
  c.panel = panel->GetComponent<RectTransform>();
  Transform* p = panel->transform();
  Text* title = ui::MakeText(p, "Title", Tr("EngineTestBoard.Title"), 30, {380, 44}, {0, -40}, TextAnchor::MiddleCenter,
                             {0.5f, 1});
  title->font = "title";
  title->color = ui::kGold;
  Text* hint = ui::MakeText(p, "Hint", Tr("EngineTestBoard.Hint"), 15, {370, 44}, {0, -86}, TextAnchor::MiddleCenter,
                            {0.5f, 1});
  hint->color = ui::kParchment;

  // Skill and time share one row: two fields 175 wide, centred at -95 and 95, leave a gap of 15
  // units. The "5" and "1" are passed as hints, not as the fields' text.
  c.skill = MakeField(p, "Skill", Tr("EngineTestBoard.Skill"), "5", 175, {-95, -122});
  c.time = MakeField(p, "Thinking time", Tr("EngineTestBoard.Time"), "1", 175, {95, -122});
  c.start = ui::MakeButton(p, "Start engine", Tr("EngineTestBoard.Start"), {360, 46}, {0, -234}, "ui.button", {0.5f, 1});
  c.fen = MakeField(p, "Position", "FEN", "", 384, {0, -296});
  if (c.fen->textComponent) c.fen->textComponent->fontSize = 11;  // a whole FEN fits
  c.custom = ui::MakeButton(p, "Play from position", Tr("EngineTestBoard.Custom"), {360, 46}, {0, -384}, "ui.button",
                            {0.5f, 1});
  c.move = ui::MakeButton(p, "Engine move", Tr("EngineTestBoard.Move"), {360, 52}, {0, -452}, "ui.button.large", {0.5f, 1});
  c.undo = ui::MakeButton(p, "Undo", Tr("EngineTestBoard.Undo"), {175, 46}, {-92, -516}, "ui.button", {0.5f, 1});
  c.restart = ui::MakeButton(p, "Restart", Tr("Restart"), {175, 46}, {92, -516}, "ui.button", {0.5f, 1});
  // Starts empty; ChessGame receives this text as its statusText.
  c.status = ui::MakeText(p, "Status", "", 16, {370, 70}, {0, 50}, TextAnchor::MiddleCenter, {0.5f, 0});
  c.status->color = ui::kGold;
  MakeUndoQuestion(canvas, c);
  return c;
}

}  // namespace rb::enginetestboard
