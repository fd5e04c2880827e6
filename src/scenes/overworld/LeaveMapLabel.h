// The label of the map's "Leave map" button. In the tutorial the button leads out of it to the
// worlds (MapNavigation::LeaveMap), so there it says so; the label follows the overworld mode
// and the language.
#pragma once

#include "menus/widgets/LocalizedText.h"
#include "platform/core/Core.h"
#include "platform/ui/Graphic.h"
#include "settings/PlayerOptions.h"

namespace rb::overworld_scene {

class LeaveMapLabel : public Behaviour {
 public:
  static const char* KeyFor(GameModesOverworld mode) {
    return mode == GameModesOverworld::Tutorial ? "LeaveTutorial" : "LeaveMap";
  }
  void Refresh() {
    if (LocalizedText* label = Label()) label->SetKey(KeyFor(PlayerOptions::ChosenGameModeOverworld()));
  }

 protected:
  void OnEnable() override {
    PlayerOptions::GameModesOverworldChanged.Add(this, &LeaveMapLabel::Refresh);
    Refresh();
  }
  void OnDisable() override { PlayerOptions::GameModesOverworldChanged.Remove(this, &LeaveMapLabel::Refresh); }

 private:
  LocalizedText* Label() {
    if (label_) return label_.get();
    Text* text = GetComponentInChildren<Text>(true);
    if (!text) return nullptr;
    label_ = text->GetComponent<LocalizedText>();
    if (!label_)
      label_ = text->gameObject()->AddComponent<LocalizedText>(
          [](LocalizedText& l) { l.key = KeyFor(PlayerOptions::ChosenGameModeOverworld()); });
    return label_.get();
  }
  Ref<LocalizedText> label_;
};

}  // namespace rb::overworld_scene
