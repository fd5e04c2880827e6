/*
 * Turns animation descriptions into clips and connects clips into controllers. A description is
 * checked, stripped of its shorthands and parsed as a plain clip; each shorthand then adds
 * property tracks for the parts "Body", "Ring" or "Sparkle" and may lengthen the clip. Rest tracks
 * can only be worked out once all clips of one object exist, because they depend on what the
 * sibling clips move. Controllers hold those clips by shared pointer and add the trigger and
 * exit-time transitions between their states.
 */
#include "characters/TeamClips.h"

#include <algorithm>
#include <cmath>

#include "characters/TeamJson.h"

namespace rb::teamfile {

// Keys must arrive in ascending time: nothing sorts them here, and LastKey takes the final entry
// as the latest.
PropertyTrack Track(const std::string& path, PropertyTrack::Property property,
                    std::vector<std::pair<float, std::array<float, 4>>> keys) {
  PropertyTrack t;
  t.path = path;
  t.property = property;
  for (auto& [time, value] : keys) t.keys.push_back({time, value});
  return t;
}

// An alpha sits in the first channel; the other three only fill up the four-float key that all
// properties share.
std::array<float, 4> Alpha(float a) { return {a, 0, 0, 1}; }
namespace {

using TrackId = std::pair<std::string, PropertyTrack::Property>;

std::array<float, 4> Place(Vec2 p) { return {p.x, p.y, 0, 1}; }

// A clip without frames gives 0, which the bob in BuildClip takes as "no length yet".
float FramesLength(const AnimationClip& clip) {
  float sum = 0;
  for (const SpriteFrame& f : clip.frames) sum += f.duration;
  return sum;
}

float LastKey(const AnimationClip& clip) {
  float last = 0;
  for (const PropertyTrack& t : clip.tracks)
    if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
  return last;
}

}  // namespace

std::shared_ptr<AnimationClip> BuildClip(const std::string& name, const json& desc, bool loopByDefault,
                                         const BodyLayout& body, bool hasSparkle, const Where& at) {
  if (!desc.is_object()) at.Fail("an animation is an object with \"frames\"");
  if (desc.contains("frames")) CheckFrames(desc["frames"], at);
  // The parser gets a copy without the four shorthands, which are handled below; all other fields,
  // "length" included, pass through unchanged.
  json plain = json::object();
  for (auto& [key, value] : desc.items())
    if (key != "bob" && key != "fadeOut" && key != "fadeIn" && key != "sparkle") plain[key] = value;
  // Filled in only when absent, so a "loop" written in the file wins over the state's default.
  if (!plain.contains("loop")) plain["loop"] = loopByDefault;
  std::shared_ptr<AnimationClip> clip;
  try {
    clip = AnimationLibrary::ParseClip(name, plain);
  } catch (const ContentError&) {
    // A ContentError travels on as it is; other exceptions are reported through `at`, which knows
    // the place in the file.
    throw;
  } catch (const std::exception& e) {
    at.Fail(e.what());
  }

  // Frames and tracks may end at different times, so the later end counts. The shorthands below
  // start from this length and raise it where they run longer.
  float length = std::max(FramesLength(*clip), LastKey(*clip));
  if (desc.contains("bob")) {
    const json& b = desc["bob"];
    float height = 0.07f, period = 0.32f;
    if (b.is_object()) {
      height = Number(b, "height", height, at.Into("bob"));
      period = Number(b, "period", period, at.Into("bob"));
    } else if (!b.is_boolean()) {
      at.Fail("\"bob\" is true or {\"height\": ..., \"period\": ...}");
    }
    // The period is a divisor below, so zero has to be stopped here.
    if (period <= 0) at.Fail("the bob's period must be positive");
    if (!clip->loop) at.Fail("a bob belongs to a looping animation");
    float span = length > 0 ? length : period;
    // The hop count is rounded so that whole hops fill the clip. With a length of 1.0 and a period
    // of 0.32, 3.125 becomes 3 hops, half is 1/6, and the seven keys run from 0 to 1.0. At least
    // one hop is kept when the clip is much shorter than the period.
    int cycles = std::max(1, static_cast<int>(std::lround(span / period)));
    float half = span / static_cast<float>(cycles * 2);
    std::vector<std::pair<float, std::array<float, 4>>> keys;
    // Odd keys are the tops and even keys the ground. The last index is even, so the loop ends
    // where it began and does not jump.
    for (int i = 0; i <= cycles * 2; ++i)
      keys.push_back({half * static_cast<float>(i), Place(body.offset + Vec2{0, i % 2 ? height : 0})});
    clip->tracks.push_back(Track("Body", PropertyTrack::Property::Position, keys));
    length = span;
  }
  float fadeEnd = 0;
  if (desc.contains("fadeOut")) {
    Where here = at.Into("fadeOut");
    const json& f = desc["fadeOut"];
    if (!f.is_object()) here.Fail("\"fadeOut\" is {\"start\": ..., \"length\": ..., \"sink\": ...}");
    float start = Number(f, "start", 0, here), span = Number(f, "length", 0.6f, here), sink = Number(f, "sink", 0, here);
    if (start < 0 || span <= 0) here.Fail("start must not be negative and length must be positive");
    // With start 0.4 and length 0.8, the parts stay opaque until 0.4 and are gone at 1.2. The key
    // at `start` is what delays the fade; without it the fade would begin at 0.
    fadeEnd = start + span;
    for (const char* part : {"Body", "Ring"})
      clip->tracks.push_back(Track(part, PropertyTrack::Property::Alpha, {{0, Alpha(1)}, {start, Alpha(1)}, {fadeEnd, Alpha(0)}}));
    // The sink shares the fade's timing, so the body reaches its lowest point just as it vanishes.
    // The ring gets no such track and stays in place.
    if (sink != 0)
      clip->tracks.push_back(Track("Body", PropertyTrack::Property::Position,
                                   {{0, Place(body.offset)}, {start, Place(body.offset)},
                                    {fadeEnd, Place(body.offset - Vec2{0, sink})}}));
  }
  if (desc.contains("fadeIn")) {
    Where here = at.Into("fadeIn");
    const json& f = desc["fadeIn"];
    if (!f.is_object()) here.Fail("\"fadeIn\" is {\"length\": ...}");
    float span = Number(f, "length", 0.4f, here);
    if (span <= 0) here.Fail("length must be positive");
    // The maximum keeps the end of a longer fadeOut when a clip has both.
    fadeEnd = std::max(fadeEnd, span);
    for (const char* part : {"Body", "Ring"})
      clip->tracks.push_back(Track(part, PropertyTrack::Property::Alpha, {{0, Alpha(0)}, {span, Alpha(1)}}));
  }
  length = std::max(length, fadeEnd);
  if (desc.value("sparkle", false)) {
    if (!hasSparkle) at.Fail("sparkles need the team's \"sparkle\" animation");
    // The minimum of 0.6 keeps the key times ascending: they are then 0, 0.1, 0.35 and 0.6. A span
    // of 0.3 would put the third key at 0.05, before the second.
    float span = std::max(length, 0.6f);
    clip->tracks.push_back(Track("Sparkle", PropertyTrack::Property::Alpha,
                                 {{0, Alpha(0)}, {0.1f, Alpha(1)}, {span - 0.25f, Alpha(1)}, {span, Alpha(0)}}));
    length = span;
  }
  // A one-shot clip is stretched to cover the added tracks, so that a fade is not cut off at the
  // last frame. A length given in the file is respected, and looping clips keep the length they
  // have.
  if (!clip->loop && !desc.contains("length")) clip->SetLength(std::max(length, LastKey(*clip)));
  return clip;
}

namespace {

// What a property of a part shows while no animation moves it.
std::array<float, 4> RestValue(const TrackId& id, const BodyLayout& body,
                               const std::vector<std::shared_ptr<AnimationClip>>& clips) {
  using P = PropertyTrack::Property;
  // The layout decides the body's rest place and size, since a clip's own first key may already be
  // displaced.
  if (id.first == "Body" && id.second == P::Position) return Place(body.offset);
  if (id.first == "Body" && id.second == P::Scale) return {body.scale, body.scale, 1, 1};
  if (id.second == P::Alpha) return Alpha(id.first == "Sparkle" ? 0.0f : 1.0f);
  // Nothing states a rest value for other properties, so the first key of the first clip that
  // moves them serves; the order of `clips` therefore matters.
  for (const auto& clip : clips)
    for (const PropertyTrack& t : clip->tracks)
      if (t.path == id.first && t.property == id.second && !t.keys.empty()) return t.keys.front().value;
  return {0, 0, 0, 1};
}

}  // namespace

// Every animation holds at rest what any other animation of the same object moves, so a state
// entered in the middle of another never keeps its half-faded or lifted look.
void AddRestTracks(std::vector<std::shared_ptr<AnimationClip>>& clips, const BodyLayout& body) {
  // Gathered completely before any track is added, because pushing into `tracks` while walking
  // them would invalidate the iteration.
  std::vector<TrackId> moved;
  for (const auto& clip : clips)
    for (const PropertyTrack& t : clip->tracks) {
      TrackId id{t.path, t.property};
      if (std::find(moved.begin(), moved.end(), id) == moved.end()) moved.push_back(id);
    }
  for (const TrackId& id : moved) {
    std::array<float, 4> rest = RestValue(id, body, clips);
    for (auto& clip : clips) {
      bool has = std::any_of(clip->tracks.begin(), clip->tracks.end(),
                             [&](const PropertyTrack& t) { return t.path == id.first && t.property == id.second; });
      // If only Die fades "Body", for example, Idle gets a single alpha key of 1 at time 0. Clips
      // that already move the property are left alone.
      if (!has) clip->tracks.push_back(Track(id.first, id.second, {{0, rest}}));
    }
  }
}

std::shared_ptr<AnimatorController> CharacterController(const std::string& name,
                                                        const std::vector<std::shared_ptr<AnimationClip>>& clips,
                                                        const std::vector<StateKind>& states) {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = name;
  for (std::size_t i = 0; i < states.size(); ++i) {
    // `clips` runs parallel to `states` and must hold at least as many entries.
    ctl->states.push_back({states[i].name, clips[i], 1.0f});
    // Idle has no trigger: it is the default state and the target of the exit-time transitions
    // below.
    if (std::string(states[i].name) != "Idle") ctl->parameters.push_back({states[i].name, ParameterType::Trigger, 0});
  }
  ctl->defaultState = 0;
  auto index = [&](const char* state) { return ctl->StateIndex(state); };
  auto onTrigger = [&](const char* state, bool toSelf) {
    // Optional states are skipped, so a character without teleport clips gets no transition to a
    // missing state.
    if (index(state) < 0) return;
    AnimatorTransition t;
    t.from = -1;
    t.to = index(state);
    t.conditions.push_back({state, AnimatorCondition::Op::If, 0});
    // True for GetHit and Attack, so a second trigger can restart them; a repeated Walk or Die
    // trigger does not.
    t.canTransitionToSelf = toSelf;
    ctl->transitions.push_back(t);
  };
  onTrigger("Die", false);
  onTrigger("GetHit", true);
  onTrigger("Attack", true);
  onTrigger("Walk", false);
  onTrigger("TeleportFrom", false);
  onTrigger("TeleportTo", false);
  // These return to Idle after one full pass. Walk, Die and TeleportFrom get no such way back, so
  // leaving them takes another trigger.
  for (const char* back : {"Attack", "GetHit", "TeleportTo"}) {
    if (index(back) < 0) continue;
    AnimatorTransition t;
    t.from = index(back);
    t.to = index("Idle");
    t.exitTime = 1.0f;
    ctl->transitions.push_back(t);
  }
  return ctl;
}

// A controller of plain states, the first being the default; `next` lists exit-time steps.
std::shared_ptr<AnimatorController> EffectController(const std::string& name,
                                                     std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> states,
                                                     const std::string& trigger, const std::string& triggered,
                                                     std::vector<std::pair<std::string, std::string>> next) {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = name;
  for (auto& [state, clip] : states) ctl->states.push_back({state, clip, 1.0f});
  // An empty trigger name makes a controller without parameters, as the looping team sparkle uses.
  if (!trigger.empty()) {
    ctl->parameters.push_back({trigger, ParameterType::Trigger, 0});
    AnimatorTransition t;
    t.from = -1;
    t.to = ctl->StateIndex(triggered);
    t.conditions.push_back({trigger, AnimatorCondition::Op::If, 0});
    t.canTransitionToSelf = false;
    ctl->transitions.push_back(t);
  }
  for (auto& [from, to] : next) {
    AnimatorTransition t;
    t.from = ctl->StateIndex(from);
    t.to = ctl->StateIndex(to);
    t.exitTime = 1.0f;
    ctl->transitions.push_back(t);
  }
  return ctl;
}

std::shared_ptr<AnimationClip> HoldAlpha(const std::string& name, const std::string& path, float alpha) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->loop = false;
  clip->tracks.push_back(Track(path, PropertyTrack::Property::Alpha, {{0, Alpha(alpha)}}));
  // A single key at 0 spans no time, so the clip is given a short length of its own.
  clip->SetLength(0.1f);
  return clip;
}

}  // namespace rb::teamfile
