// Interactive interface elements: Button, Slider, TextInput, on a common Selectable base that
// follows the pointer (normal, highlighted, pressed, disabled) and shows the matching look on
// its target image — a tint or a sprite of its own for each state.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace rb {

class Selectable : public Behaviour {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  struct Looks {
    Color normal = Color::White();
    Color highlighted{0.92f, 0.92f, 0.92f, 1};
    Color pressed{0.75f, 0.75f, 0.75f, 1};
    Color disabled{0.55f, 0.55f, 0.55f, 0.6f};
    // Sprites shown over the image's own sprite in these states (empty: tint only).
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, disabledSprite;
  } looks;

  Ref<Image> targetGraphic;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable, enabled, and no CanvasGroup above it switched off.
  bool IsInteractable() const;
  State CurrentState() const;
  // Shows the look of the current state on the target graphic (done every LateUpdate).
  void ApplyLook();

  // Pointer, from the canvas.
  virtual void PointerEnter() { hovered_ = true; }
  virtual void PointerExit() { hovered_ = false; }
  virtual void PointerDown(Vec2 screen);
  virtual void PointerUp(Vec2 screen, bool inside);
  virtual void PointerDrag(Vec2 /*screen*/) {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  // Whether a press selects this element for the keyboard.
  virtual bool TakesFocus() const { return false; }

 protected:
  void Awake() override;
  void LateUpdate() override { ApplyLook(); }
  void OnDisable() override;

  bool hovered_ = false;
  bool down_ = false;

 private:
  bool interactable_ = true;
};

class Button : public Selectable {
 public:
  // A press and a release over the button.
  Event<> OnClick;
  // Clicks from code (menus driven by the keyboard, tests): only when interactable.
  void Click();
  void PointerUp(Vec2 screen, bool inside) override;
};

class Slider : public Selectable {
 public:
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetRange(float min, float max);
  bool WholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool whole);

  float Value() const { return value_; }
  // Clamps (and rounds for whole numbers); raises OnValueChanged when the value changed.
  void SetValue(float value);
  // The same without the event (the settings screens set their start value so).
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  Event<float> OnValueChanged;

  // Parts that follow the value (optional): the filled bar and the handle.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  void PointerDown(Vec2 screen) override;
  void PointerDrag(Vec2 screen) override;

 protected:
  void LateUpdate() override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void FromPointer(Vec2 screen);
  void Place();
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

class TextInput : public Selectable {
 public:
  // The shown text and the hint shown while it is empty.
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  int characterLimit = 0;  // 0: no limit (counted in characters)
  bool readOnly = false;

  const std::string& GetText() const { return text_; }
  // Sets the text (cut to the limit); raises OnValueChanged when it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool IsFocused() const { return focused_; }

  Event<std::string> OnValueChanged;  // every edit
  Event<std::string> OnEndEdit;       // focus left (Return, Escape or a press elsewhere)
  Event<> OnLimitReached;             // typing went past characterLimit; the rest was refused

  bool TakesFocus() const override { return true; }
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  std::string Limit(std::string text) const;
  std::string text_;
  bool focused_ = false;
  double focusTime_ = 0;
};

}  // namespace rb
