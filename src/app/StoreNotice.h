// StoreNotice: tells the player, over the first scene, when the saved settings and progress
// could not be used as they are (a damaged file set aside, a file that cannot be opened or
// written). The log alone is no message a player sees.
#pragma once

#include <string>

namespace rb {

class PreferenceStore;

// The words for the state of `store`; empty when its file is read and written as usual.
std::string StoreNoticeText(const PreferenceStore& store);

// Shows StoreNoticeText of the store in use on a panel that stays across scene loads until
// the player closes it. Does nothing when there is nothing to say.
void ShowStoreNotice();

}  // namespace rb
