#include <stdexcept>

#include "common/SmallBehaviours.h"
#include "overworld/ChangeWorldDialogScript.h"
#include "overworld/OverworldManager.h"
#include "overworld/WorldContent.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/common/PanelKit.h"
#include "scenes/overworld/OverworldBuilders.h"
#include "scenes/overworld/OverworldSceneContent.h"

namespace rb::overworld_scene {

namespace {

// Keeps the dialog's pages in the player's language: a switch in the options rewrites them, and the page on
// screen at once.
class TravelPages : public Behaviour {
 public:
  std::vector<std::string> keys;
  Ref<ChangeWorldDialogScript> dialog;

  void Translate() {
    if (!dialog) return;
    dialog->Dialogs.clear();
    for (const std::string& key : keys) dialog->Dialogs.push_back(Localization::Translate(key));
    // Also while the dialog is hidden: its text box keeps the page it showed last.
    if (dialog->Dialogs.empty() || !dialog->TextBox) return;
    // After the last page the count is back at 0, so the page on screen is the last one.
    int shown = dialog->CurrentDialogCount() - 1;
    if (shown < 0) shown = static_cast<int>(dialog->Dialogs.size()) - 1;
    dialog->TextBox->text = dialog->Dialogs[static_cast<std::size_t>(shown)];
  }

 protected:
  void Awake() override { Localization::LanguageChanged.Add(this, &TravelPages::LanguageChanged); }
  void OnDestroy() override { Localization::LanguageChanged.Remove(this, &TravelPages::LanguageChanged); }

 private:
  void LanguageChanged(std::string /*language*/) { Translate(); }
};

// The dialog itself: its pages' text, Next on every page but the last, Decline and Travel on it.
ChangeWorldDialogScript* BuildTravelDialog(Built& scene, const TravelContent& travel, Puzzle* gate, GameObject* marker) {
  Image* canvas = ui::MakePanel(scene.canvas, "Travel dialog", {560, 230}, {0, 150}, "ui.panel", {0.5f, 0});
  canvas->Rect()->pivot = {0.5f, 0};
  Text* text = ui::MakeText(canvas->transform(), "Travel text", "", 20, {500, 120}, {0, -76}, TextAnchor::MiddleCenter,
                            {0.5f, 1});
  text->color = ui::kParchment;
  RectTransform* row = ui::MakeElement(canvas->transform(), "Travel answers", {500, 50}, {0, 40}, {0.5f, 0});
  Button* next = panels::MakeLabelButton(row->transform(), "Travel next", "Next", {160, 42}, {0, 0});
  Button* decline = panels::MakeLabelButton(row->transform(), "Travel decline", "Stay", {160, 42}, {-95, 0});
  Button* go = panels::MakeLabelButton(row->transform(), "Travel go", "Travel", {160, 42}, {95, 0});
  auto* dialog = scene.canvas->gameObject()->AddComponent<ChangeWorldDialogScript>([&](ChangeWorldDialogScript& d) {
    d.DialopgCanvas = canvas->gameObject();
    d.DialogAvaiableObject = marker;
    d.TextBox = text;
    d.AnswerRow = row->gameObject();
    d.NextButton = next;
    d.DeclineButton = decline;
    d.MoveToWorldButton = go;
    d.WorldToGo = travel.To;
    d.PuzzleToSolve = gate;
  });
  auto* pages = canvas->gameObject()->AddComponent<TravelPages>([&](TravelPages& t) {
    t.keys = travel.Pages;
    t.dialog = dialog;
  });
  pages->Translate();
  return dialog;
}

}  // namespace

// A signpost on one world's landscape opens the change-world dialog (once its puzzle is solved).
void BuildTravel(Built& scene, const OverworldSceneContent& look, const WorldCollectionContent& worlds,
                 const std::vector<Ref<OverworldManager>>& built) {
  if (!look.Travel) return;
  const TravelContent& travel = *look.Travel;
  GameObject* world = nullptr;
  Puzzle* gate = nullptr;
  for (std::size_t i = 0; i < worlds.Worlds.size() && i < built.size(); ++i) {
    if (worlds.Worlds[i].OverworldName != travel.World) continue;
    world = built[i]->gameObject();
    if (!travel.After.empty()) gate = Resources::Load<Puzzle>(worlds.Worlds[i].Records + "/" + travel.After);
  }
  if (!world) throw ContentError("the travel signpost stands in \"" + travel.World + "\", which is no world of this scene");
  if (!travel.After.empty() && !gate) throw ContentError("the travel signpost waits for \"" + travel.After + "\", no record");
  GameObject* marker = GameObject::Create("Signpost", world->transform());
  marker->transform()->SetLocalPosition({travel.Marker.x, travel.Marker.y, 0});
  marker->transform()->SetLocalScale({2.4f, 2.4f, 1});
  marker->AddComponent<SpriteRenderer>([](SpriteRenderer& r) {
    r.SetSprite(ArtLibrary::Get().LoadSprite("core/images/scenery/signpost.png"));
    r.SetSortingLayerName("Default");
    r.SetSortingOrder(25);
  });
  marker->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({0.7f, 0.9f}); });
  auto* click = marker->AddComponent<MouseIneractionScript>();
  ChangeWorldDialogScript* dialog = BuildTravelDialog(scene, travel, gate, marker);
  click->MouseClickevent.Add(dialog, &ChangeWorldDialogScript::PlayNextDialog);
}

}  // namespace rb::overworld_scene
