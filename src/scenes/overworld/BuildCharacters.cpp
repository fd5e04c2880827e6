// The people standing on a world who talk and offer its puzzles (data/content/overworld/
// characters.json): a figure with a click area, a marker light while a puzzle of theirs waits,
// and a dialogue panel at the bottom of the screen with portrait, name, line and buttons.
#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/SmallBehaviours.h"
#include "dialogues/AutomaticDialogs.h"
#include "dialogues/DialogManager.h"
#include "overworld/MapFocusReactions.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Light2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/overworld/CharacterContent.h"
#include "scenes/overworld/DialogAnswers.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/common/PanelKit.h"
#include "scenes/common/SceneContent.h"

namespace rb::overworld_scene {
namespace {

using Json = nlohmann::json;

// Parsed on first use and kept for the life of the program, so edits to the file show only after a
// restart. If reading throws, the static stays uninitialised and the next call tries again.
const Json& Characters() {
  static const Json all = ReadSceneContent("overworld", "characters.json");
  return all;
}

// Searches each map of this one world and returns the world's own Puzzle, not a copy. An unknown
// identifier throws instead of returning null, so callers can use the result unchecked; the
// message names the character and the world.
Puzzle* PuzzleOf(const WorldContent& world, const std::string& id, const std::string& who) {
  for (const auto& map : world.MapPuzzles)
    for (Puzzle* p : map)
      if (p->Identifier == id) return p;
  throw ContentError("characters.json: " + who + " in " + world.OverworldName + " offers \"" + id +
                     "\", which is no puzzle of that world");
}

Color ColourOf(const Json& rgb, const std::string& who, const WorldContent& world) {
  // The checks run from left to right, so the size and elements are looked at only once the value
  // is known to be an array. A null value fails at the first one, which is how ReadCharacter
  // reports missing colours.
  if (!rgb.is_array() || rgb.size() != 3 || !std::all_of(rgb.begin(), rgb.end(), [](const Json& v) { return v.is_number(); }))
    throw ContentError("characters.json: " + who + " in " + world.OverworldName +
                       " needs \"Colours\": two colours of three numbers (main, highlight)");
  return {rgb[0].get<float>(), rgb[1].get<float>(), rgb[2].get<float>(), 1};
}

// Turns one JSON entry into checked content. Required keys are read with at(), which throws when
// they are absent, while "Caption" and "Video" fall back to empty strings. The name is read first
// because the later error messages quote it.
CharacterContent ReadCharacter(const Json& who, const WorldContent& world) {
  CharacterContent c;
  c.Name = who.at("Name").get<std::string>();
  const Json colours = who.value("Colours", Json());
  // Anything but a list of two becomes a null colour below, so ColourOf throws its explanatory
  // message rather than the code indexing past the end.
  const bool pair = colours.is_array() && colours.size() == 2;
  c.TeamMain = ColourOf(pair ? colours[0] : Json(), c.Name, world);
  c.TeamHighlight = ColourOf(pair ? colours[1] : Json(), c.Name, world);
  c.Unit = who.at("Unit").get<std::string>();
  c.Portrait = who.at("Portrait").get<std::string>();
  c.At = {who.at("At").at(0).get<float>(), who.at("At").at(1).get<float>()};
  c.Dialog.DialogTexts = who.at("Lines").get<std::vector<std::string>>();
  for (const Json& a : who.at("Answers")) {
    Puzzle* play = PuzzleOf(world, a.at("Puzzle").get<std::string>(), c.Name);
    // Without "SolveToUnlock" the lock stays null. When the key is present, its puzzle must belong
    // to the same world, like the one being offered.
    Puzzle* lock = a.contains("SolveToUnlock") ? PuzzleOf(world, a.at("SolveToUnlock").get<std::string>(), c.Name) : nullptr;
    c.Dialog.AnswerOptions.push_back({play, lock, nullptr, a.value("Caption", ""), a.value("Video", "")});
    // Labels are keyed by puzzle, so a second answer for the same puzzle overwrites the first
    // one's text. The count check below relies on this.
    c.Labels[play->Identifier] = a.at("Text").get<std::string>();
  }
  const std::size_t lines = c.Dialog.DialogTexts.size(), answers = c.Dialog.AnswerOptions.size();
  // Two answers that offer one puzzle leave a single label, and 1 != 2 rejects the entry. That is
  // how "different" answers are enforced.
  if (lines < 2 || lines > 4 || answers < 1 || answers > 3 || c.Labels.size() != answers)
    throw ContentError("characters.json: " + c.Name + " in " + world.OverworldName +
                       " needs two to four lines and one to three different answers");
  return c;
}

// A gold "!" drawn here: the art has no such mark.
std::shared_ptr<Sprite> MarkSprite() {
  // Starts from a fully transparent 8 by 28 texture and paints only the mark: columns 2 to 5, in
  // rows 0 to 18 for the bar and 22 to 27 for the dot. Rows 19 to 21 stay clear as the gap.
  auto texture = Texture::Solid(8, 28, {0, 0, 0, 0}, "dialogue mark")->Derived(0x1D1A106u, [](Texture& t) {
    std::uint8_t* px = t.MutablePixels();
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 1; x < 7; ++x) {
        bool bar = y < 19 && x > 1 && x < 6, dot = y >= 22 && x > 1 && x < 6;  // rows run upwards
        if (!bar && !dot) continue;
        // Four bytes per pixel: x = 2 in row 1 is (1 * 8 + 2) * 4 = byte 40.
        std::uint8_t* p = px + (y * t.Width() + x) * 4;
        p[0] = 250, p[1] = 205, p[2] = 70, p[3] = 255;
      }
    // Announces the direct pixel writes to the texture once they are finished.
    t.MarkChanged();
  });
  // At 28 pixels per unit the 28 rows are exactly one unit tall before scaling.
  return Sprite::FromTexture(texture, 28.0f);
}

GameObject* BuildMarker(Transform* figure) {
  GameObject* mark = GameObject::Create("Marker", figure);
  // These values are in the figure's space, which BuildCharacter scales by 3: the mark sits 2.4
  // units above the figure's origin and is 0.45 * 3 = 1.35 units tall.
  mark->transform()->SetLocalPosition({0, 0.8f, 0});
  mark->transform()->SetLocalScale({0.45f, 0.45f, 1});
  mark->AddComponent<SpriteRenderer>([](SpriteRenderer& r) {
    r.SetSprite(MarkSprite());
    // Above the figure's 30, so the mark is drawn in front of it.
    r.SetSortingOrder(45);
  });
  mark->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1.0f, 0.8f, 0.35f});
    l.SetIntensity(1.2f);
    l.SetInnerRadius(0.2f);
    l.SetOuterRadius(1.6f);
  });
  mark->AddComponent<ExclamationMarkScript>([](ExclamationMarkScript& m) {
    m.Intensitiy = 1.3f;
    m.IntensitiyModificator = 0.5f;
    m.Speed = 1.5f;
    m.ChangeRate = 0.3f;
  });
  return mark;
}

struct Panel {
  GameObject* panel;
  Text* line;
  Button *next, *decline;
  GameObject* answers;
};

// Creates one panel per character on the shared canvas. The portrait, name and button captions are
// filled in here; the line and the answer row stay empty for the DialogManager that receives the
// parts.
Panel BuildPanel(Transform* canvas, const CharacterContent& who) {
  const std::string& name = who.Name;
  Image* panel = ui::MakePanel(canvas, name + " dialogue", {1180, 250}, {0, 232}, "ui.panel", {0.5f, 0});  // above the mode row
  Transform* p = panel->transform();
  ui::MakeImage(p, "Portrait", ArtLibrary::Get().LoadSprite(who.Portrait), {210, 240}, {-470, 8})
      ->preserveAspect = true;
  Text* title = ui::MakeText(p, "Name", name, 26, {800, 34}, {110, 92}, TextAnchor::MiddleLeft);
  title->font = "title";
  title->color = ui::kGold;
  Panel out{panel->gameObject(), nullptr, nullptr, nullptr, nullptr};
  out.line = ui::MakeText(p, "Line", "", 22, {800, 90}, {110, 30}, TextAnchor::UpperLeft);
  out.line->color = ui::kParchment;
  out.next = panels::MakeLabelButton(p, "Next", "Dialog.Next", {150, 40}, {420, -90});
  // Occupies the same place as Next, so the two are meant to be shown in turn. Both go to the
  // DialogManager.
  out.decline = panels::MakeLabelButton(p, "Decline", "Dialog.Decline", {150, 40}, {420, -90});
  out.answers = ui::MakeRow(p, "Answers", {640, 40}, {-10, -90}, 10)->gameObject();
  return out;
}

// An answer button: the option on an image button, pressed through the interface.
Template AnswerTemplate(std::map<std::string, std::string> labels) {
  // The labels are captured by value because buttons are made from the template later, when the
  // CharacterContent they came from is gone.
  return Template("Answer", [labels](GameObject& go) {
    ArtLibrary& art = ArtLibrary::Get();
    // The rectangle comes first, as the image, the button and the stretched label are laid out in
    // it.
    go.AddComponent<RectTransform>([](RectTransform& r) { r.sizeDelta = {200, 40}; });
    auto look = art.Sprite("ui.button");
    Image* image = go.AddComponent<Image>([&](Image& i) {
      i.SetSprite(look);
      i.type = Image::Type::Sliced;
    });
    go.AddComponent<Button>([&](Button& b) {
      b.targetGraphic = image;
      b.looks.highlightedSprite = art.Sprite("ui.button.hover");
      b.looks.pressedSprite = art.Sprite("ui.button.pressed");
    });
    Text* label = ui::MakeText(go.transform(), "Label", "", 17, {200, 40}, {0, 0});
    label->GetComponent<RectTransform>()->Stretch(4);
    label->font = "ui.bold";
    label->color = ui::kGold;
    go.AddComponent<PuzzleSelectDialogOption>([&](PuzzleSelectDialogOption& o) {
      // One sprite for all three states, so an answer keeps the button's look whether its puzzle
      // is locked, open or solved.
      o.UnlockedSprite = o.SolvedSprite = o.LockedSprite = look;
    });
    // Each button carries the whole map of labels, as the template does not know which puzzle it
    // will stand for.
    go.AddComponent<DialogAnswer>([&](DialogAnswer& a) { a.labels = labels; });
  });
}

// Builds the figure, its marker and its panel, then ties them together through a DialogManager on
// the figure. The content is taken by value so that its dialogue can be moved out at the end.
void BuildCharacter(Built& scene, Transform* world, CharacterContent who, bool overviewOnly) {
  GameObject* go = GameObject::Create("Character " + who.Name, world);
  go->transform()->SetLocalPosition({who.At.x, who.At.y, 0});
  go->transform()->SetLocalScale({3.0f, 3.0f, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(ArtLibrary::Get().LoadSprite(who.Unit));
    r.SetSortingOrder(30);
    r.SetMaterial(Material::TeamColour(who.Name, who.TeamMain, who.TeamHighlight));
  });
  // In the figure's own units; with the scale of 3 the clickable box is 2.1 by 2.7.
  go->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({0.7f, 0.9f}); });
  auto* click = go->AddComponent<MouseIneractionScript>();
  if (overviewOnly) go->AddComponent<OverworldActivationHandler>();
  GameObject* marker = BuildMarker(go->transform());
  // The panel hangs on the canvas, not on the figure, so switching the figure off does not hide
  // it. That is why it is closed explicitly on the next line.
  Panel parts = BuildPanel(scene.canvas, who);
  parts.panel->SetActive(false);  // also while its character sleeps in a world not shown yet
  auto* manager = go->AddComponent<DialogManager>([&](DialogManager& d) {
    d.DialopgCanvas = parts.panel;
    d.DialogAvaiableObject = marker;
    d.TextBox = parts.line;
    // Only the dialogue is moved out. Everything that reads other parts of the content, such as
    // the labels below, still finds them intact.
    d.Dialog = std::move(who.Dialog);
    d.NextButton = parts.next;
    d.DeclineButton = parts.decline;
    d._buttonPrefab = AnswerTemplate(who.Labels);
    d.AnswerRow = parts.answers;
  });
  // A click on the figure goes to the same manager that owns the panel, so opening and advancing
  // the talk share one entry point.
  click->MouseClickevent.Add(manager, &DialogManager::PlayNextDialog);
}

}  // namespace

// Keeps the order of the file. The first bad entry throws and no partial list is returned.
std::vector<CharacterContent> ReadCharacters(const Json& people, const WorldContent& world) {
  std::vector<CharacterContent> out;
  for (const Json& who : people) out.push_back(ReadCharacter(who, world));
  return out;
}

void BuildCharacters(Built& scene, Transform* world, const WorldContent& content, bool overviewOnly) {
  const Json& all = Characters();
  auto entry = all.at("Worlds").find(content.OverworldName);
  if (entry == all.at("Worlds").end()) return;  // a world without people to talk to
  // The whole list is read and checked before the first figure is built, so a mistake in the last
  // entry does not leave half of the people standing. Each entry is moved on, since the temporary
  // list is not used again.
  for (CharacterContent& who : ReadCharacters(*entry, content)) BuildCharacter(scene, world, std::move(who), overviewOnly);
}

}  // namespace rb::overworld_scene
