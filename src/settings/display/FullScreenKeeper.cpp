/*
 * Subscribes to the screen's full-screen event from Awake until OnDestroy and writes each reported
 * state to the preferences as 1 or 0.
 */
#include "settings/display/FullScreenKeeper.h"

#include "platform/prefs/Preferences.h"
#include "platform/render/Screen.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void FullScreenKeeper::Awake() { Screen::FullScreenChanged.Add(this, &FullScreenKeeper::Keep); }

void FullScreenKeeper::OnDestroy() { Screen::FullScreenChanged.Remove(this, &FullScreenKeeper::Keep); }

void FullScreenKeeper::Keep(bool fullScreen) { Preferences::Set(keys::FullScreen, fullScreen ? 1 : 0); }

}  // namespace rb
