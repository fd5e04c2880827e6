#include "scenes/Scenes.h"

#include "platform/core/Runtime.h"

namespace rb {

void RegisterAllScenes(Runtime& runtime) { runtime.RegisterScene("Showcase", [] { BuildShowcase(); }); }

}  // namespace rb
