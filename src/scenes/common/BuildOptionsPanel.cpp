/*
 * Builds the options panel by stacking the setting rows from the rows namespace under a title,
 * with the version text and two buttons along the bottom. Each row wires its own controls; this
 * code decides only where they go and which material each side's colour row changes.
 */
#include "menus/VersionShower.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/OptionsRows.h"
#include "scenes/common/PanelKit.h"

namespace rb::panels {

Panel BuildOptionsPanel(Transform* canvas, const OptionsSetup& setup) {
  Panel p = MakeMenuPanel(canvas, "Options", {860, 650});
  Transform* c = p.content;
  Text* title = MakeLabel(c, "Options title", "Options", kTitleSize, {600, 44}, {0, -34}, TextAnchor::MiddleCenter, {0.5f, 1});
  title->font = "title";
  title->color = ui::kGold;
  // The number passed to a row is its distance down from the panel's top, so moving one row means
  // checking the gaps to its neighbours.
  rows::Language(c, 96);
  rows::Music(c, 166);
  rows::SoundEffects(c, 216);
  rows::Transparency(c, 276);
  rows::Orientation(c, 346);
  rows::TeamColours(c, 414, 1, setup.side1);
  rows::TeamColours(c, 460, 2, setup.side2);
  // These two share one line: the second starts at kSpeedX instead of the label column.
  rows::FullScreen(c, 520);
  rows::SceneSpeed(c, 520);

  Text* version = ui::MakeText(c, "Version", "", kBodySize, {260, 30}, {36, 40}, TextAnchor::MiddleLeft, {0, 0});
  version->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  version->color = {0.75f, 0.72f, 0.64f, 1};
  version->gameObject()->AddComponent<VersionShower>();
  ActionButton(c, "Options credits", "Credits", MenuActions::CreditsOpened, {170, 40}, {0, 40}, {0.5f, 0});
  ActionButton(c, "Options close", "Close", MenuActions::MenuClosed, {170, 40}, {-120, 40}, {1, 0});
  return p;
}

}  // namespace rb::panels
