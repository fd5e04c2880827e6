// The showcase: one screen that shows every engine facility at once — animated characters
// of two teams in their colours on a tile-map board, flickering lights over a darker
// ambient, two virtual cameras that blend, and every interface widget.
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/render/ArtLibrary.h"
#include "scenes/Scenes.h"
#include "scenes/showcase/ShowcaseBuilders.h"
#include "scenes/showcase/ShowcaseDirector.h"
#include "scenes/showcase/ShowcaseMedia.h"

namespace rb {

namespace showcase {
namespace {

// Connects the widgets to the director's methods. The widgets are used without a null check, so
// BuildInterface must have filled in each one named here.
void WireDirector(ShowcaseDirector* director, const ShowcaseInterface& parts) {
  Animator* starAnim = parts.star;
  parts.attack->OnClick.Add(director, &ShowcaseDirector::NextDuel);
  parts.switchCam->OnClick.Add(director, &ShowcaseDirector::SwitchCamera);
  // The lambda keeps its own copy of the pointer, because parts refers to a local of BuildShowcase
  // that is gone when the button is pressed.
  parts.help->OnClick.Add(director, [starAnim] { starAnim->SetTrigger("PuzzleSolved"); });
  parts.slider->OnValueChanged.Add(director, &ShowcaseDirector::SetBoardOpacity);
  parts.nameField->OnValueChanged.Add(director, &ShowcaseDirector::NameChanged);
  // Button i gets choice i, so the buttons must follow the order of kColourChoices and never
  // outnumber it.
  for (std::size_t i = 0; i < parts.colourButtons.size(); ++i) {
    ColourChoice ch = kColourChoices[i];
    parts.colourButtons[i]->OnClick.Add(director, [director, ch] { director->SetTeamColour(ch.main, ch.highlight); });
  }
}

}  // namespace
}  // namespace showcase

void BuildShowcase() {
  using namespace showcase;
  ArtLibrary::Get().EnsureManifest();
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "showcase");

  GameObject* root = GameObject::Create("Showcase");
  ShowcaseCameras cameras = BuildCameras(*root);
  TileMap* board = BuildBoard(*root);
  ShowcaseCharacters characters = BuildCharacters(*root);
  BuildLights(*root);
  GameObject* canvas = ui::MakeCanvas("Showcase Interface");
  ShowcaseInterface parts = BuildInterface(*canvas->transform());

  auto* director = root->AddComponent<ShowcaseDirector>([&](ShowcaseDirector& d) {
    const std::vector<GameObject*>& c = characters.duellists;
    // The list is read in pairs of attacker and victim: five characters give the duels (0, 1) and
    // (2, 3), and the fifth is left out.
    for (std::size_t i = 0; i + 1 < c.size(); i += 2)
      d.duels.push_back({c[i]->GetComponent<Animator>(), c[i + 1]->GetComponent<Animator>()});
    d.overview = cameras.overview;
    d.closeUp = cameras.closeUp;
    d.star = parts.star;
    d.cameraLabel = parts.cameraLabel;
    d.board = board;
    d.opacityLabel = parts.opacityLabel;
    d.nameField = parts.nameField;
    d.greeting = parts.greeting;
    d.light = characters.lightTeam;
  });
  WireDirector(director, parts);
  parts.panelAnim->SetTrigger("Open_Menu");

  // The media part finds "Pieces" and "Brazier" by name under the root, so it comes after the
  // builders.
  AddShowcaseMedia(*root, *canvas);
}

}  // namespace rb
