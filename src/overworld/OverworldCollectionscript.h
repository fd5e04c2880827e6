// The worlds of a world scene, exactly one of them shown at a time: the tutorial world in the
// tutorial mode, otherwise the world at the stored position, with arrows to step through them
// (wrapping around both ways). Every switch releases the focused map and raises
// OverworldChanged with the new world's name.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace rb {

class OverworldManager;

class OverworldCollectionscript : public Behaviour {
 public:
  static inline Event<std::string> OverworldChanged;
  static inline std::string SelectedOverworldName;
  static OverworldManager* SelectedOverworld() { return _selectedOverworld.get(); }

  std::vector<Ref<OverworldManager>> _allOverworlds;
  Ref<OverworldManager> _tutorial;

  void GoToFittingWorld();
  void GoToLastWorld();
  void GoToTutorial();
  void GoToNextOverworld();
  void GoToPreviouisOverworld();

  int SelectedPosition() const { return _selectedOverworldPosition; }

  // A new process: no world selected, no listeners (tests).
  static void ResetForNewProcess();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowOnly(OverworldManager* world);
  void StepTo(int position);
  void Select(OverworldManager* world);

  int _selectedOverworldPosition = 0;
  int _maxOverworlds = 0;
  static inline Ref<OverworldManager> _selectedOverworld;
};

}  // namespace rb
