// The online puzzle seasons: with an online endpoint set, one RemotePuzzleService lives for the
// whole run (it survives scene loads), signs in, fetches the remote configuration and re-deals
// the puzzles when a new season starts.
#pragma once

namespace rb {

// Creates the service's object once; later calls do nothing.
void StartRemotePuzzleService();

}  // namespace rb
