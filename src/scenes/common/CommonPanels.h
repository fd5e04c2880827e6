// The panels every scene with menus shares, built into the scene's interface canvas:
//
//   panels::Panel options = panels::BuildOptionsPanel(canvas, {team1Light, team2Dark});
//   panels::Panel credits = panels::BuildCreditsPanel(canvas);
//   handler.OptionsMenu = options.controller;  handler.CreditsMenu = credits.controller;
//   panels::OpenButton(bar, MenuActions::OptionsOpened, "Options", ...);   // sends the action
//
// Options ("OptionsState"): language flags, music and sound volume with mutes, board
// transparency with a preview, orientation (from the next match on), both sides' team colours,
// full screen, the version, and a way to the credits. Credits ("CreditsState"): the art and
// music, the chess engine, the puzzles and the libraries, with links. Both close with their
// Close button or Escape (panels::PanelKeys) and go back to the state they came from.
//
// The help screen is not a menu state: HelpMenuController shows and hides it (a button, or F1),
// and with it the piece symbols over the characters.
#pragma once

#include <memory>
#include <string>

#include "menus/MenuActions.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace rb {

class Button;
class GameObject;
class HelpMenuController;
class MenuController;
class TutorialTextController;
class Transform;

namespace panels {

struct Panel {
  MenuController* controller = nullptr;
  GameObject* animated = nullptr;  // the object that carries the controller
  Transform* content = nullptr;    // the framed panel with everything in it
};

// The materials the colour buttons of each side recolour (either may be empty, e.g. in a menu
// without a match: the choice is still stored and applied to the next match).
struct OptionsSetup {
  MaterialPtr side1, side2;
};

Panel BuildOptionsPanel(Transform* canvas, const OptionsSetup& setup = {});
Panel BuildCreditsPanel(Transform* canvas);

// The pictures the help screen explains (the board's own tile overlays).
struct HelpLegend {
  std::shared_ptr<Sprite> moveable, attackable, markedToMove, markedToAttack, selected;
};
HelpMenuController* BuildHelpScreen(Transform* canvas, const HelpLegend& legend);

// A button that sends `action` to the scene's menu state machine (labelled by a localization key).
Button* ActionButton(Transform* parent, const std::string& name, const std::string& key, MenuActions action, Vec2 size,
                     Vec2 position, Vec2 anchor = {0.5f, 0.5f});
// The help button (the help icon) that toggles the help screen.
Button* HelpButton(Transform* parent, HelpMenuController* help, Vec2 size, Vec2 position, Vec2 anchor);

// The tutorial screen above everything (its own canvas): the video in its frame, the caption and
// a close button; the controller sits on `host`.
TutorialTextController* BuildTutorialScreen(GameObject& host);

// Registers the objects of the "Systems" content (the language start-up, the pointer and the
// full-screen keeper) with the start-up loader. Call before PreLoader::Execute().
void RegisterSystems();

}  // namespace panels
}  // namespace rb
