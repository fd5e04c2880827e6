/*
 * Shows a failure as a scene of its own, registered as "Error" and loaded at once. The scene's
 * builder first calls BuildPanel with the interface art; if that throws, it clears what was built
 * and calls BuildPanel again with coloured rectangles and a font named by its path. Both variants
 * share the texts, the layout and the quit handler.
 */
#include "app/ErrorPanel.h"

#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

constexpr Vec2 kPanelSize{960, 440};
// Named by its path, so that it is found when the art list is what is broken.
constexpr const char* kPlainFont = "../fonts/DejaVuSans.ttf";

void BuildPanel(const std::string& title, const std::string& message, bool withArt) {
  GameObject* canvas = ui::MakeCanvas("Error", 100);
  Transform* c = canvas->transform();
  ui::MakeColorRect(c, "Background", Color{0.07f, 0.06f, 0.05f, 1}, {10000, 10000}, {0, 0});
  Transform* panel = withArt ? ui::MakePanel(c, "Error panel", kPanelSize, {0, 0})->transform()
                             : ui::MakeColorRect(c, "Error panel", Color{0.2f, 0.17f, 0.13f, 1}, kPanelSize, {0, 0})
                                   ->transform();
  Text* heading = ui::MakeText(panel, "Title", title, 30, {880, 50}, {0, 170});
  heading->color = ui::kGold;
  Text* words = ui::MakeText(panel, "Message", message, 20, {880, 250}, {0, 20}, TextAnchor::UpperLeft);
  words->color = ui::kParchment;
  if (!withArt) heading->font = words->font = kPlainFont;
  Button* quit = nullptr;
  if (withArt) {
    quit = ui::MakeButton(panel, "Quit", "Quit", {200, 52}, {0, -170});
  } else {
    const Color brown{0.45f, 0.35f, 0.2f, 1};
    // The same size and place as the button with art, so the layout holds in both variants.
    Image* back = ui::MakeColorRect(panel, "Quit", brown, {200, 52}, {0, -170});
    quit = back->gameObject()->AddComponent<Button>([&](Button& b) {
      b.targetGraphic = back;
      // The looks tint the rectangle itself, which would turn it white under the gold word.
      b.looks.normal = brown;
      b.looks.highlighted = {0.55f, 0.43f, 0.25f, 1};
      b.looks.pressed = {0.35f, 0.27f, 0.15f, 1};
    });
    Text* label = ui::MakeText(back->transform(), "Label", "Quit", 22, {200, 52}, {0, 0});
    label->color = ui::kGold;
    label->font = kPlainFont;
  }
  quit->OnClick.Add(canvas, [] { Application::Quit(); });
}

}  // namespace

void ShowErrorPanel(Runtime& runtime, const std::string& title, const std::string& message) {
  // Title and message are captured by value, because the registered builder must not depend on the
  // caller's strings still existing when it runs.
  runtime.RegisterScene("Error", [title, message] {
    try {
      BuildPanel(title, message, true);
    } catch (const std::exception& e) {
      Log::Warning("The error panel is drawn without the interface art ({})", e.what());
      // The first attempt can throw after its canvas exists, so the leftovers go before the second
      // one is built. Persistent objects belong to the whole run and stay.
      for (GameObject* root : Runtime::Get().RootObjects())
        if (!Runtime::Get().IsPersistent(root)) Runtime::Get().DestroyImmediate(root);
      // Outside the try block: an exception from this second attempt leaves the builder.
      BuildPanel(title, message, false);
    }
  });
  runtime.LoadSceneNow("Error");
}

}  // namespace rb
