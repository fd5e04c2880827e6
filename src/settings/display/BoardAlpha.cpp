/*
 * Carries the board's transparency from the slider to the preference store, then through one
 * static event to the preview image and the chessboard tile map. Both followers read the store
 * before they subscribe, so they come up right whether or not the slider exists yet. Each object
 * that subscribes in Start takes itself off again in OnDestroy.
 */
#include "settings/display/BoardAlpha.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {

void BoardAlphaManager::Start() {
  _slider = GetComponentInChildren<Slider>(true);
  if (!_slider) return;
  // The start value raises nothing: it is set before the listener is added.
  _slider->SetValueWithoutNotify(PlayerOptions::BoardAlpha());
  _slider->OnValueChanged.Add(this, &BoardAlphaManager::SliderChanged);
}

void BoardAlphaManager::OnDestroy() {
  // The reference is empty when Start found no slider or the slider has gone first; then there is
  // nothing to unsubscribe from.
  if (_slider) _slider->OnValueChanged.Remove(this, &BoardAlphaManager::SliderChanged);
}

void BoardAlphaManager::SliderChanged(float newValue) {
  LogAndPassOn("BoardAlphaManager.SliderChanged", [&] {
    // Stored before the event, so a listener that reads PlayerOptions::BoardAlpha gets the new
    // value.
    PlayerOptions::SetBoardAlpha(newValue);
    AlphavalueChanged.Raise(newValue);
  });
}

void BoardAlphaSimulator::Start() {
  _image = GetComponent<Image>();
  ChangeAlpha(PlayerOptions::BoardAlpha());
  BoardAlphaManager::AlphavalueChanged.Add(this, &BoardAlphaSimulator::ChangeAlpha);
}

void BoardAlphaSimulator::OnDestroy() { BoardAlphaManager::AlphavalueChanged.Remove(this, &BoardAlphaSimulator::ChangeAlpha); }

void BoardAlphaSimulator::ChangeAlpha(float newAlpha) {
  if (_image) _image->color.a = newAlpha;
}

void ChessboardAlphaHandler::Start() {
  _tilemap = GetComponent<TileMap>();
  ChangeAlpha(PlayerOptions::BoardAlpha());
  BoardAlphaManager::AlphavalueChanged.Add(this, &ChessboardAlphaHandler::ChangeAlpha);
}

void ChessboardAlphaHandler::OnDestroy() {
  BoardAlphaManager::AlphavalueChanged.Remove(this, &ChessboardAlphaHandler::ChangeAlpha);
}

void ChessboardAlphaHandler::ChangeAlpha(float newAlpha) {
  if (!_tilemap) return;
  // The colour is read, changed and written back whole, which keeps the tile map's red, green and
  // blue.
  Color c = _tilemap->GetColor();
  c.a = newAlpha;
  _tilemap->SetColor(c);
}

}  // namespace rb
