// Runtime: owns every scene object and runs the frame.
//
// The frame (RunFrame):
//   main-thread work queued by other threads → systems' BeginFrame (input) → Start of new
//   behaviours → FixedUpdate steps of 0.02 s → Update → sequences that are due → LateUpdate →
//   systems' Render → end-of-frame sequences → deferred destroys → a pending scene load.
//
// One Runtime is current at a time (the game's, or a test's); the free functions below act on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"

namespace rb {

// An engine facility that takes part in every frame (input, rendering, audio).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void BeginFrame() {}  // before any game code: poll input
  virtual void Render() {}      // after LateUpdate
  virtual void EndFrame() {}    // after end-of-frame sequences and destroys
};

class Runtime {
 public:
  Runtime();
  ~Runtime();  // destroys every object (OnDisable, OnDestroy) as a quitting application does
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current runtime, or nullptr.
  static Runtime* Current();
  // The current runtime; throws if there is none.
  static Runtime& Get();

  // Runs one frame of `deltaTime` seconds.
  void RunFrame(double deltaTime);

  double TimeSinceStart() const { return time_; }
  float DeltaTime() const { return deltaTime_; }
  std::uint64_t FrameCount() const { return frame_; }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  bool IsQuitting() const { return quitting_; }

  // --- objects ---
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Marks an object (a GameObject or a component) for destruction at the end of the frame,
  // or after `delay` seconds of game time.
  void Destroy(Object* object, double delay = 0);
  // Destroys at once. Only for teardown code that knows nothing is iterating the object.
  void DestroyImmediate(Object* object);
  // The root of `object` survives scene loads.
  void DontDestroyOnLoad(GameObject* object);
  bool IsPersistent(const GameObject* object) const;

  // Every live object in creation order (roots and children).
  std::vector<GameObject*> AllObjects() const;
  std::vector<GameObject*> RootObjects() const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (!go || (!includeInactive && !go->ActiveInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : objects_) {
      if (!go || (!includeInactive && !go->ActiveInHierarchy())) continue;
      for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  // The first live object with this name (active or not), or nullptr.
  GameObject* FindObjectByName(std::string_view name) const;

  // --- scenes ---
  using SceneBuilder = std::function<void()>;
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Replaces the scene at the end of the frame: every object that does not survive scene
  // loads is destroyed, then the new scene is built. An unknown name is logged and ignored.
  void LoadScene(std::string name);
  // Builds a scene at once (for the first scene and for tests).
  void LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  Event<std::string> SceneLoaded;  // after a scene was built, with its name
  // A scene whose builder threw is not shown half-built: everything it made is destroyed before
  // it wakes, SceneFailed is raised with the name and the error's words, and SceneError() keeps
  // those words until the next load (empty after a load that worked).
  Event<std::string, std::string> SceneFailed;
  const std::string& SceneError() const { return sceneError_; }

  // --- systems ---
  void AddSystem(FrameSystem* system);
  void RemoveSystem(FrameSystem* system);

  // Holds back Awake/OnEnable of objects created inside the scope until it ends.
  class BuildScope {
   public:
    explicit BuildScope(Runtime& runtime);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Runtime& runtime_;
  };

  // Run at the creation of every Runtime (resets process-wide state that belongs to one run).
  static void AddResetHook(std::function<void()> hook);

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Sequence;
  friend class SequenceHandle;
  friend struct WaitSecondsAwaiter;
  friend struct FrameAwaiter;
  friend struct UntilAwaiter;

  // lifecycle
  void OnComponentAdded(Component* component);
  void RefreshActivation(GameObject* root);
  void RefreshBehaviour(Behaviour* behaviour);
  void RunPendingStarts();
  void FlushDestroys();
  void TearDown(GameObject* object, bool freeAll);
  void TearDownComponent(Component* component);
  void CallOnDestroy(Behaviour* b);
  void ReleaseObject(GameObject* object);
  void CompactLists();
  void PerformSceneLoad(const std::string& name);

  // sequences
  SequenceHandle StartSequence(Behaviour* owner, Sequence sequence);
  void Adopt(const std::shared_ptr<detail::SequenceState>& state, Behaviour* owner);
  void ResumeSequence(const std::shared_ptr<detail::SequenceState>& state);
  void AfterStep(const std::shared_ptr<detail::SequenceState>& state);
  void FinishSequence(const std::shared_ptr<detail::SequenceState>& state);
  void CancelSequence(const std::shared_ptr<detail::SequenceState>& state);
  void ResumeDueSequences();
  void ResumeEndOfFrameSequences();
  std::uint64_t SequenceTargetFrame() const { return frame_ + 1; }

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // creation order; nullptr once freed
  std::vector<std::shared_ptr<detail::SequenceState>> sequences_;
  struct PendingDestroy {
    Ref<Object> target;
    double at;
  };
  std::vector<PendingDestroy> delayedDestroys_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<GameObject*> heldBack_;  // created inside a BuildScope
  int buildDepth_ = 0;
  std::vector<FrameSystem*> systems_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::string sceneError_;
  bool inEndOfFramePhase_ = false;
  bool quitting_ = false;
  double time_ = 0;
  float deltaTime_ = 0;
  double fixedAccumulator_ = 0;
  std::uint64_t frame_ = 0;
  std::thread::id mainThread_;
  Runtime* previous_ = nullptr;
};

// Shorthands on the current runtime.
void Destroy(Object* object, double delay = 0);
void DontDestroyOnLoad(GameObject* object);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  Runtime* r = Runtime::Current();
  return r ? r->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  Runtime* r = Runtime::Current();
  return r ? r->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

namespace SceneManager {
inline void LoadScene(std::string name) { Runtime::Get().LoadScene(std::move(name)); }
inline const std::string& ActiveSceneName() { return Runtime::Get().ActiveSceneName(); }
}  // namespace SceneManager

}  // namespace rb
