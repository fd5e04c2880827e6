/*
 * Keeps the pointer, press and focus state of buttons, sliders and text fields and turns it into a
 * look. Pointer calls in the base only set flags; LateUpdate derives the state from them and
 * writes sprite and colour to the target image. Slider routes value changes through Set, and
 * TextInput its text through Limit, so range and length rules hold whichever way a value arrives.
 */
#include "platform/ui/Selectable.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace rb {

// --- Selectable ---

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Image>();
}

void Selectable::OnDisable() {
  // A disabled element may miss the exit or release; stale flags would show it pressed when it
  // returns.
  hovered_ = false;
  down_ = false;
}

bool Selectable::IsInteractable() const {
  if (!interactable_ || !IsActiveAndEnabled()) return false;
  for (const Transform* t = transform(); t; t = t->Parent())
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
      if (g->Enabled() && !g->interactable) return false;
  return true;
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  // Held but dragged off counts as highlighted; Pressed needs the pointer over the element too.
  if (down_ && hovered_) return State::Pressed;
  if (hovered_ || down_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyLook() {
  Image* img = targetGraphic.get();
  if (!img) return;
  std::shared_ptr<Sprite> sprite;
  Color tint = looks.normal;
  switch (CurrentState()) {
    case State::Normal: break;
    case State::Highlighted: sprite = looks.highlightedSprite; tint = looks.highlighted; break;
    case State::Pressed: sprite = looks.pressedSprite; tint = looks.pressed; break;
    case State::Disabled: sprite = looks.disabledSprite; tint = looks.disabled; break;
  }
  // Null in the normal state, which brings back the image's own sprite. The colour is rewritten
  // here as well, so a lasting tint belongs in looks.normal, not on the image.
  img->overrideSprite = sprite;
  // A state with its own sprite shows it untinted; a disabled button without one is greyed.
  if (sprite) tint = Color::White();
  img->color = tint;
}

void Selectable::PointerDown(Vec2) {
  down_ = true;
  hovered_ = true;
}

void Selectable::PointerUp(Vec2, bool inside) {
  down_ = false;
  hovered_ = inside;
}

// --- Button ---

void Button::Click() {
  if (IsInteractable()) OnClick.Raise();
}

void Button::PointerUp(Vec2 screen, bool inside) {
  Selectable::PointerUp(screen, inside);
  if (inside) Click();
}

// --- Slider ---

void Slider::SetRange(float min, float max) {
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  Set(value_, false);
}

void Slider::SetWholeNumbers(bool whole) {
  whole_ = whole;
  Set(value_, false);
}

float Slider::Constrain(float v) const {
  // NaN passes through clamp and never equals value_, so it would count as a change on every call.
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, max_);
  // Rounding can leave the range: in 0.5..3.5 the value 3.5 rounds to 4 and is brought back to 3.
  if (whole_) v = std::clamp(std::round(v), std::ceil(min_), std::floor(max_));
  return v;
}

void Slider::Set(float v, bool notify) {
  float c = Constrain(v);
  if (c == value_) return;
  value_ = c;
  Place();
  if (notify) OnValueChanged.Raise(value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::FromPointer(Vec2 screen) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  if (r.width <= 0) return;
  // A press at x 150 on a strip from 100 to 300 gives 0.25; drags past the ends are clamped in
  // SetNormalizedValue.
  SetNormalizedValue((screen.x - r.x) / r.width);
}

void Slider::PointerDown(Vec2 screen) {
  Selectable::PointerDown(screen);
  FromPointer(screen);
}

void Slider::PointerDrag(Vec2 screen) { FromPointer(screen); }

void Slider::Place() {
  float t = NormalizedValue();
  if (auto* fill = fillRect.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {t, 1};
    fill->anchoredPosition = {0, 0};
    fill->sizeDelta = {0, 0};
  }
  if (auto* handle = handleRect.get()) {
    handle->anchorMin = {t, 0.5f};
    handle->anchorMax = {t, 0.5f};
    handle->anchoredPosition = {0, 0};
  }
}

void Slider::LateUpdate() {
  // Repeated here because Set returns early on an unchanged value, and the parts may be assigned
  // after the value was set.
  Place();
  ApplyLook();
}

// --- TextInput ---

namespace {
std::size_t CodepointCount(const std::string& s) {
  // Counts the bytes that are not UTF-8 continuations (10xxxxxx), so "né" with its three bytes
  // counts 2.
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
void PopCodepoint(std::string& s) {
  while (!s.empty()) {
    char c = s.back();
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

std::string TextInput::Limit(std::string text) const {
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (characterLimit > 0) {
    while (CodepointCount(text) > static_cast<std::size_t>(characterLimit)) PopCodepoint(text);
  }
  return text;
}

void TextInput::SetText(std::string text) {
  std::string limited = Limit(std::move(text));
  if (limited == text_) return;
  text_ = std::move(limited);
  OnValueChanged.Raise(text_);
}

void TextInput::SetTextWithoutNotify(std::string text) { text_ = Limit(std::move(text)); }

void TextInput::OnSelect() {
  focused_ = true;
  // Restarts the blink so the caret shows at once.
  focusTime_ = Time::SinceStart();
  if (!readOnly && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void TextInput::OnDeselect() {
  if (!focused_) return;
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  OnEndEdit.Raise(text_);
}

void TextInput::Update() {
  if (!focused_) return;
  if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) {
    // Asks the canvas to let go when it holds this field as selected; otherwise the edit ends here
    // directly.
    if (Canvas* c = GetComponentInParent<Canvas>(); c && c->SelectedElement() == this) c->Select(nullptr);
    else OnDeselect();
    return;
  }
  if (readOnly || !IsInteractable()) return;
  std::string typed = Input::InputString();
  std::string next = text_;
  if (!typed.empty()) next += typed;
  if (Input::GetKeyDown(Key::Backspace)) PopCodepoint(next);
  std::string wanted = text_ + typed;
  std::erase_if(wanted, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // Control bytes are left out of the count, since Limit drops them anyway. With a limit of 5,
  // "abcd" plus "xy" makes 6: the text becomes "abcdx" and OnLimitReached follows OnValueChanged.
  bool refused = characterLimit > 0 && !typed.empty() && CodepointCount(wanted) > static_cast<std::size_t>(characterLimit);
  if (next != text_) SetText(next);
  if (refused) OnLimitReached.Raise();
}

void TextInput::LateUpdate() {
  ApplyLook();
  if (Text* t = textComponent.get()) {
    // On for the first half of every second since focus; the caret is added to the shown text
    // only, never to text_.
    bool caret = focused_ && !readOnly && std::fmod(Time::SinceStart() - focusTime_, 1.0) < 0.5;
    t->text = text_ + (caret ? "|" : "");
  }
  if (Text* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace rb
