#include "settings/display/FullScreenKeeper.h"

#include "platform/prefs/Preferences.h"
#include "platform/render/Screen.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void FullScreenKeeper::Awake() { _seen = Screen::FullScreen(); }

void FullScreenKeeper::LateUpdate() {
  bool now = Screen::FullScreen();
  if (now == _seen) return;
  _seen = now;
  Preferences::Set(keys::FullScreen, now ? 1 : 0);
}

}  // namespace rb
