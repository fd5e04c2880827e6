// The rows of the options panel, one builder each (BuildOptionsRows.cpp).
#pragma once

#include "platform/render/Material.h"
#include "platform/ui/Widgets.h"

namespace rb::panels::rows {

// Rows hang from the top of the panel's content: `y` is their centre below the top edge.
inline constexpr float kLabelX = 36;      // left edge of the row labels
inline constexpr float kLabelWidth = 250;
inline constexpr float kControlX = 300;   // left edge of the controls
inline constexpr float kSpeedX = 420;     // the scene-speed control shares the full-screen row

void Language(Transform* content, float y);
void Music(Transform* content, float y);
void SoundEffects(Transform* content, float y);
void Transparency(Transform* content, float y);
void Orientation(Transform* content, float y);
// side: 1 or 2.
void TeamColours(Transform* content, float y, int side, const MaterialPtr& material);
void FullScreen(Transform* content, float y);
// Move scenes at 1×, 2× or 4×.
void SceneSpeed(Transform* content, float y);

}  // namespace rb::panels::rows
