// Animation clips, animator controllers (content in JSON) and the Animator.
//
// A clip shows sprite frames with their timing and/or moves properties by keyframes
// (position, scale, rotation, colour, alpha) of its object or of children by path.
//
// A controller is a small state machine: parameters (triggers, bools, ints, floats), states
// that each play a clip, a default state, and transitions — from a state or from any state —
// that fire when all their conditions hold (and, with an exit time, once the state's
// normalised time has reached it). The Animator runs one each frame:
//   1. the state's time advances by frame time × speed;
//   2. the first transition that can fire does (any-state transitions first, then the current
//      state's, each in their listed order); triggers it used are consumed, other set
//      triggers stay set until some transition uses them;
//   3. the current state's clip is applied at its time.
// Normalised time is time / clip length; it keeps growing past 1 (3.25 = a quarter into the
// fourth loop).
//
// JSON (see data/content/showcase/*.json):
//   {"clips": {"Spearman.Idle": {"frames": "A.Pawn.idle", "frameTime": 0.15, "loop": true},
//              "Panel.Open": {"length": 0.4, "tracks": [{"property": "alpha", "keys": [[0, 0], [0.4, 1]]}]}},
//    "controllers": {"Spearman": {"parameters": {"Attack": "trigger", "speed": "float"},
//                                 "defaultState": "Idle",
//                                 "states": [{"name": "Idle", "clip": "Spearman.Idle"}, ...],
//                                 "transitions": [{"from": "Any", "to": "Attack", "when": ["Attack"]},
//                                                 {"from": "Attack", "to": "Idle", "exitTime": 1}]}}}
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/render/Sprite.h"

namespace rb {

class GameObject;

struct SpriteFrame {
  std::shared_ptr<Sprite> sprite;
  float duration = 0.1f;
};

struct PropertyTrack {
  enum class Property { Position, Scale, Rotation, Color, Alpha };
  Property property = Property::Position;
  std::string path;  // child path from the animated object ("" = the object itself)
  struct Key {
    float time = 0;
    std::array<float, 4> value{};
  };
  std::vector<Key> keys;  // by time
  std::array<float, 4> Sample(float time) const;
};

class AnimationClip {
 public:
  std::string name;
  bool loop = true;
  std::vector<SpriteFrame> frames;
  std::vector<PropertyTrack> tracks;

  // The clip's length in seconds: the explicit length, else the frames' sum, else the last key.
  float Length() const;
  void SetLength(float seconds) { length_ = seconds; }
  // The frame shown at a time (wrapping for loops, holding the last frame otherwise).
  std::shared_ptr<Sprite> SpriteAt(float time) const;
  // Applies frames and tracks at `time` to `root` and its children.
  void Apply(GameObject& root, float time) const;

 private:
  float length_ = 0;
};

enum class ParameterType { Trigger, Bool, Int, Float };

struct AnimatorCondition {
  enum class Op { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Op op = Op::If;
  float value = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised
  bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
};

class AnimatorController {
 public:
  std::string name;
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0;
  };
  std::vector<Parameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int StateIndex(const std::string& state) const;
  const Parameter* FindParameter(const std::string& parameter) const;
};

// Clips and controllers by name, read from JSON content.
class AnimationLibrary {
 public:
  static AnimationLibrary& Get();
  // Reads a file with "clips" and/or "controllers". Throws std::runtime_error naming the file
  // and the entry (missing fields, unknown clips or states, bad conditions).
  void LoadFile(const std::filesystem::path& file);
  // Reads every *.json of a folder (sorted by name), once per folder.
  void LoadFolder(const std::filesystem::path& folder);
  std::shared_ptr<AnimationClip> Clip(const std::string& name) const;        // throws when unknown
  std::shared_ptr<AnimatorController> Controller(const std::string& name) const;  // throws when unknown
  bool HasController(const std::string& name) const { return controllers_.count(name) != 0; }
  void Clear();

  static std::shared_ptr<AnimationClip> ParseClip(const std::string& name, const nlohmann::json& j);
  std::shared_ptr<AnimatorController> ParseController(const std::string& name, const nlohmann::json& j) const;

 private:
  void LoadClips(const nlohmann::json& j, const std::filesystem::path& file);
  void LoadControllers(const nlohmann::json& j, const std::filesystem::path& file);
  std::map<std::string, std::shared_ptr<AnimationClip>> clips_;
  std::map<std::string, std::shared_ptr<AnimatorController>> controllers_;
  std::set<std::string> folders_;
};

class Animator : public Behaviour {
 public:
  float speed = 1;

  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;

  // Switches straight to a state at a normalised time (there is one layer; any layer
  // number means it). An unknown state is logged and ignored.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  bool HasState(const std::string& state) const;

  struct StateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
  };
  StateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  int LayerCount() const { return 1; }

  // One step of `deltaTime` seconds (Update does it with the frame time).
  void Advance(float deltaTime);

  // Raised with the state's name whenever a state is entered (by a transition or Play).
  Event<std::string> StateEntered;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Enter(int state, float time);
  bool Holds(const AnimatorCondition& c) const;
  bool TryTransitions();
  void ApplyCurrent();
  void Warn(const std::string& parameter) const;

  std::shared_ptr<AnimatorController> controller_;
  int state_ = -1;
  float time_ = 0;
  std::set<std::string> triggers_;
  std::map<std::string, float> values_;
  mutable std::set<std::string> warned_;
};

}  // namespace rb
