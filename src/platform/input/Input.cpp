/*
 * Collects window and synthetic events in a queue and, at the start of a frame, turns them into
 * key and button state and into calls on interface and world objects. BeginFrame clears the
 * one-frame flags, processes the queue in order and then updates the hover. A press goes to the
 * interceptors first and then to the topmost collider; whoever takes it is kept in capture_ for
 * that button, so the release reaches the same target. Handlers may destroy or disable objects, so
 * targets are held as Ref and checked again between calls.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Registry.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

namespace {

// A function-local static avoids depending on the order in which globals are initialised. The
// reference lets the constructor and destructor assign the pointer.
InputSystem*& CurrentSystem() {
  static InputSystem* current = nullptr;
  return current;
}

// The interceptor is a raw pointer, so it may be used only while owner still refers to a live
// object.
struct InterceptorEntry {
  Ref<Behaviour> owner;
  PointerInterceptor* interceptor;
};
std::vector<InterceptorEntry>& Interceptors() {
  static std::vector<InterceptorEntry> list;
  return list;
}

// Interceptors in asking order (highest order first; later registered first on a tie).
std::vector<InterceptorEntry> Ordered() {
  std::vector<InterceptorEntry> out;
  // The result is a copy, so an interceptor can be added or removed during a dispatch without
  // upsetting the caller's loop. Owners that are gone or inactive are left out.
  for (auto& e : Interceptors())
    if (e.owner && e.owner->IsActiveAndEnabled()) out.push_back(e);
  std::stable_sort(out.begin(), out.end(), [](const InterceptorEntry& a, const InterceptorEntry& b) {
    return a.interceptor->InterceptOrder() > b.interceptor->InterceptOrder();
  });
  return out;
}

Key FromSdl(SDL_Keycode k) {
  // SDL's letter codes are consecutive and Key lists its letters in the same order, so the offset
  // carries over: SDLK_c is 2 past SDLK_a and gives Key::C. Digits and F keys work alike, so these
  // runs in Key must not be reordered.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

int SdlButton(Uint8 b) { return b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : 0; }

// The drawing order of a collider: its renderer's layer and order; no renderer: behind all.
std::tuple<int, int, std::uint64_t> SortKey(const BoxCollider2D& c) {
  const GameObject* go = c.gameObject();
  // The object's own renderer comes first, then one found through its parents, then one among its
  // children, so a collider may sit on a different object from its picture.
  const Renderer2D* r = go->GetComponent<Renderer2D>();
  if (!r) r = go->GetComponentInParent<Renderer2D>();
  if (!r) r = go->GetComponentInChildren<Renderer2D>();
  std::uint64_t seq = Registry<BoxCollider2D>::SequenceOf(&c);
  if (!r) return {-1000000, 0, seq};
  return {SortingLayers::IndexOf(r->SortingLayerName()), r->SortingOrder(), seq};
}

// Calls fn on each active behaviour of the collider's object that is also a PointerHandler. The
// targets are gathered before the first call because a handler may change the component list. Each
// is checked again just before its turn, so one destroyed or disabled by an earlier handler is
// skipped.
template <class Fn>
void ForHandlers(BoxCollider2D* c, Fn&& fn) {
  if (!c) return;
  Ref<BoxCollider2D> keep(c);
  std::vector<Ref<Behaviour>> targets;
  for (auto& comp : c->gameObject()->Components())
    if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && dynamic_cast<PointerHandler*>(b)) targets.emplace_back(b);
  for (auto& t : targets) {
    Behaviour* b = t.get();
    if (!b || !b->IsActiveAndEnabled()) continue;
    fn(*dynamic_cast<PointerHandler*>(b));
  }
}

}  // namespace

void AddPointerInterceptor(Behaviour* owner, PointerInterceptor* interceptor) {
  // Keeps one entry per owner: adding again replaces the old interceptor.
  RemovePointerInterceptor(owner);
  Interceptors().push_back({Ref<Behaviour>(owner), interceptor});
}

void RemovePointerInterceptor(Behaviour* owner) {
  // Entries whose owner has been destroyed are swept out on the way.
  std::erase_if(Interceptors(), [owner](const InterceptorEntry& e) { return !e.owner || e.owner.get() == owner; });
}

// Remembers the system that was current, so a short-lived one can take over and hand back when it
// is destroyed.
InputSystem::InputSystem(Runtime* runtime) : runtime_(runtime), previous_(CurrentSystem()) {
  CurrentSystem() = this;
  if (runtime_) runtime_->AddSystem(this);
}

InputSystem::~InputSystem() {
  if (runtime_) runtime_->RemoveSystem(this);
  if (CurrentSystem() == this) CurrentSystem() = previous_;
}

InputSystem* InputSystem::Current() { return CurrentSystem(); }

void InputSystem::HandleSdlEvent(const SDL_Event& e) {
  InputEvent out;
  switch (e.type) {
    case SDL_KEYDOWN:
      // Drops the system's auto-repeat, so a key held down counts as one press.
      if (e.key.repeat) return;
      out.type = InputEvent::Type::KeyDown;
      out.key = FromSdl(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      out.type = InputEvent::Type::KeyUp;
      out.key = FromSdl(e.key.keysym.sym);
      break;
    case SDL_MOUSEMOTION:
      out.type = InputEvent::Type::PointerMove;
      // With a pointer scale of 2, the window point (100, 50) becomes the drawn point (200, 100).
      out.position = {e.motion.x * scaleX_, e.motion.y * scaleY_};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
      out.position = {e.button.x * scaleX_, e.button.y * scaleY_};
      out.button = SdlButton(e.button.button);
      break;
    case SDL_TEXTINPUT:
      out.type = InputEvent::Type::Text;
      out.text = e.text.text;
      break;
    default:
      return;
  }
  Queue(std::move(out));
}

void InputSystem::Queue(InputEvent event) { queue_.push_back(std::move(event)); }

void InputSystem::MovePointer(Vec2 screen) { Queue({InputEvent::Type::PointerMove, Key::Unknown, screen, 0, {}}); }
void InputSystem::PressPointer(Vec2 screen, int button) {
  Queue({InputEvent::Type::PointerDown, Key::Unknown, screen, button, {}});
}
void InputSystem::ReleasePointer(Vec2 screen, int button) {
  Queue({InputEvent::Type::PointerUp, Key::Unknown, screen, button, {}});
}
// Both events are handled in the same frame, so that frame reports the button as down and as up
// but not as held.
void InputSystem::Tap(Vec2 screen) {
  PressPointer(screen);
  ReleasePointer(screen);
}
void InputSystem::TapWorld(Vec3 world) {
  Camera* cam = Camera::Main();
  if (!cam) {
    Log::Warning("TapWorld without a camera does nothing");
    return;
  }
  Tap(cam->WorldToScreenPoint(world));
}
void InputSystem::PressKey(Key key) { Queue({InputEvent::Type::KeyDown, key, {}, 0, {}}); }
void InputSystem::ReleaseKey(Key key) { Queue({InputEvent::Type::KeyUp, key, {}, 0, {}}); }
void InputSystem::TypeText(std::string utf8) { Queue({InputEvent::Type::Text, Key::Unknown, {}, 0, std::move(utf8)}); }

// The held states carry over from frame to frame; the down and up flags, anyDown_ and the typed
// text last for one.
void InputSystem::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  buttonDown_.fill(false);
  buttonUp_.fill(false);
  anyDown_ = false;
  text_.clear();
  // Events queued while these run (a handler tapping) wait for the next frame.
  std::deque<InputEvent> events;
  events.swap(queue_);
  // A handler that throws is logged and the game goes on, as with every other engine callback:
  // one faulty button must not end the game.
  for (const InputEvent& e : events) LogAndContinue("Handling input", [&] { Process(e); });
  LogAndContinue("Handling the pointer's hover", [&] { UpdateHover(); });
}

void InputSystem::Process(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::KeyDown: {
      std::size_t i = Index(e.key);
      // A second press without a release between sets no new down flag. Press and release in one
      // frame leave down and up both true and held false.
      if (!held_[i]) down_[i] = true;
      held_[i] = true;
      anyDown_ = true;
      break;
    }
    case InputEvent::Type::KeyUp: {
      std::size_t i = Index(e.key);
      if (held_[i]) up_[i] = true;
      held_[i] = false;
      break;
    }
    case InputEvent::Type::PointerMove:
      pointer_ = e.position;
      break;
    case InputEvent::Type::PointerDown:
      pointer_ = e.position;
      // The pointer has moved even when the button is out of range; the check protects the
      // three-element arrays.
      if (!InRange(e.button)) break;
      buttonDown_[e.button] = true;
      buttonHeld_[e.button] = true;
      anyDown_ = true;
      // Dispatched after the flags are set, so a handler that asks Input about this button sees it
      // pressed.
      DispatchPress(e.position, e.button);
      break;
    case InputEvent::Type::PointerUp:
      pointer_ = e.position;
      if (!InRange(e.button)) break;
      if (buttonHeld_[e.button]) buttonUp_[e.button] = true;
      buttonHeld_[e.button] = false;
      DispatchRelease(e.position, e.button);
      break;
    case InputEvent::Type::Text:
      text_ += e.text;
      break;
  }
}

// Looks at each registered collider and keeps the one with the greatest SortKey. Tuples compare
// from left to right: the layer decides, then the order within it, then the sequence number.
BoxCollider2D* InputSystem::ColliderAt(Vec2 world) {
  BoxCollider2D* best = nullptr;
  std::tuple<int, int, std::uint64_t> bestKey{};
  Registry<BoxCollider2D>::ForEach([&](BoxCollider2D& c) {
    if (!c.IsActiveAndEnabled() || !c.OverlapPoint(world)) return;
    auto key = SortKey(c);
    if (!best || key > bestKey) {
      best = &c;
      bestKey = key;
    }
  });
  return best;
}

bool InputSystem::InterfaceOver(Vec2 p) const {
  for (auto& e : Ordered())
    if (e.interceptor->IsOver(p)) return true;
  return false;
}

void InputSystem::DispatchPress(Vec2 p, int button) {
  // Forgets the previous press first; otherwise a press that nobody takes would send its release
  // to the old target.
  capture_[button] = {};
  for (auto& e : Ordered()) {
    // An interceptor asked earlier in this loop may have destroyed this owner.
    if (!e.owner) continue;
    if (e.interceptor->PointerPress(p, button)) {
      capture_[button].interceptorOwner = e.owner;
      capture_[button].interceptor = e.interceptor;
      return;
    }
  }
  if (button != 0) return;  // the world answers the main button only
  Camera* cam = Camera::Main();
  if (!cam) return;
  BoxCollider2D* hit = ColliderAt(cam->ScreenToWorldPoint(p).xy());
  if (!hit) return;
  // Stored before the callbacks run, so the release still finds its collider if one of them
  // throws.
  capture_[button].collider = hit;
  Ref<BoxCollider2D> keep(hit);
  hit->Pressed.Raise();
  // A subscriber of Pressed may have destroyed the collider.
  if (keep) ForHandlers(keep.get(), [](PointerHandler& h) { h.OnPointerPress(); });
}

void InputSystem::DispatchRelease(Vec2 p, int button) {
  // Taken out and cleared before any callback, so a throwing handler leaves no stale capture
  // behind.
  Capture c = capture_[button];
  capture_[button] = {};
  if (c.interceptor) {
    // If the owner is gone the release is dropped; it does not pass to the world, which never saw
    // the press.
    if (c.interceptorOwner) c.interceptor->PointerRelease(p, button);
    return;
  }
  BoxCollider2D* pressed = c.collider.get();
  if (!pressed) return;
  // The pressed collider hears of the release wherever the pointer is now. Press on one collider,
  // drag to another and let go: the first gets OnPointerRelease but no OnPointerClick, and the
  // second gets neither.
  ForHandlers(pressed, [](PointerHandler& h) { h.OnPointerRelease(); });
  Camera* cam = Camera::Main();
  // The release handlers may have destroyed the collider, so it is checked again before the click.
  if (!cam || !c.collider) return;
  if (!InterfaceOver(p) && ColliderAt(cam->ScreenToWorldPoint(p).xy()) == c.collider.get())
    ForHandlers(c.collider.get(), [](PointerHandler& h) { h.OnPointerClick(); });
}

// Runs each frame even when the pointer rests, since objects can move, appear or vanish beneath
// it.
void InputSystem::UpdateHover() {
  for (auto& e : Ordered())
    if (e.owner) e.interceptor->PointerMove(pointer_, buttonHeld_[0]);
  BoxCollider2D* now = nullptr;
  Camera* cam = Camera::Main();
  // The pointer starts at (-1, -1), so nothing is hovered until a first position arrives.
  if (cam && pointer_.x >= 0 && !InterfaceOver(pointer_)) now = ColliderAt(cam->ScreenToWorldPoint(pointer_).xy());
  if (now == hovered_.get()) return;
  Ref<BoxCollider2D> old = hovered_;
  // Updated before the callbacks, so they see the new HoveredCollider and a throwing exit handler
  // is not called again next frame.
  hovered_ = now;
  if (old) ForHandlers(old.get(), [](PointerHandler& h) { h.OnPointerExit(); });
  // Checked again because an exit handler may have destroyed the new collider.
  if (hovered_) ForHandlers(hovered_.get(), [](PointerHandler& h) { h.OnPointerEnter(); });
}

// Two keys for one direction count once and opposite directions cancel: D with RightArrow gives 1,
// D with LeftArrow gives 0. An unknown axis name gives 0.
float InputSystem::GetAxisRaw(const std::string& axis) const {
  auto held = [&](Key k) { return held_[Index(k)]; };
  int v = 0;
  if (axis == "Horizontal") {
    v += (held(Key::RightArrow) || held(Key::D)) ? 1 : 0;
    v -= (held(Key::LeftArrow) || held(Key::A)) ? 1 : 0;
  } else if (axis == "Vertical") {
    v += (held(Key::UpArrow) || held(Key::W)) ? 1 : 0;
    v -= (held(Key::DownArrow) || held(Key::S)) ? 1 : 0;
  }
  return static_cast<float>(v);
}

namespace Input {
// Thin wrappers around the current system; each copes with there being none.
bool GetKey(Key key) { auto* s = InputSystem::Current(); return s && s->GetKey(key); }
bool GetKeyDown(Key key) { auto* s = InputSystem::Current(); return s && s->GetKeyDown(key); }
bool GetKeyUp(Key key) { auto* s = InputSystem::Current(); return s && s->GetKeyUp(key); }
bool AnyKeyDown() { auto* s = InputSystem::Current(); return s && s->AnyKeyDown(); }
bool GetMouseButton(int b) { auto* s = InputSystem::Current(); return s && s->GetMouseButton(b); }
bool GetMouseButtonDown(int b) { auto* s = InputSystem::Current(); return s && s->GetMouseButtonDown(b); }
bool GetMouseButtonUp(int b) { auto* s = InputSystem::Current(); return s && s->GetMouseButtonUp(b); }
Vec2 MousePosition() { auto* s = InputSystem::Current(); return s ? s->MousePosition() : Vec2{-1, -1}; }
float GetAxisRaw(const std::string& axis) { auto* s = InputSystem::Current(); return s ? s->GetAxisRaw(axis) : 0.0f; }
std::string InputString() { auto* s = InputSystem::Current(); return s ? s->InputString() : std::string(); }

namespace {
bool systemPointerVisible = true;
}
void SetSystemPointerVisible(bool visible) {
  systemPointerVisible = visible;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool SystemPointerVisible() { return systemPointerVisible; }
}  // namespace Input

}  // namespace rb
