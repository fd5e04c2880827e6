// "Tutorial": the sleeping room. Two mentors talk when clicked and answer with the demonstration
// videos (data/videos) on the tutorial screen. Content: data/content/tutorial/room.json.
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "audio/FollowSoundFXSettings.h"
#include "common/SmallBehaviours.h"
#include "dialogues/AutomaticDialogs.h"
#include "dialogues/DialogManager.h"
#include "dialogues/TutorialVideos.h"
#include "platform/app/Application.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/tutorial/TutorialRoom.h"
#include "scenes/common/PanelKit.h"
#include "scenes/common/SceneContent.h"

namespace rb {
namespace tutorial {
namespace {

using Json = nlohmann::json;

Json ReadRoom() { return ReadSceneContent("tutorial", "room.json"); }
// Reads through at() here and below, so a missing entry or a wrong type in room.json throws while
// the room is being built instead of giving a silent default.
Vec2 VecOf(const Json& v) { return {v.at(0).get<float>(), v.at(1).get<float>()}; }
std::string Tr(const Json& key) { return Localization::Translate(key.get<std::string>()); }

// Places one sprite in the world on the Characters layer; used for the floor, the props and the
// mentors alike.
SpriteRenderer* Picture(Transform* parent, const std::string& name, const std::string& art, Vec2 at, float scale,
                        float pixelsPerUnit = 72) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition({at.x, at.y, 0});
  go->transform()->SetLocalScale({scale, scale, 1});
  return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(ArtLibrary::Get().LoadSprite(art, pixelsPerUnit));
    r.SetSortingLayerName("Characters");
    // Whatever stands lower on the screen is drawn in front: y 2 gives 1000 - 200 = 800, y -1.5
    // gives 1150.
    r.SetSortingOrder(1000 - static_cast<int>(at.y * 100));
  });
}

void BuildRoom(Transform* root, const Json& room) {
  GameObject* camObj = GameObject::Create("Main Camera", root);
  camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(5);
    c.SetBackgroundColor({0.06f, 0.05f, 0.04f, 1});
  });
  const Json& b = room.at("backdrop");
  SpriteRenderer* floor = Picture(root, "Floor", b.at("art").get<std::string>(), {0, 0}, b.at("scale").get<float>(),
                                  b.at("pixelsPerUnit").get<float>());
  // Picture put the floor on the Characters layer with order 1000, where it would cover everything
  // standing above y 0, so it is moved to the back here.
  floor->SetSortingLayerName("Background");
  floor->SetColor({b.at("tint").at(0).get<float>(), b.at("tint").at(1).get<float>(), b.at("tint").at(2).get<float>(), 1});
  for (const Json& prop : room.at("props"))
    Picture(root, "Prop", prop.at("art").get<std::string>(), VecOf(prop.at("at")), prop.at("scale").get<float>());
  GameObject* ambient = GameObject::Create("Ambient light", root);
  ambient->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetColor({0.8f, 0.75f, 0.9f});
    l.SetIntensity(0.7f);
  });
  GameObject* fire = GameObject::Create("Brazier light", root);
  // Fixed here and not read from room.json, so moving props in that file doesn't move this light.
  fire->transform()->SetPosition({0, 2.6f, 0});
  fire->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1.0f, 0.72f, 0.42f});
    l.SetIntensity(1.1f);
    l.SetInnerRadius(1.0f);
    l.SetOuterRadius(7.0f);
  });
}

// Describes how one answer button is made; the dialogue makes its copies from this later.
Template LessonTemplate(const Json& room) {
  auto suffixes = room.at("videoSuffix").get<std::map<std::string, std::string>>();
  // The suffixes are captured by value because the template can be used long after the parsed
  // room, a local of BuildTutorial, is gone.
  return Template("Lesson", [suffixes](GameObject& go) {
    go.AddComponent<RectTransform>([](RectTransform& r) { r.sizeDelta = {140, 40}; });
    // The label starts empty; LessonOption writes the lesson's translated name into it when the
    // button is enabled.
    ui::MakeButton(go.transform(), "Lesson button", "", {140, 40}, {0, 0})->GetComponent<RectTransform>()->Stretch();
    go.AddComponent<PuzzleSelectDialogOption>();
    // Comes last because its Awake hooks onto the child button, and it reads the lesson's name
    // from the PuzzleSelectDialogOption beside it.
    go.AddComponent<LessonOption>([&](LessonOption& o) { o.videoSuffix = suffixes; });
  });
}

// Carries the widgets from BuildPanel to the DialogManager. The pointers own nothing; the objects
// belong to the canvas.
struct MentorPanel {
  GameObject* panel;
  Text* line;
  Button* next;
  Button* decline;
  GameObject* answers;
};

// The mentor's dialogue panel at the bottom of the screen: portrait, name, line, buttons.
MentorPanel BuildPanel(Transform* canvas, const Json& mentor) {
  Image* panel = ui::MakePanel(canvas, mentor.at("name").get<std::string>() + " dialogue", {1180, 250}, {0, 135}, "ui.panel",
                               {0.5f, 0});
  Transform* p = panel->transform();
  ui::MakeImage(p, "Portrait", ArtLibrary::Get().LoadSprite(mentor.at("portrait").get<std::string>()), {210, 240},
                {-470, 8})
      ->preserveAspect = true;
  Text* name = ui::MakeText(p, "Name", mentor.at("name").get<std::string>(), 26, {800, 34}, {110, 92}, TextAnchor::MiddleLeft);
  name->font = "title";
  name->color = ui::kGold;
  // Filled by position, so the order of the struct's fields counts. The null members are set below
  // as their widgets are made.
  MentorPanel out{panel->gameObject(), nullptr, nullptr, nullptr, nullptr};
  out.line = ui::MakeText(p, "Line", "", 22, {800, 90}, {110, 30}, TextAnchor::UpperLeft);
  out.line->color = ui::kParchment;
  out.next = panels::MakeLabelButton(p, "Next", "Tutorial.Next", {150, 40}, {420, -90});
  // Has the same size and place as Next, so the two cover each other whenever both are shown.
  out.decline = panels::MakeLabelButton(p, "Decline", "Tutorial.Decline", {150, 40}, {420, -90});
  // Six answers of 140 with five gaps of 8 take 840 + 40 = 880, exactly the row's width; a seventh
  // lesson would need a wider row or smaller buttons.
  out.answers = ui::MakeRow(p, "Answers", {880, 40}, {60, -40}, 8)->gameObject();
  return out;
}

// Joins the two halves of a mentor: the figure in the world, which is clicked, and the panel on
// the canvas, which talks. The DialogManager sits on the figure and holds the panel's widgets.
void BuildMentor(Transform* root, Transform* canvas, const Json& room, const Json& mentor) {
  SpriteRenderer* figure = Picture(root, mentor.at("name").get<std::string>(), mentor.at("unit").get<std::string>(),
                                   VecOf(mentor.at("at")), mentor.at("scale").get<float>());
  // The art's magenta markers (sash, plume) become the mentor's own colours.
  if (const auto c = mentor.find("colours"); c != mentor.end()) {
    auto rgb = [](const Json& v) { return Color{v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), 1}; };
    // Needs two colours of three numbers each, with alpha fixed at 1. A mentor without a "colours"
    // entry keeps the sprite's ordinary material.
    figure->SetMaterial(Material::TeamColour(mentor.at("name").get<std::string>(), rgb(c->at(0)), rgb(c->at(1))));
  }
  GameObject* go = figure->gameObject();
  go->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({0.8f, 0.9f}); });
  auto* click = go->AddComponent<MouseIneractionScript>();
  MentorPanel parts = BuildPanel(canvas, mentor);
  DialogScript script;
  // The lines are handed over as they stand in the file; Tr is not applied here.
  script.DialogTexts = mentor.at("lines").get<std::vector<std::string>>();
  for (const Json& lesson : mentor.at("lessons"))
    script.AnswerOptions.push_back(
        {nullptr, nullptr, nullptr, lesson.at("caption").get<std::string>(), lesson.at("video").get<std::string>()});
  // The set-up refers to locals and moves the script out, so script must not be read after this
  // call.
  auto* manager = go->AddComponent<DialogManager>([&](DialogManager& d) {
    d.DialopgCanvas = parts.panel;
    d.TextBox = parts.line;
    d.Dialog = std::move(script);
    d.NextButton = parts.next;
    d.DeclineButton = parts.decline;
    d._buttonPrefab = LessonTemplate(room);
    d.AnswerRow = parts.answers;
  });
  // Wired last because it needs the finished manager; from then on each click on the figure asks
  // for the next line.
  click->MouseClickevent.Add(manager, &DialogManager::PlayNextDialog);
}

// The room greets the player by itself, then keeps its hint shown.
void BuildGreeting(Transform* canvas, const Json& room) {
  // Starts empty; the texts come from the entries given to the AutomaticDialogScript below, which
  // sits on this same object.
  Text* line = ui::MakeText(canvas, "Greeting", "", 22, {900, 40}, {0, -36}, TextAnchor::MiddleCenter, {0.5f, 1});
  line->color = ui::kParchment;
  std::vector<AutomaticDialogEntry> entries;
  for (const Json& e : room.at("greeting")) {
    // Seconds and text are required, while the sound is optional and its clip stays null without
    // one.
    AutomaticDialogEntry entry{e.at("seconds").get<float>(), nullptr, e.at("text").get<std::string>()};
    if (e.contains("sound")) entry.AudioClip = SoundLibrary::Get().Load(e.at("sound").get<std::string>());
    entries.push_back(std::move(entry));
  }
  // Kept silent at the start, since sounds belong to single entries of the greeting.
  line->gameObject()->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  line->gameObject()->AddComponent<FollowSoundFXSettings>();
  line->gameObject()->AddComponent<AutomaticDialogScript>([&](AutomaticDialogScript& s) { s.DialogTexts = std::move(entries); });
}

}  // namespace
}  // namespace tutorial

// Everything below borrows room by reference, and it ends with this function, so components that
// live on must take copies of what they need.
void BuildTutorial() {
  using namespace tutorial;
  // Done before the first sprite is loaded by BuildRoom.
  ArtLibrary::Get().EnsureManifest();
  const Json room = ReadRoom();
  GameObject* root = GameObject::Create("Sleeping room");
  BuildRoom(root->transform(), room);
  GameObject* canvas = ui::MakeCanvas("Sleeping room interface");
  // The mentors' panels are created before the Back button and the greeting, so these two are
  // drawn over them.
  for (const Json& mentor : room.at("mentors")) BuildMentor(root->transform(), canvas->transform(), room, mentor);
  // Sits on the room's root and not on the button; the button only calls Open on it.
  auto* door = root->AddComponent<SceneDoor>([&](SceneDoor& d) { d.scene = room.at("back").at("scene").get<std::string>(); });
  ui::MakeButton(canvas->transform(), "Back", Tr(room.at("back").at("label")), {280, 40}, {160, -36}, "ui.button",
                 {0, 1})
      ->OnClick.Add(door, &SceneDoor::Open);
  BuildGreeting(canvas->transform(), room);
  // This is the screen on which a lesson's answer plays its video, so without it the mentors'
  // buttons would have nowhere to show one.
  panels::BuildTutorialScreen(*root);
}

}  // namespace rb
