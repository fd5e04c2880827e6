/*
 * Writes the selected world's name or its lock notice into a Text. Start, OnEnable and the
 * OverworldChanged event all go through ChangeName, so the lock test applies each time.
 */
#include "overworld/LevelNameScript.h"

#include <fmt/format.h>

#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

void LevelNameScript::Awake() {
  if (!LevelNameHolder) LevelNameHolder = GetComponent<Text>();
}

// With the lock test from the first frame on: a locked world must not show its name.
void LevelNameScript::Start() {
  if (!LevelNameHolder) return;
  ChangeName(OverworldCollectionscript::SelectedOverworldName);
  OverworldCollectionscript::OverworldChanged.Add(this, &LevelNameScript::ChangeName);
}

// Repeats the lock test, so a world unlocked while the label was off now shows its name.
void LevelNameScript::OnEnable() { ChangeName(OverworldCollectionscript::SelectedOverworldName); }

void LevelNameScript::OnDestroy() { OverworldCollectionscript::OverworldChanged.Remove(this, &LevelNameScript::ChangeName); }

void LevelNameScript::ChangeName(const std::string& newName) {
  LogAndPassOn("LevelNameScript.ChangeName", [&] {
    if (newName.empty() || !LevelNameHolder) return;
    // The test asks the selected world, not newName, so the selection has to be updated before
    // OverworldChanged is raised. With an UnlockCount of 5 a locked world reads "Locked(5)".
    OverworldManager* world = OverworldCollectionscript::SelectedOverworld();
    if (!world || world->IsUnlocked())
      LevelNameHolder->text = newName;
    else
      LevelNameHolder->text = fmt::format("Locked({})", world->UnlockCount);
  });
}

}  // namespace rb
