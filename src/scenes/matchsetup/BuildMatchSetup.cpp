// "MatchSetup": the backdrop, the names, the difficulty group and the two buttons.
#include <string>
#include <vector>

#include "audio/SoundeffectController.h"
#include "audio/StopAllOtherAudioSources.h"
#include "characters/TeamContent.h"
#include "engine/DifficultyScript.h"
#include "menus/GameMenu.h"
#include "menus/NameLimitHint.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/matchsetup/MapChooser.h"
#include "scenes/mainmenu/MenuBackdrop.h"
#include "scenes/mainmenu/MenuFraming.h"
#include "settings/PlayerOptions.h"
#include "settings/UIData.h"

namespace rb {
namespace {

// Looks the text up once, at build time; widgets filled through it hold a plain string, not the
// key.
std::string Tr(std::string_view key) { return Localization::Translate(key); }

struct NameRows {
  TextInput* name1 = nullptr;
  TextInput* name2 = nullptr;
  GameObject* feather = nullptr;
};

// Rows hang from the panel's top edge.
constexpr Vec2 kTop{0.5f, 1};

// Right-aligned and centred 300 units left of the input fields' centres, so the words end beside
// the field they name.
Text* Label(Transform* parent, const std::string& name, const std::string& text, Vec2 position) {
  Text* label = ui::MakeText(parent, name, text, 22, {220, 44}, position, TextAnchor::MiddleRight, kTop);
  label->font = "ui.bold";
  label->color = ui::kGold;
  return label;
}

// Both modes get the same two rows; only the second label changes, between the computer and a
// second player. The returned pointers are what GameMenu needs to work with the fields.
NameRows MakeNames(Transform* panel, bool againstComputer) {
  NameRows rows;
  Label(panel, "Player 1 label", Tr("SetupPlayer1"), {-190, -58});
  rows.name1 = ui::MakeTextInput(panel, "Name P1", "", {340, 44}, {110, -58}, kTop);
  Label(panel, "Player 2 label", Tr(againstComputer ? "SetupComputer" : "SetupPlayer2"), {-190, -118});
  rows.name2 = ui::MakeTextInput(panel, "Name P2", "", {340, 44}, {110, -118}, kTop);
  // A name keeps 24 characters; typing past them shows why nothing more comes.
  for (auto [field, y] : {std::pair{rows.name1, -58.0f}, std::pair{rows.name2, -118.0f}}) {
    // The hint is centred 32 below its field: -58 gives -90 and -118 gives -150. It starts empty,
    // and NameLimitHint receives both the field and this text.
    Text* hint = ui::MakeText(panel, field->gameObject()->name() + " hint", "", 14, {340, 18}, {110, y - 32},
                              TextAnchor::MiddleLeft, kTop);
    hint->color = ui::kGold;
    field->gameObject()->AddComponent<NameLimitHint>([&](NameLimitHint& h) {
      h.input = field;
      h.hint = hint;
    });
  }
  // The feather says: this name is yours to write.
  Text* feather = ui::MakeText(panel, "Name feather", "\u2712", 40, {50, 50}, {312, -116}, TextAnchor::MiddleCenter, kTop);
  feather->font = "symbols";
  feather->color = ui::kGold;
  // Handed out as an object, not as text, so that GameMenu can treat the mark as a whole.
  rows.feather = feather->gameObject();
  return rows;
}

struct DifficultyParts {
  GameObject* area = nullptr;
  Slider* slider = nullptr;
  Image* picture = nullptr;
};

// Builds the controls and gives the texts, picture and sprites to a DifficultyScript on the area
// itself. The slider, picture and area also go back to the caller, because GameMenu works on the
// same ones.
DifficultyParts MakeDifficulty(Transform* panel, const std::vector<std::shared_ptr<Sprite>>& pictures) {
  DifficultyParts parts;
  RectTransform* area = ui::MakeElement(panel, "Difficulty area", {660, 170}, {0, -260}, kTop);
  parts.area = area->gameObject();
  Image* frame = ui::MakePanel(area->transform(), "Difficulty picture frame", {150, 150}, {-245, 0}, "ui.field");
  // Created without a sprite; the list of pictures is passed to the scripts below, which hold the
  // reference to this image.
  parts.picture = ui::MakeImage(frame->transform(), "Difficulty picture", nullptr, {136, 136}, {0, 0});
  Text* number = ui::MakeText(area->transform(), "Difficulty number", "", 26, {300, 40}, {-10, 40}, TextAnchor::MiddleLeft);
  number->font = "ui.bold";
  number->color = ui::kParchment;
  Text* rating = ui::MakeText(area->transform(), "Difficulty rating", "", 22, {180, 40}, {240, 40}, TextAnchor::MiddleLeft);
  rating->color = ui::kGold;
  // The range is 0 to 100, so code that reads the slider can count on those bounds.
  parts.slider = ui::MakeSlider(area->transform(), "Difficulty slider", 0, 100, true, {440, 32}, {80, -20});
  area->gameObject()->AddComponent<DifficultyScript>([&](DifficultyScript& d) {
    d.DifficultyNumber = number;
    d.DifficultyRating = rating;
    d.DifficultyImage = parts.picture;
    d.DifficultySprites = pictures;
  });
  return parts;
}

// The function-local static loads the sound on the first call and hands the same object to each
// later one, so reopening the screen does not load it again. Callers share it, and a change made
// through one pointer shows in the others.
std::shared_ptr<UIData> OpeningSound() {
  static std::shared_ptr<UIData> data = [] {
    auto d = std::make_shared<UIData>();
    d->SoundEffect = SoundLibrary::Get().Load("../sounds/expand.wav");
    return d;
  }();
  return data;
}

}  // namespace

void BuildMatchSetup() {
  // Comes first because the rest depends on it: the JSON supplies pictures, backdrop and worlds,
  // and the loaded animations include those looked up by name further down.
  nlohmann::json content = menus::LoadScreenContent("matchsetup");
  // The match scene's animations (its panels', the options' gear): opened straight from the
  // command line, no main menu has loaded them before, nor the teams' art they name.
  teams::EnsureArt();
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "play");
  std::vector<std::shared_ptr<Sprite>> pictures;
  // A missing "difficultyPictures" key throws here, before any object of the scene has been
  // created. The order in the file is the order of the sprites.
  for (const auto& name : content.at("difficultyPictures")) pictures.push_back(ArtLibrary::Get().Sprite(name.get<std::string>()));
  // Read once and used for the title, the second name's label and the panel's size. Changing the
  // mode later does not rebuild the screen.
  const bool againstComputer = PlayerOptions::ChosenGameMode() == GameModes::SinglePlayer;

  GameObject* root = GameObject::Create("MatchSetup");
  root->AddComponent<StopAllOtherAudioSources>();
  menus::BuildBackdrop(*root, content);

  GameObject* canvas = ui::MakeCanvas("Set-up interface");
  Transform* c = canvas->transform();
  canvas->AddComponent<CanvasGroup>();
  // The controller is found by name in the animation library, so the folders have to be loaded
  // before this line.
  auto* animator = canvas->AddComponent<Animator>([](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Setup.Screen")); });
  // Does not play by itself on waking, as no clip is set here.
  canvas->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  canvas->AddComponent<SoundeffectController>([](SoundeffectController& s) { s.uiData = OpeningSound(); });

  Text* title = ui::MakeText(c, "Set-up title", Tr(againstComputer ? "SetupSinglePlayerTitle" : "SetupTwoPlayersTitle"), 50,
                             {1000, 80}, {0, -50}, TextAnchor::MiddleCenter, {0.5f, 1});
  title->font = "title";
  title->color = ui::kGold;
  // The taller panel makes room for the difficulty area: centred at -260 and 170 tall, it ends at
  // -345, inside 370. For two players 190 is enough for the name rows, whose last hint sits at
  // -150. The map chooser hangs from this height too, at -417 or -237.
  const float panelHeight = againstComputer ? 370.0f : 190.0f;
  Image* panel = ui::MakePanel(c, "Set-up panel", {760, panelHeight}, {0, againstComputer ? 0.0f : 60.0f},
                               "ui.panel.translucent");
  NameRows names = MakeNames(panel->transform(), againstComputer);
  // Hung under the panel: placed from the screen's top it ran into the panel on 4:3 screens.
  BuildMapChooser(panel->transform(), {0, -(panelHeight + 47)}, content.value("worlds", "Overworld/Worlds/Overworld"));
  // Built in both modes, although the 190 panel has no room for it. The area is passed to GameMenu
  // as DifficultyArea, so the menu can act on it as one object.
  DifficultyParts difficulty = MakeDifficulty(panel->transform(), pictures);

  // Needs the name fields, difficulty parts and animator, so it is added after them; the buttons
  // below then bind to it.
  auto* menu = canvas->AddComponent<GameMenu>([&](GameMenu& g) {
    g.CanvasAnimator = animator;
    g.NameP1 = names.name1;
    g.NameP2 = names.name2;
    g._difficultySlider = difficulty.slider;
    g.DifficultySprites = pictures;
    g.DifficultyImage = difficulty.picture;
    g.DifficultyArea = difficulty.area;
    g.NameEditableFeather = names.feather;
  });
  Button* back = ui::MakeButton(c, "Back", Tr("SetupBack"), {200, 52}, {-130, 60}, "ui.button.large", {0.5f, 0});
  Button* start = ui::MakeButton(c, "Start", Tr("SetupStart"), {200, 52}, {130, 60}, "ui.button.large", {0.5f, 0});
  back->OnClick.Add(menu, &GameMenu::GoToMainMenu);
  start->OnClick.Add(menu, &GameMenu::StartGame);
  menus::MakeLeaveDialog(c);  // Escape asks here too
  // The camera reference stays empty, so the framing changes only how the canvas scales: matching
  // the width below 16:9 and the height otherwise.
  canvas->AddComponent<menus::MenuFraming>([&](menus::MenuFraming& f) { f.canvas = canvas->GetComponent<Canvas>(); });
}

}  // namespace rb
