/*
 * Runs a panel's opening and closing as timed sequences beside its animator. _isOpen holds the
 * wanted state and flips at once, while the holder follows after a wait, so each sequence checks
 * the flag again before it touches the holder.
 */
#include "menus/MenuController.h"

#include "audio/SoundeffectController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

void MenuController::Awake() {
  LogAndContinue("MenuController.Awake", [&] {
    _animator = GetComponent<Animator>();
    _transisitonSound = GetComponent<SoundeffectController>();
    _isOpen = _startsActive;
    // Held off until Start has put the holder into its starting state.
    if (_animator) _animator->SetEnabled(false);
  });
}

void MenuController::Start() {
  LogAndContinue("MenuController.Start", [&] {
    if (_holder) _holder->SetActive(_startsActive);
    if (_animator) _animator->SetEnabled(true);
  });
}

void MenuController::SetObjectState(bool shouldbeOpen) {
  if (shouldbeOpen == _isOpen) return;
  if (shouldbeOpen)
    OpenMenu();
  else
    CloseMenu();
}

void MenuController::OpenMenu() {
  LogAndContinue("MenuController.OpenMenu", [&] {
    if (!_animator || _isOpen) return;
    // Set before the sequence starts, so a second call during the animation stops at the check
    // above and triggers neither animation nor sound again.
    _isOpen = true;
    StartSequence(OpenRoutine());
  });
}

void MenuController::CloseMenu() {
  LogAndContinue("MenuController.CloseMenu", [&] {
    if (!_animator || !_isOpen) return;
    _isOpen = false;
    StartSequence(CloseRoutine());
  });
}

void MenuController::PlaySound() {
  LogAndContinue("MenuController.PlaySound", [&] {
    if (_transisitonSound) _transisitonSound->PlaySound();
  });
}

Sequence MenuController::OpenRoutine() {
  LogAndContinue("MenuController open", [&] {
    if (_animator) _animator->SetTrigger("Open_Menu");
  });
  co_await Wait(0.05);
  LogAndContinue("MenuController open", [&] {
    if (!_isOpen) return;  // closed again meanwhile: the close has the last word
    if (_holder) _holder->SetActive(true);
    PlaySound();
  });
  co_await Wait(1.0);
}

Sequence MenuController::CloseRoutine() {
  LogAndContinue("MenuController close", [&] {
    if (_animator) _animator->SetTrigger("Close_Menu");
    PlaySound();
  });
  // The holder stays active through this wait, so the closing animation still has its content to
  // show.
  co_await Wait(1.0);
  LogAndContinue("MenuController close", [&] {
    if (_isOpen) return;  // opened again meanwhile: a late hide would leave an open panel empty
    if (_holder) _holder->SetActive(false);
  });
}

}  // namespace rb
