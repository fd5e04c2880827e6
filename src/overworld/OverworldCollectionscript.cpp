/*
 * Switches a scene between its worlds and publishes the choice in static members that outlive any
 * one collection. Enabling the collection, or a change of the overworld mode, leads to the
 * tutorial or the stored world, while the arrows work out a wrapped index and go through StepTo.
 * Each route shows the world, updates the selection and drops the focused map before it raises
 * OverworldChanged, so listeners find the new state in place.
 */
#include "overworld/OverworldCollectionscript.h"

#include "overworld/LevelSelector.h"
#include "overworld/OverworldManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void OverworldCollectionscript::ResetForNewProcess() {
  OverworldChanged.Clear();
  SelectedOverworldName.clear();
  _selectedOverworld.reset();
}

void OverworldCollectionscript::OnEnable() {
  PlayerOptions::GameModesOverworldChanged.Add(this, &OverworldCollectionscript::GoToFittingWorld);
  // Subscribing alone would leave the mode that is already set unapplied, so it is applied once
  // here.
  GoToFittingWorld();
}

void OverworldCollectionscript::OnDisable() {
  PlayerOptions::GameModesOverworldChanged.Remove(this, &OverworldCollectionscript::GoToFittingWorld);
}

void OverworldCollectionscript::GoToFittingWorld() {
  if (PlayerOptions::ChosenGameModeOverworld() == GameModesOverworld::Tutorial)
    GoToTutorial();
  else
    GoToLastWorld();
}

void OverworldCollectionscript::Select(OverworldManager* world) {
  _selectedOverworld = world;
  SelectedOverworldName = world ? world->OverworldName : std::string();
}

void OverworldCollectionscript::ShowOnly(OverworldManager* world) {
  // The tutorial is a field of its own beside the list, so it needs its own test. Hiding comes
  // first, which makes enabling the new world the last step.
  if (_tutorial && _tutorial.get() != world) _tutorial->gameObject()->SetActive(false);
  for (const Ref<OverworldManager>& w : _allOverworlds)
    if (w && w.get() != world) w->gameObject()->SetActive(false);
  if (!world) return;
  // Shown again even when it never was hidden (all worlds stand active when a scene is built),
  // so that its enable step makes it the Instance and recounts it.
  if (world->gameObject()->ActiveSelf()) world->gameObject()->SetActive(false);
  world->gameObject()->SetActive(true);
}

void OverworldCollectionscript::GoToTutorial() {
  LogAndPassOn("OverworldCollectionscript.GoToTutorial", [&] {
    // The list position is left untouched, so an arrow step from the tutorial counts from the
    // position last set.
    ShowOnly(_tutorial.get());
    LevelSelector::DeselectLevel();
    Select(_tutorial.get());
    OverworldChanged.Raise(SelectedOverworldName);
  });
}

void OverworldCollectionscript::GoToLastWorld() {
  LogAndPassOn("OverworldCollectionscript.GoToLastWorld", [&] {
    if (_allOverworlds.empty()) throw std::out_of_range("a world collection needs at least one world");
    int position = Preferences::Get(keys::SelectedOverworld);
    // With 3 worlds, 0 to 2 are valid, and -1 or 3 falls back to 0. The stored value itself is not
    // rewritten until the next StepTo.
    if (position < 0 || position >= static_cast<int>(_allOverworlds.size())) {
      // An old store may name a world this scene no longer has.
      Log::Warning("stored world position {} is not one of the {} worlds; showing the first", position,
                   _allOverworlds.size());
      position = 0;
    }
    _selectedOverworldPosition = position;
    ShowOnly(_allOverworlds[static_cast<std::size_t>(position)].get());
    _maxOverworlds = static_cast<int>(_allOverworlds.size()) - 1;
    LevelSelector::DeselectLevel();
    Select(_allOverworlds[static_cast<std::size_t>(position)].get());
    OverworldChanged.Raise(SelectedOverworldName);
  });
}

// The position must already lie within the list, as it is used as an index without a check; both
// callers wrap it first.
void OverworldCollectionscript::StepTo(int position) {
  LogAndPassOn("OverworldCollectionscript.StepTo", [&] {
    if (_allOverworlds.empty()) return;
    _maxOverworlds = static_cast<int>(_allOverworlds.size()) - 1;
    _selectedOverworldPosition = position;
    // The player comes back to the world last looked at.
    Preferences::Set(keys::SelectedOverworld, position);
    OverworldManager* world = _allOverworlds[static_cast<std::size_t>(position)].get();
    ShowOnly(world);
    Select(world);
    LevelSelector::DeselectLevel();
    OverworldChanged.Raise(SelectedOverworldName);
  });
}

void OverworldCollectionscript::GoToNextOverworld() {
  int next = _selectedOverworldPosition + 1;
  // The size is cast before 1 is subtracted, so an empty list gives -1 and not a huge unsigned
  // number. With 3 worlds, stepping on from 2 gives 3, which is above 2 and becomes 0.
  StepTo(next > static_cast<int>(_allOverworlds.size()) - 1 ? 0 : next);
}

void OverworldCollectionscript::GoToPreviouisOverworld() {
  int previous = _selectedOverworldPosition - 1;
  // With 3 worlds, stepping back from 0 gives -1, which becomes 2. An empty list passes -1, and
  // StepTo returns before using it.
  StepTo(previous < 0 ? static_cast<int>(_allOverworlds.size()) - 1 : previous);
}

}  // namespace rb
