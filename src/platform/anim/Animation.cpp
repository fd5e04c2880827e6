/*
 * Builds animation clips and state machines from JSON and plays them on game objects. The library
 * parses clips before controllers, because a controller state holds the clip it plays, and hands
 * both out by name. An animator keeps the current state, the time spent in it, its parameter
 * values and the pending triggers; Update moves the time on, tries the transitions and lets the
 * current clip write its values onto the object. Malformed data throws while loading, whereas an
 * unknown state or parameter name given to an animator is logged once and otherwise ignored.
 */
#include "platform/anim/Animation.h"

#include "platform/app/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Targets.h"

namespace rb {

// --- clips ---

std::array<float, 4> PropertyTrack::Sample(float time) const {
  if (keys.empty()) return {};
  // Outside its keys a track holds the first or last value; nothing is extrapolated.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`, which needs keys sorted by time. The returns above
  // guarantee a key on both sides. With the value 0 at 0 s and 10 at 2 s, time 0.5 gives u = 0.25
  // and the result 2.5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  float u = span > 0 ? (time - prev->time) / span : 1;
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = prev->value[i] + (next->value[i] - prev->value[i]) * u;
  return out;
}

// A positive set length wins, then the sum of the frame durations, and only then the latest key of
// the tracks. Four frames of 0.1 s beside a track ending at 1 s therefore give 0.4 s unless a
// length is set.
float AnimationClip::Length() const {
  if (length_ > 0) return length_;
  float sum = 0;
  for (auto& f : frames) sum += f.duration;
  if (sum > 0) return sum;
  float last = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
  return last;
}

std::shared_ptr<Sprite> AnimationClip::SpriteAt(float time) const {
  if (frames.empty()) return nullptr;
  float length = 0;
  for (auto& f : frames) length += f.duration;
  if (length <= 0) return frames.front().sprite;
  // A looping clip wraps and a single-run clip stops at its end. With three frames of 0.1 s, time
  // 0.35 wraps to about 0.05 and shows the first frame, or is clamped to the end and shows the
  // last. Negative times count as 0.
  float t = loop ? std::fmod(std::max(time, 0.0f), length) : std::clamp(time, 0.0f, length);
  float at = 0;
  for (auto& f : frames) {
    at += f.duration;
    if (t < at) return f.sprite;
  }
  // Reached when t equals the full length, as at the end of a clip that does not loop: no frame
  // end lies beyond it.
  return frames.back().sprite;
}

void AnimationClip::Apply(GameObject& root, float time) const {
  float length = Length();
  float t = time;
  if (length > 0) t = loop ? std::fmod(std::max(time, 0.0f), length) : std::clamp(time, 0.0f, length);
  if (!frames.empty()) {
    SpriteTarget* target = root.GetComponent<SpriteTarget>();
    if (!target) target = root.GetComponentInChildren<SpriteTarget>(true);
    // SpriteAt takes the unwrapped time because it wraps by the frames' own total. Frames lasting
    // 0.5 s in a looping clip with a set length of 2 s run four times per round of the tracks.
    if (target) target->SetSprite(SpriteAt(time));
  }
  for (const PropertyTrack& track : tracks) {
    Transform* tr = track.path.empty() ? root.transform() : root.transform()->Find(track.path);
    // A track whose path finds nothing is skipped, so the other tracks still apply.
    if (!tr) continue;
    GameObject* go = tr->gameObject();
    auto v = track.Sample(t);
    switch (track.property) {
      case PropertyTrack::Property::Position:
        // A PositionTarget receives the position in place of the transform, which is then left
        // untouched here.
        if (auto* p = go->GetComponent<PositionTarget>()) p->SetAnimatedPosition({v[0], v[1], v[2]});
        else tr->SetLocalPosition({v[0], v[1], v[2]});
        break;
      case PropertyTrack::Property::Scale:
        // A z scale of 0 is taken as 1, so flat scales need not give a depth.
        tr->SetLocalScale({v[0], v[1], v[2] == 0 ? 1 : v[2]});
        break;
      case PropertyTrack::Property::Rotation:
        tr->SetLocalRotation(v[0]);
        break;
      case PropertyTrack::Property::Color:
        if (auto* c = go->GetComponent<ColorTarget>()) c->SetColor({v[0], v[1], v[2], v[3]});
        break;
      case PropertyTrack::Property::Alpha:
        if (auto* a = go->GetComponent<AlphaTarget>()) {
          a->SetAlpha(v[0]);
        } else if (auto* c = go->GetComponent<ColorTarget>()) {
          // With no AlphaTarget, only the alpha of the current colour is replaced; red, green and
          // blue stay as they are.
          Color col = c->GetColor();
          col.a = v[0];
          c->SetColor(col);
        }
        break;
    }
  }
}

// Returns -1 for an unknown name. The parser relies on this both to refuse duplicate states and to
// detect references to states that do not exist.
int AnimatorController::StateIndex(const std::string& state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(const std::string& parameter) const {
  for (auto& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

// --- the library ---

AnimationLibrary& AnimationLibrary::Get() {
  static AnimationLibrary library;
  return library;
}

namespace {

std::array<float, 4> KeyValue(const nlohmann::json& v, PropertyTrack::Property p) {
  // Components left out of a key keep these defaults: a colour [1, 0, 0] becomes opaque with alpha
  // 1, and a scale [2, 3] becomes {2, 3, 1, 1}.
  std::array<float, 4> out{0, 0, 0, 1};
  if (p == PropertyTrack::Property::Scale) out = {1, 1, 1, 1};
  if (v.is_number()) {
    out[0] = v.get<float>();
    return out;
  }
  if (!v.is_array() || v.empty() || v.size() > 4) throw std::runtime_error("a key value must be a number or 1-4 numbers");
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
  return out;
}

PropertyTrack::Property PropertyNamed(const std::string& s) {
  if (s == "position") return PropertyTrack::Property::Position;
  if (s == "scale") return PropertyTrack::Property::Scale;
  if (s == "rotation") return PropertyTrack::Property::Rotation;
  if (s == "color") return PropertyTrack::Property::Color;
  if (s == "alpha") return PropertyTrack::Property::Alpha;
  throw std::runtime_error("unknown property \"" + s + "\" (position, scale, rotation, color, alpha)");
}

std::vector<std::shared_ptr<Sprite>> FramesFor(const std::string& nameOrPattern) {
  auto& art = ArtLibrary::Get();
  art.EnsureManifest();
  // A name the art library knows takes precedence; anything else is loaded as a path pattern.
  if (art.HasName(nameOrPattern)) return art.Frames(nameOrPattern);
  return art.LoadFrames(nameOrPattern);
}

// Reads two forms: "open" or "!open" tests a flag, and ["count", ">", 3] compares a number. The
// parameter must already be in `ctl`, so controllers parse their parameters before their
// transitions.
AnimatorCondition ParseCondition(const nlohmann::json& c, const AnimatorController& ctl) {
  AnimatorCondition out;
  if (c.is_string()) {
    std::string s = c.get<std::string>();
    bool negate = !s.empty() && s[0] == '!';
    out.parameter = negate ? s.substr(1) : s;
    out.op = negate ? AnimatorCondition::Op::IfNot : AnimatorCondition::Op::If;
  } else if (c.is_array() && c.size() == 3) {
    out.parameter = c[0].get<std::string>();
    std::string op = c[1].get<std::string>();
    if (op == ">") out.op = AnimatorCondition::Op::Greater;
    else if (op == "<") out.op = AnimatorCondition::Op::Less;
    else if (op == "==") out.op = AnimatorCondition::Op::Equals;
    else if (op == "!=") out.op = AnimatorCondition::Op::NotEqual;
    else throw std::runtime_error("unknown comparison \"" + op + "\" (>, <, ==, !=)");
    out.value = c[2].is_boolean() ? (c[2].get<bool>() ? 1.0f : 0.0f) : c[2].get<float>();
  } else {
    throw std::runtime_error("a condition is a parameter name or [parameter, op, value]");
  }
  const auto* p = ctl.FindParameter(out.parameter);
  if (!p) throw std::runtime_error("condition on the unknown parameter \"" + out.parameter + "\"");
  // Triggers and bools accept only the flag form, ints and floats only the comparison form.
  // Refusing a mismatch here keeps Holds from testing a parameter in a way its type does not
  // support.
  bool flag = p->type == ParameterType::Trigger || p->type == ParameterType::Bool;
  bool isFlagOp = out.op == AnimatorCondition::Op::If || out.op == AnimatorCondition::Op::IfNot;
  if (flag != isFlagOp) throw std::runtime_error("condition does not fit the type of \"" + out.parameter + "\"");
  if (p->type == ParameterType::Trigger && out.op == AnimatorCondition::Op::IfNot)
    throw std::runtime_error("a trigger cannot be negated (\"" + out.parameter + "\")");
  return out;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationLibrary::ParseClip(const std::string& name, const nlohmann::json& j) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->loop = j.value("loop", true);
  float frameTime = j.value("frameTime", 0.1f);
  if (frameTime <= 0) throw std::runtime_error("frameTime must be positive");
  if (j.contains("frames")) {
    const auto& f = j["frames"];
    auto add = [&](const nlohmann::json& item) {
      if (item.is_string()) {
        // One entry can expand to several frames, and each gets the full time: a pattern yielding
        // five images at 0.1 s adds 0.5 s to the clip.
        for (auto& s : FramesFor(item.get<std::string>())) clip->frames.push_back({s, frameTime});
      } else if (item.is_object() && item.contains("art")) {
        float t = item.value("time", frameTime);
        for (auto& s : FramesFor(item["art"].get<std::string>())) clip->frames.push_back({s, t});
      } else {
        throw std::runtime_error("a frame is an art name, a path pattern or {\"art\": ..., \"time\": ...}");
      }
    };
    if (f.is_array()) {
      for (auto& item : f) add(item);
    } else {
      add(f);
    }
  }
  if (j.contains("tracks")) {
    for (auto& t : j["tracks"]) {
      PropertyTrack track;
      track.property = PropertyNamed(t.at("property").get<std::string>());
      track.path = t.value("path", std::string());
      for (auto& k : t.at("keys")) {
        if (!k.is_array() || k.size() != 2) throw std::runtime_error("a key is [time, value]");
        track.keys.push_back({k[0].get<float>(), KeyValue(k[1], track.property)});
      }
      // Sample searches by time, so the order is fixed here. The stable sort keeps keys of equal
      // time in file order, which allows a jump: values 0 and 5 both keyed at 1 s switch to 5 at
      // exactly 1 s.
      std::stable_sort(track.keys.begin(), track.keys.end(),
                       [](const PropertyTrack::Key& a, const PropertyTrack::Key& b) { return a.time < b.time; });
      if (track.keys.empty()) throw std::runtime_error("a track needs keys");
      clip->tracks.push_back(std::move(track));
    }
  }
  if (j.contains("length")) clip->SetLength(j["length"].get<float>());
  // Tested after the art names are expanded, so a frame list that yielded no images does not count
  // as content.
  if (clip->frames.empty() && clip->tracks.empty()) throw std::runtime_error("a clip needs frames or tracks");
  return clip;
}

// Parameters, states and transitions are parsed in this order because transitions refer to both of
// the others. Clips are looked up in the library at once, so they must have been loaded before.
std::shared_ptr<AnimatorController> AnimationLibrary::ParseController(const std::string& name,
                                                                      const nlohmann::json& j) const {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = name;
  if (j.contains("parameters")) {
    for (auto& [pname, v] : j["parameters"].items()) {
      AnimatorController::Parameter p;
      p.name = pname;
      // A parameter is either just its type name or an object with a type and an optional default.
      std::string type = v.is_string() ? v.get<std::string>() : v.at("type").get<std::string>();
      if (type == "trigger") p.type = ParameterType::Trigger;
      else if (type == "bool") p.type = ParameterType::Bool;
      else if (type == "int") p.type = ParameterType::Int;
      else if (type == "float") p.type = ParameterType::Float;
      else throw std::runtime_error("parameter \"" + pname + "\" has the unknown type \"" + type + "\"");
      if (v.is_object() && v.contains("default"))
        p.defaultValue = v["default"].is_boolean() ? (v["default"].get<bool>() ? 1.0f : 0.0f) : v["default"].get<float>();
      ctl->parameters.push_back(p);
    }
  }
  for (auto& s : j.at("states")) {
    AnimatorState st;
    st.name = s.at("name").get<std::string>();
    if (ctl->StateIndex(st.name) >= 0) throw std::runtime_error("state \"" + st.name + "\" is named twice");
    std::string clipName = s.at("clip").get<std::string>();
    auto it = clips_.find(clipName);
    if (it == clips_.end()) throw std::runtime_error("state \"" + st.name + "\" plays the unknown clip \"" + clipName + "\"");
    // The state shares ownership of the clip, so it keeps this one even if the library later
    // replaces or clears the name.
    st.clip = it->second;
    st.speed = s.value("speed", 1.0f);
    ctl->states.push_back(st);
  }
  if (ctl->states.empty()) throw std::runtime_error("a controller needs states");
  std::string def = j.value("defaultState", ctl->states.front().name);
  ctl->defaultState = ctl->StateIndex(def);
  if (ctl->defaultState < 0) throw std::runtime_error("the default state \"" + def + "\" does not exist");
  if (j.contains("transitions")) {
    for (auto& t : j["transitions"]) {
      AnimatorTransition tr;
      std::string from = t.at("from").get<std::string>(), to = t.at("to").get<std::string>();
      // -1 marks a transition that may start from any state. It is also StateIndex's answer for an
      // unknown name, hence the separate test of `from` below.
      tr.from = from == "Any" ? -1 : ctl->StateIndex(from);
      tr.to = ctl->StateIndex(to);
      if (from != "Any" && tr.from < 0) throw std::runtime_error("a transition starts at the unknown state \"" + from + "\"");
      if (tr.to < 0) throw std::runtime_error("a transition leads to the unknown state \"" + to + "\"");
      if (t.contains("when"))
        for (auto& c : t["when"]) tr.conditions.push_back(ParseCondition(c, *ctl));
      // Measured in clip lengths, not seconds: 0.5 is halfway, and 2 is the end of the second
      // round.
      if (t.contains("exitTime")) tr.exitTime = t["exitTime"].get<float>();
      tr.canTransitionToSelf = t.value("toSelf", true);
      // Without this check such a transition would fire on the first Advance after its start state
      // was entered.
      if (tr.conditions.empty() && !tr.exitTime)
        throw std::runtime_error("a transition from \"" + from + "\" to \"" + to + "\" needs a condition or an exit time");
      ctl->transitions.push_back(tr);
    }
  }
  return ctl;
}

namespace {
nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::string text = Application::ReadAllText(file);
  try {
    return nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + " is not valid JSON: " + e.what());
  }
}
}  // namespace

void AnimationLibrary::LoadClips(const nlohmann::json& j, const std::filesystem::path& file) {
  if (!j.contains("clips")) return;
  for (auto& [name, v] : j["clips"].items()) {
    try {
      clips_[name] = ParseClip(name, v);
    } catch (const ArtMissingError&) {
      // Passed on unchanged so that its type survives; the handler below turns what it catches
      // into a plain runtime_error.
      throw;
    } catch (const std::exception& e) {
      throw std::runtime_error(file.string() + ": clip \"" + name + "\": " + e.what());
    }
  }
}

void AnimationLibrary::LoadControllers(const nlohmann::json& j, const std::filesystem::path& file) {
  if (!j.contains("controllers")) return;
  for (auto& [name, v] : j["controllers"].items()) {
    try {
      controllers_[name] = ParseController(name, v);
    } catch (const std::exception& e) {
      throw std::runtime_error(file.string() + ": controller \"" + name + "\": " + e.what());
    }
  }
}

// Clips go first so that controllers can use those of the same file. Names already loaded are
// replaced.
void AnimationLibrary::LoadFile(const std::filesystem::path& file) {
  nlohmann::json j = ReadJson(file);
  LoadClips(j, file);
  LoadControllers(j, file);
}

void AnimationLibrary::LoadFolder(const std::filesystem::path& folder) {
  // Each folder is loaded once until Clear. Normalizing the path makes "a/./b" and "a/b" count as
  // the same folder.
  if (!folders_.insert(folder.lexically_normal().string()).second) return;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting makes it predictable which file wins when two define
  // the same name, namely the later path.
  std::sort(files.begin(), files.end());
  // Clips of every file first, so a controller may name clips of any file.
  std::vector<nlohmann::json> docs;
  // Every file is parsed before anything is stored, so a syntax error in one leaves the clips and
  // controllers as they were.
  for (auto& f : files) docs.push_back(ReadJson(f));
  for (std::size_t i = 0; i < files.size(); ++i) LoadClips(docs[i], files[i]);
  for (std::size_t i = 0; i < files.size(); ++i) LoadControllers(docs[i], files[i]);
}

std::shared_ptr<AnimationClip> AnimationLibrary::Clip(const std::string& name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) throw std::runtime_error("no animation clip \"" + name + "\"");
  return it->second;
}

std::shared_ptr<AnimatorController> AnimationLibrary::Controller(const std::string& name) const {
  auto it = controllers_.find(name);
  if (it == controllers_.end()) throw std::runtime_error("no animator controller \"" + name + "\"");
  return it->second;
}

// Clips and controllers still held elsewhere live on through their shared pointers. Forgetting the
// folders lets LoadFolder read them again.
void AnimationLibrary::Clear() {
  clips_.clear();
  controllers_.clear();
  folders_.clear();
}

// --- the animator ---

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  triggers_.clear();
  values_.clear();
  state_ = -1;
  if (!controller_) return;
  // Defaults are set before the first state is entered, so listeners of StateEntered can already
  // read them. Triggers have no stored value; they exist only as names in `triggers_` while
  // pending.
  for (auto& p : controller_->parameters)
    if (p.type != ParameterType::Trigger) values_[p.name] = p.defaultValue;
  Enter(controller_->defaultState, 0);
}

void Animator::Awake() {
  // A state entered before Awake, for instance through SetController or Play, is kept and not
  // restarted.
  if (controller_ && state_ < 0) Enter(controller_->defaultState, 0);
}

void Animator::Warn(const std::string& parameter) const {
  if (warned_.insert(parameter).second)
    Log::Warning("animator on \"{}\" has no parameter \"{}\"", gameObject() ? gameObject()->name() : "?", parameter);
}

void Animator::SetTrigger(const std::string& name) {
  if (!controller_) return;
  const auto* p = controller_->FindParameter(name);
  if (!p || p->type != ParameterType::Trigger) return Warn(name);
  // The trigger stays pending until a transition uses it or ResetTrigger removes it. Setting it
  // twice before then counts once.
  triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

// Bools and ints share the float store: a bool is kept as 1 or 0, and any value other than 0 reads
// as true.
void Animator::SetBool(const std::string& name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0; }
void Animator::SetInteger(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(GetFloat(name)); }

void Animator::SetFloat(const std::string& name, float value) {
  if (!controller_) return;
  const auto* p = controller_->FindParameter(name);
  if (!p || p->type == ParameterType::Trigger) return Warn(name);
  // Int parameters drop the fraction towards zero, so 2.7 is stored as 2 and -2.7 as -2.
  values_[name] = p->type == ParameterType::Int ? std::trunc(value) : value;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) {
    // Also reached for triggers, which are never in `values_`. Without a controller the answer is
    // 0 with no warning.
    if (controller_) Warn(name);
    return 0;
  }
  return it->second;
}

bool Animator::HasState(const std::string& state) const { return controller_ && controller_->StateIndex(state) >= 0; }

void Animator::Play(const std::string& state, int /*layer*/, float normalizedTime) {
  if (!controller_) return;
  int index = controller_->StateIndex(state);
  if (index < 0) {
    // The prefix keeps a state name apart from a parameter of the same name in `warned_`.
    if (warned_.insert("state:" + state).second)
      Log::Warning("animator on \"{}\" has no state \"{}\"", gameObject() ? gameObject()->name() : "?", state);
    return;
  }
  float length = controller_->states[static_cast<std::size_t>(index)].clip->Length();
  // Converts the fraction to seconds: 0.5 of a 0.8 s clip starts at 0.4 s. Naming the current
  // state restarts it there, and pending triggers are left alone.
  Enter(index, normalizedTime * length);
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  StateInfo info;
  if (!controller_ || state_ < 0) return info;
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
  info.name = s.name;
  info.length = s.clip->Length();
  info.loop = s.clip->loop;
  // `time_` is never wrapped, so this grows past 1: 2.5 means halfway through the third round of a
  // looping clip.
  info.normalizedTime = info.length > 0 ? time_ / info.length : 0;
  return info;
}

// State and time are set and the pose is applied before the event is raised, so listeners see the
// new state in place. The index must be valid.
void Animator::Enter(int state, float time) {
  state_ = state;
  time_ = time;
  ApplyCurrent();
  StateEntered.Raise(controller_->states[static_cast<std::size_t>(state)].name);
}

bool Animator::Holds(const AnimatorCondition& c) const {
  switch (c.op) {
    case AnimatorCondition::Op::If: {
      const auto* p = controller_->FindParameter(c.parameter);
      // Only looks at the trigger; it is used up in TryTransitions once the whole transition goes
      // through.
      if (p && p->type == ParameterType::Trigger) return triggers_.count(c.parameter) != 0;
      auto it = values_.find(c.parameter);
      return it != values_.end() && it->second != 0;
    }
    case AnimatorCondition::Op::IfNot: {
      auto it = values_.find(c.parameter);
      return it == values_.end() || it->second == 0;
    }
    default:
      break;
  }
  auto it = values_.find(c.parameter);
  float v = it == values_.end() ? 0 : it->second;
  switch (c.op) {
    case AnimatorCondition::Op::Greater: return v > c.value;
    case AnimatorCondition::Op::Less: return v < c.value;
    case AnimatorCondition::Op::Equals: return v == c.value;
    case AnimatorCondition::Op::NotEqual: return v != c.value;
    default: return false;
  }
}

// Fires at most one transition per call. Those from any state come before those of the current
// state, and within each group the controller's order decides.
bool Animator::TryTransitions() {
  float length = controller_->states[static_cast<std::size_t>(state_)].clip->Length();
  // A clip without length counts as finished, so an exit time of up to 1 is met at once.
  float normalized = length > 0 ? time_ / length : 1;
  auto fire = [&](const AnimatorTransition& t) {
    for (auto& c : t.conditions)
      if (!Holds(c)) return false;
    if (t.exitTime && normalized < *t.exitTime) return false;
    // Triggers are used up only when the exit time is met too: one set at 0.3 waits for an exit
    // time of 0.8. Erasing them before Enter lets a StateEntered listener set the same trigger
    // again without losing it.
    for (auto& c : t.conditions) {
      const auto* p = controller_->FindParameter(c.parameter);
      if (p && p->type == ParameterType::Trigger) triggers_.erase(c.parameter);
    }
    Enter(t.to, 0);
    return true;
  };
  for (auto& t : controller_->transitions) {
    if (t.from != -1) continue;
    // Keeps a lasting condition, such as a bool that stays true, from restarting the state on
    // every update.
    if (t.to == state_ && !t.canTransitionToSelf) continue;
    if (fire(t)) return true;
  }
  for (auto& t : controller_->transitions)
    if (t.from == state_ && fire(t)) return true;
  return false;
}

void Animator::Advance(float deltaTime) {
  if (!controller_ || state_ < 0) return;
  // Both speeds multiply: 0.02 s at animator speed 2 and state speed 1.5 advances the clip by 0.06
  // s.
  time_ += deltaTime * speed * controller_->states[static_cast<std::size_t>(state_)].speed;
  // A transition has already applied the new state's pose in Enter, so the clip is applied here
  // only when none fired.
  if (!TryTransitions()) ApplyCurrent();
}

void Animator::ApplyCurrent() {
  // A state can be entered before the animator has a game object; the pose is then applied by a
  // later Advance.
  if (!controller_ || state_ < 0 || !gameObject()) return;
  controller_->states[static_cast<std::size_t>(state_)].clip->Apply(*gameObject(), time_);
}

void Animator::Update() { Advance(Time::DeltaTime()); }

}  // namespace rb
