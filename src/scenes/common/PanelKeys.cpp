/*
 * Gives one Escape press to at most one receiver: a shown help screen comes first, and only
 * without one does the key go to the menu state machine, if its current state is options or
 * credits.
 */
#include "scenes/common/PanelKeys.h"

#include <string>

#include "menus/HelpSymbols.h"
#include "menus/MenuStateHandler.h"
#include "platform/core/Core.h"

namespace rb::panels {

bool HandleEscape() {
  for (HelpMenuController* help : FindObjectsOfType<HelpMenuController>())
    if (help->IsShown()) {
      help->ToggleHelpScreen();
      return true;
    }
  MenueState* state = MenuStateHandler::CurrentState();
  MenuStateHandler* handler = FindObjectOfType<MenuStateHandler>();
  if (!state || !handler || !(state->OptionsMenu() || state->CreditsMenu())) return false;
  handler->ChangeStateWithAction(MenuActions::EscapePressed);
  return true;
}

}  // namespace rb::panels
