/*
 * Runs the life of game objects and the order of a frame. objects_ owns the game objects, while
 * behaviours_ holds plain pointers to their behaviours; freeing one leaves a null slot, so index
 * loops stay valid until CompactLists closes the gaps. Waking goes through RefreshBehaviour, which
 * is held back while a BuildScope is open, so a scene or template is complete before its first
 * Awake. Destroy only queues an object; FlushDestroys later passes it to TearDown or
 * TearDownComponent, which make the closing callbacks before freeing it.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/TypeName.h"

namespace rb {
namespace {

// Runtimes nest: the constructor remembers the previous one and the destructor restores it, so
// they must end in reverse order of creation.
Runtime* gCurrent = nullptr;

// A function-local static, so hooks can be added during static initialisation whatever order the
// source files are initialised in.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Engine callbacks never take the frame down: a failure is logged and the frame goes on.
template <class Fn>
void Guarded(Behaviour* b, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    std::string where = fmt::format("{}.{} on '{}'", TypeName(*b), what,
                                    b->gameObject() ? b->gameObject()->name() : std::string("?"));
    LogCurrentException(where);
  }
}

constexpr int kMaxFixedStepsPerFrame = 17;  // about a third of a second; beyond that time is dropped

}  // namespace

// ---------------------------------------------------------------- time

float Time::DeltaTime() { return gCurrent ? gCurrent->DeltaTime() : 0.0f; }
double Time::SinceStart() { return gCurrent ? gCurrent->TimeSinceStart() : 0.0; }
std::uint64_t Time::FrameCount() { return gCurrent ? gCurrent->FrameCount() : 0; }

// ---------------------------------------------------------------- runtime

Runtime::Runtime() : mainThread_(std::this_thread::get_id()), previous_(gCurrent) {
  // Set before the hooks run, so that a hook calling Current() finds this Runtime.
  gCurrent = this;
  MainThreadDispatcher::Clear();
  for (auto& hook : ResetHooks()) hook();
}

Runtime::~Runtime() {
  quitting_ = true;
  // Tear down like a quitting application: every object gets OnDisable and OnDestroy.
  // Callbacks may create or destroy more objects, so repeat until nothing is left.
  for (int pass = 0; pass < 16; ++pass) {
    // Held as Refs, because tearing down one root may free another that is still in the list.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : RootObjects()) roots.emplace_back(go);
    if (roots.empty()) break;
    for (auto& root : roots)
      if (GameObject* go = root.get()) TearDown(go, true);
    // Destroy requests made by the callbacks can be dropped: whatever still lives is reached from
    // a root in the next pass.
    destroyQueue_.clear();
    CompactLists();
  }
  for (auto& s : std::vector(sequences_)) CancelSequence(s);
  sequences_.clear();
  objects_.clear();
  MainThreadDispatcher::Clear();
  gCurrent = previous_;
}

Runtime* Runtime::Current() { return gCurrent; }

Runtime& Runtime::Get() {
  if (!gCurrent) throw std::logic_error("no Runtime is running");
  return *gCurrent;
}

void Runtime::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

void Runtime::RunFrame(double deltaTime) {
  if (deltaTime < 0) deltaTime = 0;
  ++frame_;
  time_ += deltaTime;
  deltaTime_ = static_cast<float>(deltaTime);

  MainThreadDispatcher::Drain();
  // Walks a copy, so a system can add or remove systems during its call; the change counts from
  // the next walk.
  for (FrameSystem* s : std::vector(systems_)) s->BeginFrame();
  RunPendingStarts();

  // The remainder carries over between frames. A frame lasting 2.5 fixed steps runs two and leaves
  // half a step for the next frame.
  fixedAccumulator_ += deltaTime;
  int steps = 0;
  // The small tolerance keeps rounding error from delaying a step that is due.
  while (fixedAccumulator_ + 1e-9 >= Time::kFixedDeltaTime) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    // Seventeen steps may run; if an eighteenth is due, the whole backlog is discarded, so a long
    // stall cannot make the following frames slower still.
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    // Time::DeltaTime() reads as the fixed step inside FixedUpdate and as the frame's own length
    // again afterwards.
    deltaTime_ = static_cast<float>(Time::kFixedDeltaTime);
    // Uses an index because a callback may add behaviours and reallocate the vector. Taking n
    // beforehand leaves the newcomers out of this pass.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->enabledState_ && b->started_) Guarded(b, "FixedUpdate", [b] { b->FixedUpdate(); });
    }
    deltaTime_ = static_cast<float>(deltaTime);
  }

  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // started_ keeps out behaviours enabled since RunPendingStarts, so Update never comes before
    // Start.
    if (b && b->enabledState_ && b->started_) Guarded(b, "Update", [b] { b->Update(); });
  }
  // Sequences resume after all Updates and before any LateUpdate, so LateUpdate sees what both
  // have changed.
  ResumeDueSequences();
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->enabledState_ && b->started_) Guarded(b, "LateUpdate", [b] { b->LateUpdate(); });
  }

  for (FrameSystem* s : std::vector(systems_)) s->Render();

  inEndOfFramePhase_ = true;
  ResumeEndOfFrameSequences();
  inEndOfFramePhase_ = false;

  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (time_ + 1e-9 >= it->at) {
      // An expired delay goes through the ordinary queue, which is flushed just below, so the
      // object still goes in this frame. The entry is erased even if its target is already gone.
      if (Object* o = it->target.get()) Destroy(o);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  FlushDestroys();

  if (!pendingScene_.empty()) {
    // Taken out before loading, so a LoadScene call made while the new scene is built or woken is
    // kept for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    PerformSceneLoad(name);
  }
  for (FrameSystem* s : std::vector(systems_)) s->EndFrame();
  CompactLists();
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>();
  GameObject* go = owned.get();
  go->name_ = std::move(name);
  // The index lets ReleaseObject find the slot without a search; CompactLists must update it
  // whenever it moves an entry.
  go->registryIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
  }
  return go;
}

void Runtime::OnComponentAdded(Component* component) {
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    b->registryIndex_ = behaviours_.size();
    behaviours_.push_back(b);
  }
  GameObject* go = component->gameObject();
  if (buildDepth_ > 0) {
    // An object is noted once per component added. The duplicates do no harm, since
    // RefreshBehaviour acts only on a change of state.
    heldBack_.push_back(go);
    return;
  }
  if (auto* b = dynamic_cast<Behaviour*>(component)) RefreshBehaviour(b);
}

void Runtime::RefreshActivation(GameObject* root) {
  if (buildDepth_ > 0) {
    heldBack_.push_back(root);
    return;
  }
  // Snapshots of Refs, because the callbacks below may add or free components and children. The
  // object's own behaviours wake before those of its children.
  std::vector<Ref<Behaviour>> behaviours;
  for (auto& c : root->components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
  std::vector<Ref<GameObject>> children;
  for (Transform* t : root->transform_->children_) children.emplace_back(t->gameObject());

  for (auto& ref : behaviours)
    if (Behaviour* b = ref.get()) RefreshBehaviour(b);
  for (auto& ref : children)
    if (GameObject* child = ref.get()) RefreshActivation(child);
}

void Runtime::RefreshBehaviour(Behaviour* b) {
  if (buildDepth_ > 0) {
    heldBack_.push_back(b->gameObject());
    return;
  }
  if (b->destroyedCalled_) return;
  Ref<Behaviour> alive(b);
  GameObject* go = b->gameObject();
  // Awake depends only on the object being active, so a disabled behaviour gets it too. It runs
  // once.
  if (go->ActiveInHierarchy() && !b->awoken_) {
    b->awoken_ = true;
    Guarded(b, "Awake", [b] { b->Awake(); });
    if (!alive) return;
  }
  // Worked out after Awake, which may itself have disabled the behaviour or hidden the object.
  bool should = go->ActiveInHierarchy() && b->enabled_ && b->awoken_ && !b->destroyedCalled_;
  if (should && !b->enabledState_) {
    // Set before the callback, so a refresh triggered from inside OnEnable does not call it a
    // second time.
    b->enabledState_ = true;
    Guarded(b, "OnEnable", [b] { b->OnEnable(); });
  } else if (!should && b->enabledState_) {
    b->enabledState_ = false;
    Guarded(b, "OnDisable", [b] { b->OnDisable(); });
  }
  // Sequences end when their object is hidden (not when the behaviour is merely disabled).
  if (alive && !go->ActiveInHierarchy()) b->StopAllSequences();
}

void Runtime::RunPendingStarts() {
  // The size is read again on each turn, so behaviours added by a Start get their own Start in
  // this same pass.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->enabledState_ && !b->started_) {
      b->started_ = true;
      Guarded(b, "Start", [b] { b->Start(); });
    }
  }
}

void Runtime::Destroy(Object* object, double delay) {
  if (!object) return;
  if (delay > 0) {
    // destroyPending_ stays false until the delay has run out. A call at time 2.0 with delay 0.5
    // takes effect in the first frame whose time reaches 2.5.
    delayedDestroys_.push_back({Ref<Object>(object), time_ + delay});
    return;
  }
  if (object->destroyPending_) return;
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject");
    return;
  }
  object->destroyPending_ = true;
  destroyQueue_.emplace_back(object);
}

void Runtime::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    TearDown(go, true);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (!dynamic_cast<Transform*>(c)) TearDownComponent(c);
  }
}

void Runtime::FlushDestroys() {
  // OnDestroy may queue more objects, hence the repeated passes. The limit stops an endless chain;
  // what remains waits for the next flush.
  for (int pass = 0; pass < 64 && !destroyQueue_.empty(); ++pass) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      Object* o = ref.get();
      // Already freed, for instance along with a parent earlier in the queue.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        TearDown(go, true);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        TearDownComponent(c);
      }
    }
  }
}

// A behaviour that never woke gets no OnDestroy, but is still marked so that RefreshBehaviour
// cannot wake it later.
void Runtime::CallOnDestroy(Behaviour* b) {
  if (b->enabledState_) {
    b->enabledState_ = false;
    Guarded(b, "OnDisable", [b] { b->OnDisable(); });
  }
  if (b->awoken_ && !b->destroyedCalled_) {
    b->destroyedCalled_ = true;
    Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
  }
  b->destroyedCalled_ = true;
  b->StopAllSequences();
}

void Runtime::TearDown(GameObject* object, bool /*freeAll*/) {
  // Whole subtree, parents before children.
  auto collect = [](GameObject* root) {
    // The list grows while it is walked, giving breadth-first order: A with children B and C, and
    // D under B, comes out as A, B, C, D.
    std::vector<Ref<GameObject>> out{Ref<GameObject>(root)};
    for (size_t i = 0; i < out.size(); ++i)
      if (GameObject* go = out[i].get())
        for (Transform* t : go->transform_->children_) out.emplace_back(t->gameObject());
    return out;
  };
  object->destroyPending_ = true;
  std::vector<Ref<GameObject>> subtree = collect(object);
  std::vector<Ref<Behaviour>> behaviours;
  for (auto& ref : subtree)
    if (GameObject* go = ref.get())
      for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
  // Every OnDisable of the tree first, then every OnDestroy.
  for (auto& bref : behaviours) {
    Behaviour* b = bref.get();
    if (b && b->enabledState_) {
      b->enabledState_ = false;
      Guarded(b, "OnDisable", [b] { b->OnDisable(); });
    }
  }
  for (auto& bref : behaviours)
    if (Behaviour* b = bref.get()) CallOnDestroy(b);
  // Callbacks may have added children; they go with their parent.
  subtree = collect(object);
  // The surviving parent must not keep a pointer to a child that is about to be freed.
  object->transform_->Detach();
  for (auto& ref : subtree)
    if (GameObject* go = ref.get()) ReleaseObject(go);
}

void Runtime::ReleaseObject(GameObject* go) {
  for (auto& c : go->components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      // Catches behaviours added by callbacks after TearDown had made its list.
      if (!b->destroyedCalled_) CallOnDestroy(b);
      if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b)
        behaviours_[b->registryIndex_] = nullptr;
    }
  }
  go->transform_->parent_ = nullptr;
  go->transform_->children_.clear();
  if (buildDepth_ > 0) std::erase(heldBack_, go);  // freed before it woke
  size_t index = go->registryIndex_;
  // Frees the object together with its components, so go is invalid from here on.
  if (index < objects_.size() && objects_[index].get() == go) objects_[index].reset();
}

void Runtime::TearDownComponent(Component* component) {
  GameObject* go = component->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    Ref<Component> alive(component);
    CallOnDestroy(b);
    // OnDestroy may already have freed this component, in which case nothing is left to unlink.
    if (!alive) return;
    if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b)
      behaviours_[b->registryIndex_] = nullptr;
  }
  auto& list = go->components_;
  list.erase(std::remove_if(list.begin(), list.end(), [component](auto& c) { return c.get() == component; }),
             list.end());
}

// Closes gaps while keeping creation order: [A, null, C] becomes [A, C], and C's registryIndex_
// changes from 2 to 1.
void Runtime::CompactLists() {
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    objects_[r]->registryIndex_ = w;
    if (w != r) objects_[w] = std::move(objects_[r]);
    ++w;
  }
  objects_.resize(w);

  w = 0;
  for (size_t r = 0; r < behaviours_.size(); ++r) {
    if (!behaviours_[r]) continue;
    behaviours_[r]->registryIndex_ = w;
    behaviours_[w++] = behaviours_[r];
  }
  behaviours_.resize(w);

  std::erase_if(sequences_, [](const auto& s) { return s->released; });
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The mark sits on the root, so naming any child keeps its whole tree. IsPersistent looks at the
  // current root, so moving an object under another parent can change the answer.
  object->transform_->Root()->gameObject()->persistent_ = true;
}

bool Runtime::IsPersistent(const GameObject* object) const {
  const Transform* t = object->transform_;
  while (t->Parent()) t = t->Parent();
  return t->gameObject()->persistent_;
}

std::vector<GameObject*> Runtime::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (go) out.push_back(go.get());
  return out;
}

std::vector<GameObject*> Runtime::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (go && !go->transform_->Parent()) out.push_back(go.get());
  return out;
}

// With duplicate names the earliest created object wins; inactive ones are found too.
GameObject* Runtime::FindObjectByName(std::string_view name) const {
  for (auto& go : objects_)
    if (go && go->name() == name) return go.get();
  return nullptr;
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Runtime::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

// Only one name is held, so the last valid request in a frame wins. An unknown name leaves an
// earlier request in place.
void Runtime::LoadScene(std::string name) {
  if (!HasScene(name)) {
    Log::Error("there is no scene named \"{}\"", name);
    return;
  }
  pendingScene_ = std::move(name);
}

void Runtime::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("there is no scene named \"{}\"", name);
    return;
  }
  PerformSceneLoad(name);
}

void Runtime::PerformSceneLoad(const std::string& name) {
  for (GameObject* root : RootObjects()) {
    Ref<GameObject> ref(root);
    if (ref && !IsPersistent(root)) TearDown(root, true);
  }
  // Clears out what the old scene's last callbacks queued before the builder creates anything.
  FlushDestroys();
  CompactLists();
  activeScene_ = name;
  sceneError_.clear();
  {
    // The new objects wake when this scope closes, which is before SceneLoaded is raised; their
    // Start waits for RunPendingStarts.
    BuildScope scope(*this);
    try {
      scenes_.at(name)();
    } catch (...) {
      LogCurrentException(fmt::format("The scene \"{}\" cannot be built", name));
      sceneError_ = CurrentExceptionText();
      // A non-empty sceneError_ also serves as the failure flag below, so it needs some text.
      if (sceneError_.empty()) sceneError_ = "an unknown error";
      // Nothing of a half-built scene may run or be drawn: it goes before anything in it wakes.
      for (GameObject* root : RootObjects()) {
        Ref<GameObject> ref(root);
        if (ref && !IsPersistent(root)) TearDown(root, true);
      }
    }
  }
  if (!sceneError_.empty()) {
    FlushDestroys();
    CompactLists();
    SceneFailed.Raise(name, sceneError_);
    return;
  }
  // One line per load, so a player's log shows the way they took through the game.
  Log::Info("scene \"{}\" opened", name);
  SceneLoaded.Raise(name);
}

// ---------------------------------------------------------------- systems

void Runtime::AddSystem(FrameSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

Runtime::BuildScope::BuildScope(Runtime& runtime) : runtime_(runtime) { ++runtime_.buildDepth_; }

Runtime::BuildScope::~BuildScope() {
  // Scopes nest, for example a template built inside a scene; only the outermost one wakes the
  // objects.
  if (--runtime_.buildDepth_ > 0) return;
  std::vector<Ref<GameObject>> held;
  for (GameObject* go : runtime_.heldBack_) held.emplace_back(go);
  // Emptied before waking, because an Awake may instantiate a template and so fill and release the
  // list itself.
  runtime_.heldBack_.clear();
  for (auto& ref : held)
    if (GameObject* go = ref.get()) runtime_.RefreshActivation(go);
}

// ---------------------------------------------------------------- templates

void Template::Build(GameObject& root) const {
  if (!recipe_) throw NullReferenceError("empty template");
  (*recipe_)(root);
}

GameObject* Instantiate(const Template& source, Transform* parent) {
  if (!source) throw NullReferenceError("Instantiate of an empty template");
  Runtime& runtime = Runtime::Get();
  Runtime::BuildScope scope(runtime);
  GameObject* root = runtime.CreateObject(source.Name(), parent);
  source.Build(*root);
  return root;
}

GameObject* Instantiate(const Template& source, Vec3 worldPosition, Transform* parent) {
  if (!source) throw NullReferenceError("Instantiate of an empty template");
  Runtime& runtime = Runtime::Get();
  Runtime::BuildScope scope(runtime);
  GameObject* root = runtime.CreateObject(source.Name(), parent);
  source.Build(*root);
  // Set while the scope is still open, so Awake already sees the final position.
  root->transform()->SetPosition(worldPosition);
  return root;
}

// ---------------------------------------------------------------- shorthands

void Destroy(Object* object, double delay) {
  // Does nothing when no Runtime is running, whereas Instantiate throws through Runtime::Get().
  if (Runtime* r = Runtime::Current()) r->Destroy(object, delay);
}

void DontDestroyOnLoad(GameObject* object) {
  if (Runtime* r = Runtime::Current()) r->DontDestroyOnLoad(object);
}

}  // namespace rb
