/*
 * Builds the rows of the options panel, each a label with controls already joined to the component
 * that carries out the setting. Rows are positioned through Place, and clicks go straight to the
 * settings components. Looks that can change from outside the panel are kept current in two ways:
 * the orientation caption listens to an event, while the full-screen box and the speed caption
 * read the present value every frame. The colour rows keep a marker that is repainted after a
 * choice.
 */
#include <string>

#include "audio/VolumeWidgets.h"
#include "menus/LanguageWidgets.h"
#include "menus/SmallWidgets.h"
#include "menus/widgets/LocalizedText.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Screen.h"
#include "scenes/common/OptionsRows.h"
#include "scenes/common/PanelKit.h"
#include "scenes/common/PanelPictures.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "settings/display/BoardAlpha.h"
#include "settings/display/BoardOrientation.h"
#include "settings/display/TeamColors.h"

namespace rb::panels::rows {

namespace {

// Pins a widget to the content's top left and overrides the anchors and pivot it was made with,
// which is why callers create theirs at {0, 0}. x is the left edge and y the distance down to the
// vertical middle, so controls of different heights line up in a row: y 96 becomes an anchored
// -96.
RectTransform* Place(Component* c, float x, float y) {
  RectTransform* r = c->gameObject()->GetComponent<RectTransform>();
  r->SetAnchors({0, 1}, {0, 1});
  r->pivot = {0, 0.5f};
  r->anchoredPosition = {x, -y};
  return r;
}

void RowLabel(Transform* content, float y, const std::string& key) {
  Text* t = MakeLabel(content, key + " label", key, kHeadingSize, {kLabelWidth, 34}, {0, 0});
  t->font = "ui.bold";
  t->color = ui::kGold;
  Place(t, kLabelX, y);
}

Slider* VolumeSlider(Transform* content, const std::string& name, float y) {
  Slider* s = ui::MakeSlider(content, name, 0, 1, false, {260, 22}, {0, 0});
  Place(s, kControlX, y);
  return s;
}

// The slider is 260 wide from kControlX, so the toggle at 290 leaves a gap of 30. The toggle ends
// at 330 and its label starts at 338.
ButtonSpriteSwitcher* MuteToggle(Transform* content, const std::string& name, float y) {
  ButtonSpriteSwitcher* t = MakeToggle(content, name, {40, 36}, {0, 0});
  Place(t, kControlX + 290, y);
  Text* label = MakeLabel(content, name + " label", "Mute", kBodySize, {150, 30}, {0, 0});
  Place(label, kControlX + 338, y);
  return t;
}

// The caption beside the orientation toggle follows the switch.
class OrientationCaption : public Behaviour {
 protected:
  // The current setting is shown first because the event reports only later switches. OnDestroy
  // removes the listener again, since the event belongs to the class and not to this caption.
  void Start() override {
    Show(PlayerOptions::BoardOrientation());
    BoardOrientationManager::BoardOrientationHasSwitched.Add(this, &OrientationCaption::Show);
  }
  void OnDestroy() override { BoardOrientationManager::BoardOrientationHasSwitched.Remove(this, &OrientationCaption::Show); }

 private:
  // Anything other than the classic value gets the JRPG caption.
  void Show(std::string orientation) {
    if (auto* l = GetComponent<LocalizedText>()) l->SetKey(orientation == kOrientationClassic ? "OrientationClassic" : "OrientationJRPG");
  }
};

// Marks the scheme a side has chosen with a gold frame.
class ColourChoiceMarker : public Behaviour {
 public:
  int side = 1;
  std::vector<Ref<Image>> frames;
  // A frame's position in the list is the number of its colour scheme, so frames must be added in
  // the order of the collection. A stored number outside the list leaves them all dark.
  void Refresh() {
    int chosen = TeamColorChoice::Stored(side);
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (frames[i]) frames[i]->color = static_cast<int>(i) == chosen ? ui::kGold : Color{0, 0, 0, 0.55f};
  }

 protected:
  // TeamColours adds the frames after this component exists, so the first marking is left to
  // Start.
  void Start() override { Refresh(); }
};

// The full-screen check box shows the window as it is (F11 switches it too).
class FullScreenToggle : public Behaviour {
 public:
  Ref<ButtonSpriteSwitcher> look;
  // Starts from the window's real state rather than the saved preference, so a click still does
  // what the box shows after F11 has switched it. The new state is then saved as 1 or 0.
  void Toggle() {
    bool on = !Screen::FullScreen();
    Screen::SetFullScreen(on);
    Preferences::Set(keys::FullScreen, on ? 1 : 0);
  }

 protected:
  // Reading the window each frame means no other way of switching has to report here.
  void LateUpdate() override {
    if (!look) return;
    if (Screen::FullScreen()) look->SetClicked();
    else look->SetUnClicked();
  }
};

// The speed button's caption follows the setting, which the match's own speed button also changes.
class SceneSpeedLabel : public Behaviour {
 public:
  Ref<Text> label;

 protected:
  // Rewrites the whole caption each frame, so it also follows a change of language.
  void LateUpdate() override {
    if (label) label->text = Localization::Translate("SceneSpeed", PlayerOptions::SceneSpeed());
  }
};

}  // namespace

void Language(Transform* content, float y) {
  RowLabel(content, y, "Language");
  // One changer serves both flags; the button pressed decides the language passed to it.
  auto* changer = content->gameObject()->AddComponent<LanguageChanger>();
  const std::pair<const char*, const char*> languages[] = {{"English", "LanguageEnglish"}, {"German", "LanguageGerman"}};
  // The buttons are 170 wide and 190 apart, so 20 units stay free between them.
  float x = kControlX;
  for (const auto& [language, key] : languages) {
    // The button's own image takes the press looks; the flag inside keeps its highlight.
    Button* b = ui::MakeButton(content, std::string("Flag ") + language, "", {170, 56}, {0, 0});
    Place(b, x, y);
    AddClickFeedback(b);
    Image* flag = ui::MakeImage(b->transform(), "Flag", pictures::Flag(language), {60, 36}, {36, 0}, {0, 0.5f});
    flag->raycastTarget = false;
    flag->gameObject()->AddComponent<FlagHighligher>([&](FlagHighligher& f) { f._language = language; });
    Text* name = MakeLabel(b->transform(), "Name", key, kBodySize, {86, 30}, {76, 0}, TextAnchor::MiddleLeft, {0, 0.5f});
    name->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    name->color = ui::kParchment;
    // The listener keeps its own copy of the name, because it runs long after this loop has ended.
    std::string chosen = language;
    b->OnClick.Add(changer, [changer, chosen] { changer->ChangeLanguage(chosen); });
    x += 190;
  }
}

void Music(Transform* content, float y) {
  RowLabel(content, y, "Music");
  Slider* slider = VolumeSlider(content, "Music volume", y);
  ButtonSpriteSwitcher* mute = MuteToggle(content, "Music mute", y);
  // The manager receives both controls and handles the volume and the mute state together. Muting
  // is joined below through the Button on the toggle's own object, which MakeToggle must therefore
  // supply.
  auto* widget = content->gameObject()->AddComponent<MusicVolumeManager>([&](MusicVolumeManager& m) {
    m._musicVolumeSlider = slider;
    m._spriteSwitcher = mute;
  });
  mute->GetComponent<Button>()->OnClick.Add(widget, &MusicVolumeManager::MuteMusic);
}

void SoundEffects(Transform* content, float y) {
  RowLabel(content, y, "SoundEffects");
  Slider* slider = VolumeSlider(content, "Sound volume", y);
  ButtonSpriteSwitcher* mute = MuteToggle(content, "Sound mute", y);
  // Arranged as in Music, but with the sound effects' own manager, so the two volumes and mutes
  // stay separate.
  auto* widget = content->gameObject()->AddComponent<SoundFXManager>([&](SoundFXManager& m) {
    m._soundFXVolumeSlider = slider;
    m._spriteSwitcher = mute;
  });
  mute->GetComponent<Button>()->OnClick.Add(widget, &SoundFXManager::MuteSoundFX);
}

void Transparency(Transform* content, float y) {
  RowLabel(content, y, "BoardTransparency");
  // The group takes the place in the row and the slider is stretched to fill it, so only the group
  // needs positioning. BoardAlphaManager sits on the group, above the slider.
  RectTransform* group = ui::MakeElement(content, "Transparency", {260, 22}, {0, 0});
  Place(group, kControlX, y);
  Slider* slider = ui::MakeSlider(group->transform(), "Transparency slider", 0, 1, false, {260, 22}, {0, 0});
  slider->GetComponent<RectTransform>()->Stretch();
  group->gameObject()->AddComponent<BoardAlphaManager>();
  // The preview: the board's squares over a patch of landscape colour, as the match shows them.
  Image* backdrop = ui::MakeColorRect(content, "Preview backdrop", {0.3f, 0.42f, 0.22f, 1}, {56, 56}, {0, 0});
  Place(backdrop, kControlX + 290, y);
  // The board picture is a child of the backdrop and 4 units smaller, which leaves a rim of 2
  // units of landscape around it. As the board fades, the colour behind it shows through.
  Image* preview = ui::MakeImage(backdrop->transform(), "Preview", pictures::BoardPreview(), {52, 52}, {0, 0});
  preview->raycastTarget = false;
  preview->gameObject()->AddComponent<BoardAlphaSimulator>();
}

void Orientation(Transform* content, float y) {
  RowLabel(content, y, "BoardOrientation");
  ButtonSpriteSwitcher* look =
      MakeToggle(content, "Orientation toggle", {72, 72}, {0, 0}, pictures::OrientationIcon(true), pictures::OrientationIcon(false));
  Place(look, kControlX, y);
  // The manager sits on the toggle itself, so the button, its picture and the switching share one
  // object.
  auto* manager = look->gameObject()->AddComponent<BoardOrientationManager>();
  look->GetComponent<Button>()->OnClick.Add(manager, &BoardOrientationManager::ToggleBoardOrientation);
  // The key given here is just a beginning: OrientationCaption replaces it in Start with the one
  // for the stored setting.
  Text* caption = MakeLabel(content, "Orientation caption", "OrientationJRPG", kBodySize, {420, 52}, {0, 0});
  Place(caption, kControlX + 84, y);
  caption->gameObject()->AddComponent<OrientationCaption>();
}

// Makes one swatch per colour scheme for the given side. The material handed in goes to each
// swatch's chooser, so side 1 and side 2 need their own.
void TeamColours(Transform* content, float y, int side, const MaterialPtr& material) {
  RowLabel(content, y, side == 1 ? "ColoursPlayer1" : "ColoursPlayer2");
  ColorCollection* collection = ColorCollection::Shipped();
  // Without a collection the row keeps its label and offers no swatches.
  if (!collection) return;
  // Both sides put a marker on the same content object, so the listeners below hold this pointer;
  // a lookup by type could find the other side's marker.
  auto* marker = content->gameObject()->AddComponent<ColourChoiceMarker>([&](ColourChoiceMarker& m) { m.side = side; });
  float x = kControlX;
  int index = 0;
  for (const ColorVariation& v : collection->GetColors()) {
    Button* b = ui::MakeButton(content, "Colour " + std::to_string(side) + "." + std::to_string(index), "", {40, 40}, {0, 0});
    Place(b, x, y);
    AddClickFeedback(b);
    // Made from back to front, as later children are drawn over earlier ones. The 36 wide frame
    // shows 3 units around the 30 wide primary, and the 12 wide secondary covers 2 to 14 right of
    // and below the centre, inside the primary's 15.
    Image* frame = ui::MakeImage(b->transform(), "Chosen", pictures::White(), {36, 36}, {0, 0});
    Image* primary = ui::MakeImage(b->transform(), "Primary", pictures::White(), {30, 30}, {0, 0});
    Image* secondary = ui::MakeImage(b->transform(), "Secondary", pictures::White(), {12, 12}, {8, -8});
    // The pictures let clicks through to the button they cover.
    for (Image* i : {frame, primary, secondary}) i->raycastTarget = false;
    auto* chooser = b->gameObject()->AddComponent<ColorChoseScript>([&](ColorChoseScript& c) {
      c.PrimaryColor = primary;
      c.SecondaryColor = secondary;
    });
    chooser->InitScript(v, material);
    marker->frames.push_back(frame);
    b->OnClick.Add(chooser, &ColorChoseScript::SetColor);
    // Index is captured by value because the loop goes on counting. The choice must be stored
    // before Refresh, which reads it back to find the frame to turn gold.
    b->OnClick.Add(marker, [marker, side, index] {
      TeamColorChoice::Store(side, index);
      marker->Refresh();
    });
    x += 48;
    ++index;
  }
}

void FullScreen(Transform* content, float y) {
  RowLabel(content, y, "FullScreen");
  ButtonSpriteSwitcher* look = MakeToggle(content, "Full screen toggle", {40, 36}, {0, 0});
  Place(look, kControlX, y);
  // Only desktop builds have windows to switch.
  look->gameObject()->AddComponent<WindowsEnabler>();
  // Sits beside the switcher it repaints, so Toggle only has to change the window; the box follows
  // in LateUpdate.
  auto* toggle = look->gameObject()->AddComponent<FullScreenToggle>([&](FullScreenToggle& f) { f.look = look; });
  look->GetComponent<Button>()->OnClick.Add(toggle, &FullScreenToggle::Toggle);
}

void SceneSpeed(Transform* content, float y) {
  Text* label = MakeLabel(content, "MoveScenes label", "MoveScenes", kHeadingSize, {200, 34}, {0, 0});
  label->font = "ui.bold";
  label->color = ui::kGold;
  Place(label, kSpeedX, y);
  Button* b = ui::MakeButton(content, "Scene speed", "", {150, 38}, {0, 0});
  Place(b, kSpeedX + 210, y);
  AddClickFeedback(b);
  // Takes the button's own text, made empty above, and fills it from the setting.
  auto* speed = b->gameObject()->AddComponent<SceneSpeedLabel>([&](SceneSpeedLabel& s) { s.label = b->GetComponentInChildren<Text>(); });
  // The click needs no refresh of its own, since SceneSpeedLabel rereads the setting every frame.
  b->OnClick.Add(speed, [] { PlayerOptions::CycleSceneSpeed(); });
}

}  // namespace rb::panels::rows
