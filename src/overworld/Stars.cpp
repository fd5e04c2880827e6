#include "overworld/Stars.h"

#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleSelectionManager.h"
#include "overworld/UnlockPoints.h"
#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {

// --- StarCounter ---

void StarCounter::Awake() {
  animator = GetComponent<Animator>();
  if (!CounterText) CounterText = GetComponent<Text>();
}

void StarCounter::OnEnable() { SetCounterText(); }

void StarCounter::Start() {
  OverworldManager::OverworldInitiated.Add(this, &StarCounter::SetCounterText);
  OverworldCollectionscript::OverworldChanged.Add(this, &StarCounter::HandleOverWorldChanged);
  PuzzleSelectionManager::APuzzleWasSolved.Add(this, &StarCounter::OnPuzzleWasSolved);
  // The world shown may have been announced before this counter listened.
  SetCounterText();
}

void StarCounter::OnDestroy() {
  OverworldManager::OverworldInitiated.Remove(this, &StarCounter::SetCounterText);
  OverworldCollectionscript::OverworldChanged.Remove(this, &StarCounter::HandleOverWorldChanged);
  PuzzleSelectionManager::APuzzleWasSolved.Remove(this, &StarCounter::OnPuzzleWasSolved);
}

void StarCounter::SetCounterText() {
  if (CounterText) CounterText->text = std::to_string(OverworldManager::GetSolvedPuzzlesCount());
}

void StarCounter::HandleOverWorldChanged(std::string) { SetCounterText(); }

void StarCounter::OnPuzzleWasSolved(Puzzle*) {
  SetCounterText();
  if (animator) animator->SetTrigger("PuzzleSolved");
}

// --- BigStarScript ---

bool BigStarScript::IsMainMenu(const MenueState* state) { return !state || state->Name() == "MainMenuState"; }

void BigStarScript::Awake() {
  if (_star) _starSizeBase = _star->LocalScale();
  _starSizeBig = _starSizeBase + _startSizeChange;
  _points = PlayerOptions::CollectedUnlockPoints();
  if (CounterText) CounterText->text = std::to_string(_points);
}

void BigStarScript::OnEnable() {
  CollectUnlockPoints::UnlockPointsCollected.Add(this, &BigStarScript::HandlePointChange);
  MenuStateHandler::MenuChangedAction.Add(this, &BigStarScript::HandleMenuChange);
  if (_points < PlayerOptions::CollectedUnlockPoints()) StartPointGain();
}

void BigStarScript::OnDisable() {
  CollectUnlockPoints::UnlockPointsCollected.Remove(this, &BigStarScript::HandlePointChange);
  MenuStateHandler::MenuChangedAction.Remove(this, &BigStarScript::HandleMenuChange);
  _animationRunning = false;  // its sequences end with the object's deactivation
}

// A gain while the star is counting joins the running count, which counts to the stored total.
void BigStarScript::HandlePointChange(int) { StartPointGain(); }

void BigStarScript::StartPointGain() {
  if (_animationRunning) return;
  StartSequence(PointGain());
}

void BigStarScript::HandleMenuChange(MenueState* newState) {
  LogAndPassOn("BigStarScript.HandleMenuChange", [&] {
    _isInMainMenu = IsMainMenu(newState);
    if (_animationRunning) return;
    if (_visibleInMainMenu && _isInMainMenu)
      StartFly(true);
    else if (_starHolder && _starHolder->ActiveSelf())
      StartFly(false);
  });
}

// One flight at a time: a fly-out still waiting must not hide a star that has flown in again.
void BigStarScript::StartFly(bool in) {
  StopSequence(_fly);
  _fly = StartSequence(in ? FlyIn() : FlyOut());
}

// A trigger waits until a state takes it: the flight not taken must not linger and undo the next.
Sequence BigStarScript::FlyIn() {
  if (_starHolder) _starHolder->SetActive(true);
  if (_animator) {
    _animator->ResetTrigger("FlyOut");
    _animator->SetTrigger("FlyIn");
  }
  co_await Wait(kFlyTime);
}

Sequence BigStarScript::FlyOut() {
  if (_animator) {
    _animator->ResetTrigger("FlyIn");
    _animator->SetTrigger("FlyOut");
  }
  co_await Wait(kFlyTime);
  if (_starHolder) _starHolder->SetActive(false);
}

Sequence BigStarScript::PointGain() {
  _animationRunning = true;
  StopSequence(_fly);
  co_await FlyIn();
  // Points gained during the hold are counted too before the star leaves.
  while (_points < PlayerOptions::CollectedUnlockPoints()) {
    while (_points < PlayerOptions::CollectedUnlockPoints()) {
      ++_points;
      if (_star) _star->SetLocalScale(_starSizeBig);
      if (CounterText) CounterText->text = std::to_string(_points);
      co_await Wait(kPulseTime);
      if (_star) _star->SetLocalScale(_starSizeBase);
      co_await Wait(kPulseTime);
    }
    co_await Wait(kHoldTime);
  }
  _isInMainMenu = MenuStateHandler::CurrentState() && MenuStateHandler::CurrentState()->Name() == "MainMenuState";
  if (!(_visibleInMainMenu && _isInMainMenu)) co_await FlyOut();
  _animationRunning = false;
  // Points that came during the flight out get their own count.
  if (_points < PlayerOptions::CollectedUnlockPoints()) StartPointGain();
}

}  // namespace rb
