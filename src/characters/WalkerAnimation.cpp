/*
 * Builds the walker's animator in code from a list of sprites. The sprites are indexed by name,
 * each facing gets a looping standing clip and walking clip, and each clip becomes a state.
 * Transitions are added in a second pass because they refer to states by index, and they select a
 * state from the orientation and speed parameters.
 */
#include "characters/WalkerAnimation.h"

#include <map>
#include <stdexcept>
#include <string>

namespace rb {
namespace {

constexpr int kWalkFrames = 8;
// Time per frame, so a full walk of 8 frames lasts 0.56.
constexpr float kWalkFrameTime = 0.07f;

struct Facing {
  const char* suffix;  // of the sprite names
  int orientation;
};
constexpr Facing kFacings[] = {{"up", 0}, {"side", 2}, {"down", 4}};

std::shared_ptr<AnimationClip> MakeClip(const std::map<std::string, std::shared_ptr<Sprite>>& byName,
                                        const std::vector<std::string>& names, const std::string& clipName) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = clipName;
  clip->loop = true;
  for (const std::string& n : names) {
    auto it = byName.find(n);
    // Fails while building, so a gap in the sheet cannot surface later as a missing picture in the
    // middle of a walk.
    if (it == byName.end()) throw std::runtime_error("the walker's sheet has no sprite \"" + n + "\"");
    clip->frames.push_back({it->second, kWalkFrameTime});
  }
  return clip;
}

}  // namespace

std::shared_ptr<AnimatorController> MakeWalkerController(const std::vector<std::shared_ptr<Sprite>>& sheet) {
  std::map<std::string, std::shared_ptr<Sprite>> byName;
  // If two sprites share a name, the later one in the sheet wins.
  for (const auto& s : sheet) byName[s->name] = s;
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = "Walker";
  ctl->parameters = {{"speed", ParameterType::Float, 0}, {"orientation", ParameterType::Int, 4}};
  for (const Facing& f : kFacings) {
    std::string side = f.suffix;
    std::vector<std::string> walk;
    // Counts from 1, matching the numbers WalkerSheetEntry::Sprites appends: walk_side_1 to
    // walk_side_8.
    for (int i = 1; i <= kWalkFrames; ++i) walk.push_back("walk_" + side + "_" + std::to_string(i));
    ctl->states.push_back({"Stand_" + side, MakeClip(byName, {"stand_" + side}, "Walker.Stand_" + side), 1});
    ctl->states.push_back({"Walk_" + side, MakeClip(byName, walk, "Walker.Walk_" + side), 1});
  }
  // Agrees with the parameter defaults above: speed 0 and orientation 4, which is down.
  ctl->defaultState = ctl->StateIndex("Stand_down");
  using Op = AnimatorCondition::Op;
  for (const Facing& f : kFacings) {
    const auto o = static_cast<float>(f.orientation);
    const std::string side = f.suffix;
    ctl->transitions.push_back({-1, ctl->StateIndex("Walk_" + side),
                                {{"orientation", Op::Equals, o}, {"speed", Op::Greater, 0}}, std::nullopt, false});
    // A speed of 0 meets this condition and not the walking one; a speed of 0.1 does the reverse.
    ctl->transitions.push_back({-1, ctl->StateIndex("Stand_" + side),
                                {{"orientation", Op::Equals, o}, {"speed", Op::Less, 1e-6f}}, std::nullopt, false});
  }
  return ctl;
}

}  // namespace rb
