/*
 * Changes a tile layer's alpha a little each frame and reads the colour back from the layer on
 * every step, so the layer itself holds the progress of a fade.
 */
#include "menus/OverlayScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace rb {

void OverlayScript::Start() {
  _layer = GetComponent<TileMap>();
  // The fade-in target, read before any fade has changed the layer. Without a layer both routines
  // end at their first test.
  if (_layer) StartColor = _layer->GetColor();
}

void OverlayScript::FadeIn() {
  LogAndPassOn("OverlayScript.FadeIn", [&] { StartSequence(FadeInRoutine()); });
}

void OverlayScript::FadeOut() {
  LogAndPassOn("OverlayScript.FadeOut", [&] { StartSequence(FadeOutRoutine()); });
}

Sequence OverlayScript::FadeOutRoutine() {
  while (_layer && _layer->GetColor().a > 0) {
    Color c = _layer->GetColor();
    c.a -= FadeSpeed * Time::DeltaTime();
    _layer->SetColor(c);
    co_await NextFrame();
  }
}

Sequence OverlayScript::FadeInRoutine() {
  while (_layer && _layer->GetColor().a < StartColor.a) {
    Color c = _layer->GetColor();
    c.a += FadeSpeed * Time::DeltaTime();
    _layer->SetColor(c);
    co_await NextFrame();
  }
}

}  // namespace rb
