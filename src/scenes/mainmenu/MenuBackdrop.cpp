/*
 * Builds the scenery a menu screen stands on from one JSON object: a camera, a tinted sprite
 * scaled to fill the view, and looping streamed music. LoadScreenContent reads that object and
 * loads the folder's animations; BuildBackdrop then creates the objects under the given root and
 * fills the fields the two behaviours use once they start. The picture is refitted in every
 * LateUpdate, while the music changes only on option events. The leave dialog needs none of this,
 * just a canvas.
 */
#include "scenes/mainmenu/MenuBackdrop.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "menus/CloseGameMenu.h"
#include "menus/MenuController.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayBuilders.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "scenes/common/PanelKit.h"
#include "scenes/common/SceneContent.h"

namespace rb::menus {

nlohmann::json LoadScreenContent(const std::string& folder) {
  nlohmann::json content = ReadSceneContent(folder, folder + ".json");
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / folder);
  return content;
}

// Polling from LateUpdate picks up a resized window or a changed camera size without an event.
// With either reference empty the picture keeps its scale.
void CoverScreen::Cover() {
  Camera* cam = camera.get();
  Transform* t = picture.get();
  if (!cam || !t) return;
  // A window without height would mean dividing by zero, so 16:9 stands in for it.
  const float aspect = Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / Screen::Height() : 16.0f / 9.0f;
  const float size = cam->OrthographicSize();
  // The larger ratio wins, so the picture overflows in one direction instead of leaving a gap in
  // the other. At size 5 on 16:9 the view is about 17.78 by 10 units; a 20 by 10 picture gives
  // max(0.89, 1) * 1.01 = 1.01. The extra percent keeps its edges just outside the view.
  const float scale = std::max(2 * size * aspect / pictureWidth, 2 * size / pictureHeight) * 1.01f;
  t->SetLocalScale({scale, scale, 1});
}

std::string MenuMusic::TrackPath(const std::string& stored, const std::string& fallback) {
  if (stored.empty()) return fallback;
  if (stored.find('/') != std::string::npos) return stored;
  // The extension is added only when the name has no dot, so "knolls.ogg" does not become
  // "knolls.ogg.ogg".
  return "core/music/" + stored + (stored.find('.') == std::string::npos ? ".ogg" : "");
}

void MenuMusic::Start() {
  PlayerOptions::MusicVolumeChanged.Add(this, &MenuMusic::Apply);
  PlayerOptions::MusicMutedChanged.Add(this, &MenuMusic::Apply);
  AudioSource* audio = GetComponent<AudioSource>();
  if (!audio) return;
  audio->SetClip(SoundLibrary::Get().Load(TrackPath(Preferences::Get(keys::BackgroundMusic), defaultTrack),
                                          AudioClip::LoadMode::Stream));
  audio->SetLoop(true);
  // Volume and mute are set before Play, so a muted player does not hear the first moment of the
  // track.
  Apply();
  audio->Play();
}

// Mirrors the two Add calls in Start; without it the options would go on calling a destroyed
// behaviour.
void MenuMusic::OnDestroy() {
  PlayerOptions::MusicVolumeChanged.Remove(this, &MenuMusic::Apply);
  PlayerOptions::MusicMutedChanged.Remove(this, &MenuMusic::Apply);
}

void MenuMusic::Apply() {
  if (AudioSource* audio = GetComponent<AudioSource>()) {
    audio->SetVolume(PlayerOptions::MusicVolume());
    audio->SetMute(PlayerOptions::MusicMuted());
  }
}

void BuildBackdrop(GameObject& root, const nlohmann::json& content) {
  GameObject* camObj = GameObject::Create("Main Camera", root.transform());
  auto* camera = camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(5);
    c.SetBackgroundColor({0.05f, 0.05f, 0.07f, 1});
  });
  // A "dim" of 0.4 leaves a factor of 0.6 and a tint of (0.6, 0.6, 0.624), slightly towards blue.
  // Without the key nothing is darkened.
  const float dim = 1.0f - content.value("dim", 0.0f);
  auto sprite = ArtLibrary::Get().Sprite(content.at("background").get<std::string>());
  GameObject* landscape = GameObject::Create("Landscape", root.transform());
  landscape->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(sprite);
    r.SetColor({dim, dim, dim * 1.04f, 1});
    r.SetSortingLayerName("Background");
  });
  camObj->AddComponent<CoverScreen>([&](CoverScreen& c) {
    c.camera = camera;
    c.picture = landscape->transform();
    // Pixels divided by pixels per unit give the world size: 1920 at 100 per unit is 19.2. Without
    // a usable sprite the 1 by 1 defaults stay, so Cover never divides by zero here.
    if (sprite && sprite->pixelsPerUnit > 0) {
      c.pictureWidth = sprite->region.width / sprite->pixelsPerUnit;
      c.pictureHeight = sprite->region.height / sprite->pixelsPerUnit;
    }
  });
  GameObject* music = GameObject::Create("Menu music", root.transform());
  // Playback waits for MenuMusic::Start, which has to choose the clip first.
  music->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  music->AddComponent<MenuMusic>([&](MenuMusic& m) { m.defaultTrack = content.value("music", std::string()); });
}

MenuController* MakeLeaveDialog(Transform* canvas) {
  play::MenuPanel dialog =
      play::MakeMenuPanel(canvas, "Leave the game", {460, 320}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, "ui.panel");
  Text* question = panels::MakeLabel(dialog.content, "Leave question", "LeaveTitle", 26, {400, 50}, {0, -100},
                                     TextAnchor::MiddleCenter, {0.5f, 1});
  question->font = "title";
  question->color = ui::kGold;
  auto* closer = dialog.animated->AddComponent<CloseGameMenu>([&](CloseGameMenu& c) { c._menuController = dialog.controller; });
  Button* cancel = panels::MakeLabelButton(dialog.content, "Cancel", "Cancel", {160, 48}, {-95, 40}, {0.5f, 0},
                                           "ui.button.large");
  Button* leave = panels::MakeLabelButton(dialog.content, "Leave", "Leave", {160, 48}, {95, 40}, {0.5f, 0},
                                          "ui.button.large");
  cancel->OnClick.Add(closer, &CloseGameMenu::OnCancelPressed);
  leave->OnClick.Add(closer, &CloseGameMenu::OnConfirmPressed);
  return dialog.controller;
}

}  // namespace rb::menus
