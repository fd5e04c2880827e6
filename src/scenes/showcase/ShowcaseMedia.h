// The sound-and-video part of the showcase: a playing sound, a music fade and a playing video.
// Called once by the showcase builder with the scene's root object and its interface canvas.
#pragma once

namespace rb {

class GameObject;

void AddShowcaseMedia(GameObject& showcaseRoot, GameObject& canvas);

}  // namespace rb
