/*
 * Builds a canvas with a shade over the whole screen and, above it, a panel with a looping video,
 * a caption and a close button. These hang under one holder, which is handed with the caption and
 * the player to a TutorialTextController on the caller's object. The controller thus stays outside
 * the holder it manages, and the caller gets it back to drive the screen.
 */
#include "dialogues/TutorialVideos.h"
#include "platform/core/Core.h"
#include "scenes/common/PanelKit.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VideoPlayer.h"
#include "scenes/common/CommonPanels.h"

namespace rb::panels {

TutorialTextController* BuildTutorialScreen(GameObject& host) {
  GameObject* canvas = ui::MakeCanvas("Tutorial screen", 50);
  RectTransform* holder = ui::MakeElement(canvas->transform(), "Tutorial screen holder", {1280, 720}, {0, 0});
  holder->Stretch();
  ui::MakeColorRect(holder->transform(), "Shade", {0, 0, 0, 0.6f}, {1280, 720}, {0, 0})->GetComponent<RectTransform>()->Stretch();
  ui::MakePanel(holder->transform(), "Tutorial panel", {900, 640}, {0, 0}, "ui.panel.thick");
  RectTransform* frame = ui::MakeElement(holder->transform(), "Video frame", {800, 450}, {0, 60});
  RawImage* picture = ui::MakeRawImage(frame->transform(), "Video", nullptr, {800, 450}, {0, 0});
  Text* caption = ui::MakeText(holder->transform(), "Caption", "", 24, {800, 70}, {0, -210});
  caption->color = ui::kParchment;
  Button* close = panels::MakeLabelButton(holder->transform(), "Close", "Tutorial.Close", {180, 40}, {0, -272});
  // Nothing plays on its own when the scene loads: playback waits until something starts this
  // player.
  auto* player = holder->gameObject()->AddComponent<VideoPlayer>([&](VideoPlayer& v) {
    v.SetTargetImage(picture);
    v.SetPlayOnAwake(false);
    v.SetLooping(true);
  });
  auto* screen = host.AddComponent<TutorialTextController>([&](TutorialTextController& t) {
    t._holder = holder->gameObject();
    t._textBox = caption;
    t._videoPlayer = player;
  });
  close->OnClick.Add(screen, &TutorialTextController::CloseTutorialScreen);
  return screen;
}

}  // namespace rb::panels
