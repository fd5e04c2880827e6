// Building a team's animation clips and controllers from its file: the clip the animation
// library reads plus the shorthands of TeamContent.h ("bob", "fadeOut", "fadeIn", "sparkle").
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/TeamJson.h"
#include "platform/anim/Animation.h"

namespace rb::teamfile {

// Where the body sprite sits under a character's root.
struct BodyLayout {
  Vec2 offset{0, 0};
  float scale = 1;
};

// An animator state and whether its clip loops by default.
struct StateKind {
  const char* name;
  bool loop;
};

PropertyTrack Track(const std::string& path, PropertyTrack::Property property,
                    std::vector<std::pair<float, std::array<float, 4>>> keys);
std::array<float, 4> Alpha(float a);

std::shared_ptr<AnimationClip> BuildClip(const std::string& name, const json& desc, bool loopByDefault,
                                         const BodyLayout& body, bool hasSparkle, const Where& at);
// Every animation holds at rest what any other animation of the same object moves.
void AddRestTracks(std::vector<std::shared_ptr<AnimationClip>>& clips, const BodyLayout& body);

// A character's controller: the states in order (Idle first) with their triggers.
std::shared_ptr<AnimatorController> CharacterController(const std::string& name,
                                                        const std::vector<std::shared_ptr<AnimationClip>>& clips,
                                                        const std::vector<StateKind>& states);
// A controller of plain states, the first being the default; `next` lists exit-time steps.
std::shared_ptr<AnimatorController> EffectController(const std::string& name,
                                                     std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> states,
                                                     const std::string& trigger, const std::string& triggered,
                                                     std::vector<std::pair<std::string, std::string>> next);
// A short clip that holds the alpha of one part.
std::shared_ptr<AnimationClip> HoldAlpha(const std::string& name, const std::string& path, float alpha);

}  // namespace rb::teamfile
