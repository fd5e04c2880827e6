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

// Once a write of the running game has not reached the file (a full disk, a folder that cannot
// be made again), shows that on the same kind of panel, once per run. Called every frame.
void ShowStoreNoticeOnFailedWrite();

}  // namespace rb
