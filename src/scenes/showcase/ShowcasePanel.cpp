/*
 * Builds the showcase's whole interface on a given canvas and returns the widgets that other code
 * has to reach. BuildInterface makes one ShowcaseInterface, and the two panel builders fill in its
 * fields by reference while they place their widgets; elements that nobody needs later are created
 * without being recorded. Texts are translated while the widgets are built, so a widget holds a
 * finished string and not its key. Creation order is also drawing order, which is why the title
 * comes first and the fade last.
 */
#include <memory>

#include "platform/anim/Animation.h"
#include "platform/i18n/Localization.h"
#include "platform/render/ArtLibrary.h"
#include "scenes/showcase/ScreenPattern.h"
#include "scenes/showcase/ShowcaseBuilders.h"

namespace rb::showcase {

namespace {

// Calls can be nested: the camera label translates the view's name first and passes the result as
// an argument of the surrounding sentence.
template <class... Args>
std::string Tr(std::string_view key, const Args&... args) {
  return Localization::Translate(key, args...);
}

Text* MakeTitleAndCameraLabel(Transform* c) {
  Image* banner = ui::MakePanel(c, "Title banner", {430, 64}, {20, -18}, "ui.panel.translucent", {0, 1});
  // With anchor and pivot both at the top left, the offset {20, -18} runs from the canvas corner
  // to the banner's own corner, not to its centre.
  banner->GetComponent<RectTransform>()->pivot = {0, 1};
  Text* title = ui::MakeText(banner->transform(), "Title", Tr("Showcase.Title"), 30, {410, 60}, {0, 0});
  title->font = "title";
  title->color = ui::kGold;
  Text* cameraLabel = ui::MakeText(c, "Camera label", Tr("Showcase.Camera", Tr("Showcase.Camera.Overview")), 17,
                                   {520, 30}, {24, 20},
                                   TextAnchor::LowerLeft, {0, 0});
  cameraLabel->GetComponent<RectTransform>()->pivot = {0, 0};
  return cameraLabel;
}

// The header, the about text, the team colours and the buttons.
void MakeUpperWidgets(Transform* p, ShowcaseInterface& parts) {
  Text* header =
      ui::MakeText(p, "Header", Tr("Showcase.Header"), 28, {390, 40}, {0, -22}, TextAnchor::MiddleCenter, {0.5f, 1});
  header->font = "title";
  header->color = ui::kGold;
  ui::MakeText(p, "About", Tr("Showcase.About"),
               15, {390, 64}, {0, -86}, TextAnchor::UpperLeft, {0.5f, 1});

  ui::MakeText(p, "Colours label", Tr("Showcase.Colours"), 15, {390, 22}, {0, -150}, TextAnchor::MiddleLeft, {0.5f, 1});
  auto* row = ui::MakeRow(p, "Colour row", {390, 34}, {0, -182}, 8, {0.5f, 1});
  row->expandWidth = true;
  // Buttons are added in the order of kColourChoices to a list that starts empty, so button i
  // belongs to choice i. A new choice also needs a text under "Showcase.Colour." plus its name.
  for (const ColourChoice& ch : kColourChoices)
    parts.colourButtons.push_back(
        ui::MakeButton(row->transform(), ch.name, Tr(std::string("Showcase.Colour.") + ch.name), {90, 34}, {0, 0}));

  parts.attack =
      ui::MakeButton(p, "Attack", Tr("Showcase.Attack"), {250, 50}, {-62, -248}, "ui.button.large", {0.5f, 1});
  parts.help = ui::MakeIconButton(p, "Help", "icon.help", {40, 40}, {150, -248}, {0.5f, 1});
  parts.switchCam =
      ui::MakeButton(p, "Switch camera", Tr("Showcase.SwitchCamera"), {190, 34}, {-100, -306}, "ui.button", {0.5f, 1});
  auto* locked = ui::MakeButton(p, "Locked", Tr("Showcase.Locked"), {190, 34}, {100, -306}, "ui.button", {0.5f, 1});
  // Not recorded in parts, so it stays locked: the caller gets no handle to enable it.
  locked->SetInteractable(false);
}

// The opacity slider, the name fields, the star and the moving picture.
void MakeLowerWidgets(Transform* p, ShowcaseInterface& parts) {
  // The 88 here, the slider's start below and the 0.88 alpha that BuildBoard gives the tile map
  // describe the same opacity, so change all three together.
  parts.opacityLabel =
      ui::MakeText(p, "Opacity label", Tr("Showcase.Opacity", 88), 15, {390, 22}, {0, -350}, TextAnchor::MiddleLeft,
                   {0.5f, 1});
  parts.slider = ui::MakeSlider(p, "Board opacity", 0, 100, true, {380, 22}, {0, -380}, {0.5f, 1});
  parts.slider->SetValueWithoutNotify(88);

  ui::MakeText(p, "Name label", Tr("Showcase.NameLabel"), 15, {390, 22}, {0, -420}, TextAnchor::MiddleLeft, {0.5f, 1});
  parts.nameField = ui::MakeTextInput(p, "Name", Tr("Showcase.NameHint"), {390, 36}, {0, -452}, {0.5f, 1});
  parts.nameField->characterLimit = 20;
  parts.greeting = ui::MakeTextInput(p, "Greeting", "", {390, 36}, {0, -496}, {0.5f, 1});
  parts.greeting->readOnly = true;
  parts.greeting->SetTextWithoutNotify(Tr("Showcase.Stranger"));

  auto* lower = ui::MakeRow(p, "Picture row", {390, 120}, {0, -590}, 16, {0.5f, 1});
  // The row leaves heights alone, so the star keeps its 96 and the screen its 108 within the row's
  // 120.
  lower->controlHeight = false;
  Image* star = ui::MakeImage(lower->transform(), "Star", ArtLibrary::Get().Sprite("star.laurel"), {96, 96}, {0, 0});
  parts.star = star->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Interface.Star")); });
  // One texture is shared by the image that shows it and the ScreenPattern. Its 160 by 90 is shown
  // at 192 by 108, a factor of 1.2 both ways, so nothing is distorted.
  auto screenTexture = Texture::Create(160, 90, "showcase screen");
  RawImage* screen = ui::MakeRawImage(lower->transform(), "Screen", screenTexture, {192, 108}, {0, 0});
  screen->gameObject()->AddComponent<ScreenPattern>([&](ScreenPattern& s) { s.texture = screenTexture; });
  ui::MakeText(p, "Footer", Tr("Showcase.FullScreen"), 13, {390, 20}, {0, 16}, TextAnchor::MiddleCenter, {0.5f, 0});
}

}  // namespace

ShowcaseInterface BuildInterface(Transform& canvas) {
  Transform* c = &canvas;
  ShowcaseInterface parts;
  parts.cameraLabel = MakeTitleAndCameraLabel(c);

  // The panel slides in through its animator (a property clip), like every menu.
  RectTransform* host = ui::MakeElement(c, "Facilities host", {430, 690}, {-14, 0}, {1, 0.5f});
  // The host carries the place on the screen, 14 in from the right edge. The panel sits at {0, 0}
  // inside it, so its animator works relative to the host.
  host->pivot = {1, 0.5f};
  Image* panel = ui::MakePanel(host->transform(), "Facilities", {430, 690}, {0, 0});
  panel->gameObject()->AddComponent<CanvasGroup>();
  parts.panelAnim = panel->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Interface.Panel")); });
  MakeUpperWidgets(panel->transform(), parts);
  MakeLowerWidgets(panel->transform(), parts);

  // The fade over everything, last so it is drawn on top.
  Image* fade = ui::MakeColorRect(c, "Fade", Color::Black(), {0, 0}, {0, 0});
  // The zero size given above is only a placeholder; stretching makes the rectangle cover the
  // canvas.
  fade->GetComponent<RectTransform>()->Stretch();
  // It lies over every widget, so as a raycast target it would take the clicks meant for them.
  fade->raycastTarget = false;
  fade->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Interface.Fade")); });
  return parts;
}

}  // namespace rb::showcase
