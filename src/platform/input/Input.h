// Input: keys, the pointer (mouse or touch), raw movement axes, and pointer presses on
// colliders — the interface first, then the topmost collider of the world.
//
// The InputSystem is a FrameSystem: at the start of every frame it takes the events that came
// in (from the window, or synthetic ones from tests and tools) and updates what `Input`
// reports for the frame. Without an InputSystem every query reports nothing pressed.
//
// Synthetic input (tests, tools, the engine opponent's scripted taps):
//   input.Tap({640, 360});                 // press and release at a screen point
//   input.TapWorld({1.5f, -0.5f, 0});      // the same through the main camera
//   input.PressKey(Key::Tab); input.ReleaseKey(Key::Tab);
// They take effect at the next frame's start, in the order they were made.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

union SDL_Event;

namespace rb {

enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete, Home, End,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

struct InputEvent {
  enum class Type { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, Text };
  Type type = Type::PointerMove;
  Key key = Key::Unknown;
  Vec2 position;   // screen pixels, (0,0) top-left
  int button = 0;  // 0 left / touch, 1 right, 2 middle
  std::string text;
};

// Gets the pointer before the world (the interface canvases). Higher order asks first.
class PointerInterceptor {
 public:
  virtual ~PointerInterceptor() = default;
  virtual int InterceptOrder() const = 0;
  // A press at a screen point: true when taken (then the world gets nothing, and this
  // interceptor receives the matching release).
  virtual bool PointerPress(Vec2 screen, int button) = 0;
  virtual void PointerRelease(Vec2 screen, int button) = 0;
  // Every frame: where the pointer is and whether the left button is held (hover, drags).
  virtual void PointerMove(Vec2 screen, bool held) = 0;
  // Whether the pointer over this point is over something of the interceptor's.
  virtual bool IsOver(Vec2 screen) const = 0;
};
void AddPointerInterceptor(Behaviour* owner, PointerInterceptor* interceptor);
void RemovePointerInterceptor(Behaviour* owner);

// Implemented by behaviours that want pointer presses on their object's collider.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerPress() {}
  virtual void OnPointerRelease() {}  // the button went up after a press on this collider
  virtual void OnPointerClick() {}    // ... and it went up over the same collider
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
};

class BoxCollider2D;

class InputSystem : public FrameSystem {
 public:
  // With a runtime, joins its frames (and leaves them when destroyed).
  explicit InputSystem(Runtime* runtime = nullptr);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The newest InputSystem alive, or nullptr.
  static InputSystem* Current();

  // --- feeding ---
  void HandleSdlEvent(const SDL_Event& event);
  void Queue(InputEvent event);
  // Window pixels → drawn pixels (HiDPI windows draw more pixels than they measure).
  void SetPointerScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }

  // --- synthetic input ---
  void MovePointer(Vec2 screen);
  void PressPointer(Vec2 screen, int button = 0);
  void ReleasePointer(Vec2 screen, int button = 0);
  void Tap(Vec2 screen);
  void TapWorld(Vec3 world);  // through the main camera
  void PressKey(Key key);
  void ReleaseKey(Key key);
  void TypeText(std::string utf8);

  // FrameSystem
  void BeginFrame() override;

  // --- what the frame sees ---
  bool GetKey(Key key) const { return held_[Index(key)]; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }
  bool GetKeyUp(Key key) const { return up_[Index(key)]; }
  bool AnyKeyDown() const { return anyDown_; }
  bool GetMouseButton(int button) const { return InRange(button) && buttonHeld_[button]; }
  bool GetMouseButtonDown(int button) const { return InRange(button) && buttonDown_[button]; }
  bool GetMouseButtonUp(int button) const { return InRange(button) && buttonUp_[button]; }
  Vec2 MousePosition() const { return pointer_; }
  const std::string& InputString() const { return text_; }
  float GetAxisRaw(const std::string& axis) const;

  // The collider the pointer is over (nullptr when none, or when the interface covers it).
  BoxCollider2D* HoveredCollider() const { return hovered_.get(); }
  // The topmost enabled collider at a world point, or nullptr.
  static BoxCollider2D* ColliderAt(Vec2 world);

 private:
  static std::size_t Index(Key k) {
    auto i = static_cast<std::size_t>(k);
    return i < static_cast<std::size_t>(Key::Count) ? i : 0;
  }
  static bool InRange(int b) { return b >= 0 && b < 3; }
  void Process(const InputEvent& e);
  void DispatchPress(Vec2 p, int button);
  void DispatchRelease(Vec2 p, int button);
  void UpdateHover();
  bool InterfaceOver(Vec2 p) const;

  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, 3> buttonHeld_{}, buttonDown_{}, buttonUp_{};
  bool anyDown_ = false;
  Vec2 pointer_{-1, -1};
  std::string text_;
  std::deque<InputEvent> queue_;
  float scaleX_ = 1, scaleY_ = 1;
  // who took the current press, per button
  struct Capture {
    Ref<Behaviour> interceptorOwner;
    PointerInterceptor* interceptor = nullptr;
    Ref<BoxCollider2D> collider;
  };
  std::array<Capture, 3> capture_{};
  Ref<BoxCollider2D> hovered_;
  Runtime* runtime_ = nullptr;
  InputSystem* previous_ = nullptr;
};

// The current frame's input (reads the current InputSystem; all false without one).
namespace Input {
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);
bool AnyKeyDown();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vec2 MousePosition();
// "Horizontal" (left/A −1, right/D +1) and "Vertical" (down/S −1, up/W +1): −1, 0 or 1.
float GetAxisRaw(const std::string& axis);
// Text typed this frame (UTF-8).
std::string InputString();
// The system's own pointer picture over the window: shown (the default), or hidden while the
// game draws a pointer of its own. Without a display only the flag changes.
void SetSystemPointerVisible(bool visible);
bool SystemPointerVisible();
}  // namespace Input

}  // namespace rb
