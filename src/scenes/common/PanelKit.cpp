/*
 * Assembles the shared menu widgets by adding components to objects that the ui helpers create. A
 * click takes two separate paths: AddClickFeedback adds the audio source and the ButtonJuice that
 * hold the click sound, while SendAction stores the action in an invoker and has ActionSender pass
 * it to the scene's MenuStateHandler. ActionButton joins both paths on one button. The two sound
 * records are created on first use and then shared by the widgets that ask for them.
 */
#include "scenes/common/PanelKit.h"

#include "audio/SoundeffectController.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/widgets/ButtonJuice.h"
#include "menus/widgets/LocalizedText.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"

namespace rb::panels {

namespace {

// The folder is loaded for each panel built and before the lookup by name, so the controller is
// found whichever panel comes first.
std::shared_ptr<AnimatorController> PanelAnimation() {
  AnimationLibrary& library = AnimationLibrary::Get();
  library.LoadFolder(Application::DataPath() / "content" / "panels");
  return library.Controller("Panels.Panel");
}

std::shared_ptr<UIData> SoundRecord(const char* path, bool randomised) {
  auto d = std::make_shared<UIData>();
  d->SoundEffect = SoundLibrary::Get().Load(path);
  d->HasRandomizedSounds = randomised;
  return d;
}

// Sends its invoker's action to the state machine of the scene it is in.
class ActionSender : public Behaviour {
 public:
  // The handler is looked up at each click instead of being stored, so a button can be built
  // before the handler exists. Without a handler or an invoker the click does nothing.
  void Send() {
    auto* invoker = GetComponent<MenuActionsInvoker>();
    if (MenuStateHandler* handler = FindObjectOfType<MenuStateHandler>(); handler && invoker)
      handler->ChangeStateWithInvoker(invoker);
  }
};

}  // namespace

std::shared_ptr<UIData> ClickSound() {
  // Loaded on the first call and kept for the rest of the run. Every caller gets the same record,
  // so changing a field of it changes the sound of all these buttons.
  static std::shared_ptr<UIData> data = SoundRecord("../sounds/button.wav", true);
  return data;
}

std::shared_ptr<UIData> TransitionSound() {
  static std::shared_ptr<UIData> data = SoundRecord("../sounds/expand.wav", false);
  return data;
}

Panel MakeMenuPanel(Transform* canvas, const std::string& name, Vec2 size) {
  Panel p;
  // The host alone carries the size and the place in the canvas. The animated object below it
  // stretches to fill it, so an animation can move or scale that object without touching the
  // layout.
  RectTransform* host = ui::MakeElement(canvas, name + " host", size, {0, 0});
  RectTransform* animated = ui::MakeElement(host->transform(), name, {0, 0}, {0, 0});
  animated->Stretch();
  p.animated = animated->gameObject();
  p.animated->AddComponent<CanvasGroup>();
  p.animated->AddComponent<Animator>([](Animator& a) { a.SetController(PanelAnimation()); });
  p.animated->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  p.animated->AddComponent<SoundeffectController>([](SoundeffectController& s) { s.uiData = TransitionSound(); });
  Image* content = ui::MakePanel(animated->transform(), name + " panel", {0, 0}, {0, 0}, "ui.panel");
  content->GetComponent<RectTransform>()->Stretch();
  p.content = content->transform();
  // The controller sits on the animated object but holds the content one level below, so switching
  // the content off leaves the controller, the animator and the audio source active.
  p.controller = p.animated->AddComponent<MenuController>([&](MenuController& m) {
    m._holder = content->gameObject();
    m._startsActive = false;
  });
  return p;
}

Text* MakeLabel(Transform* parent, const std::string& name, const std::string& key, float fontSize, Vec2 size,
                Vec2 position, TextAnchor alignment, Vec2 anchor) {
  Text* t = ui::MakeText(parent, name, "", fontSize, size, position, alignment, anchor);
  t->gameObject()->AddComponent<LocalizedText>([&](LocalizedText& l) { l.key = key; });
  return t;
}

void AddClickFeedback(Button* button) {
  GameObject* go = button->gameObject();
  go->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  go->AddComponent<ButtonJuice>([](ButtonJuice& j) { j.uiData = ClickSound(); });
}

Button* MakeLabelButton(Transform* parent, const std::string& name, const std::string& key, Vec2 size, Vec2 position,
                        Vec2 anchor, const std::string& look) {
  Button* b = ui::MakeButton(parent, name, "", size, position, look, anchor);
  // The caption is the child named "Label". If there is none, the button stays without localized
  // text but still gets its click feedback.
  if (Transform* label = b->transform()->Find("Label"))
    label->gameObject()->AddComponent<LocalizedText>([&](LocalizedText& l) { l.key = key; });
  AddClickFeedback(b);
  return b;
}

ButtonSpriteSwitcher* MakeToggle(Transform* parent, const std::string& name, Vec2 size, Vec2 position,
                                 std::shared_ptr<Sprite> clicked, std::shared_ptr<Sprite> unclicked) {
  ArtLibrary& art = ArtLibrary::Get();
  // Each look falls back on its own, so a caller may replace just one of the two.
  if (!clicked) clicked = art.Sprite("ui.toggle.checked");
  if (!unclicked) unclicked = art.Sprite("ui.toggle");
  Button* b = ui::MakeIconButton(parent, name, "ui.toggle", size, position);
  AddClickFeedback(b);
  return b->gameObject()->AddComponent<ButtonSpriteSwitcher>([&](ButtonSpriteSwitcher& s) {
    s.Clicked = clicked;
    s.UnClicked = unclicked;
  });
}

void SendAction(Button* button, MenuActions action) {
  GameObject* go = button->gameObject();
  // Invoker and sender must sit on the same object, because Send finds the invoker with
  // GetComponent. Call this once per button: another call adds a second sender and a second
  // listener.
  go->AddComponent<MenuActionsInvoker>([&](MenuActionsInvoker& i) { i._action = action; });
  auto* sender = go->AddComponent<ActionSender>();
  button->OnClick.Add(sender, &ActionSender::Send);
}

Button* ActionButton(Transform* parent, const std::string& name, const std::string& key, MenuActions action, Vec2 size,
                     Vec2 position, Vec2 anchor) {
  Button* b = MakeLabelButton(parent, name, key, size, position, anchor);
  SendAction(b, action);
  return b;
}

}  // namespace rb::panels
