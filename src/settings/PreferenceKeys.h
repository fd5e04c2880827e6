// Every key the game keeps in the preference store, with its type and the value a read gives
// while the key is missing. Read and write them through Preferences::Get / Set:
//
//   int season = Preferences::Get(keys::CurrentSeason);
//   Preferences::Set(keys::CurrentSeason, season + 1);
//
// Who writes and reads each key is noted beside it.
#pragma once

#include <string_view>

#include "platform/prefs/Preferences.h"

namespace rb::keys {

// 1 once the first start has set the initial volumes (PlayerOptions::InitOptions).
inline constexpr IntPreference FirstStart{"FirstStart", 0};
// PlayerOptions::MusicVolume / SoundFXVolume: the sliders, InitOptions, the overworld start (1.0).
inline constexpr FloatPreference MusicVolume{"MusicVolume", 0.0f};
inline constexpr FloatPreference SoundFXVolume{"SoundFXVolume", 0.0f};
// PlayerOptions::MusicMuted / SoundFXMuted, so a muted game stays muted after a restart (1: muted).
inline constexpr IntPreference MusicMuted{"MusicMuted", 0};
inline constexpr IntPreference SoundFXMuted{"SoundFXMuted", 0};
// PlayerOptions::Difficulty (0-100): sliders, the game menu, 100 for puzzles, the tutorial.
inline constexpr IntPreference Difficulty{"Difficulty", 0};
// The player's own level while the engine plays at another (a puzzle at 100, the tutorial at 0);
// present only until it is given back (KeptDifficulty), also by the next start after a crash.
inline constexpr IntPreference KeptDifficultyPuzzle{"KeptDifficultyPuzzle", 0};
inline constexpr IntPreference KeptDifficultyTutorial{"KeptDifficultyTutorial", 0};
// The names the game menu saves; PlayerOptions::NameP1 / NameP2 load them lazily.
inline constexpr StringPreference LastNameP1{"LastName_P1", ""};
inline constexpr StringPreference LastNameP2{"LastName_P2", ""};
// PlayerOptions::ChosenGameModeOverworld, a GameModesOverworld as int.
inline constexpr IntPreference ChosenGameModeOverworld{"ChosenGameModeOverworld", 0};
// Unlock points (written by the unlock-point collector, read by the unlock checks).
inline constexpr IntPreference CollectedUnlockPoints{"CollectedUnlockPoints", 0};
// The player level at start (nothing writes it).
inline constexpr IntPreference PlayerLevel{"PlayerLevel", 50};
// The number of player level changes made so far.
inline constexpr IntPreference ChangeFactor{"ChangeFactor", 0};
// Frames a second at most: -1 follows the display's refresh rate, 0 is no cap (--fps overrides
// it for one run). Read by the frame loop.
inline constexpr IntPreference FrameRateLimit{"FrameRateLimit", -1};
// "JRPG" (sides face each other left and right) or "Classic" (the player's side at the bottom).
inline constexpr StringPreference BoardOrientation{"BoardOrientation", "JRPG"};
inline constexpr FloatPreference BoardAlpha{"BoardAlpha", 0.5f};
// The colour scheme each side chose in the options panel: its position in the shipped colour
// collection; -1 keeps the team's own colours (TeamColorChoice).
inline constexpr IntPreference TeamColorP1{"TeamColorP1", -1};
inline constexpr IntPreference TeamColorP2{"TeamColorP2", -1};
// Full screen (1) or a window (0), chosen in the options panel.
inline constexpr IntPreference FullScreen{"FullScreen", 0};
// PlayerOptions::SceneSpeed: how fast move scenes play, 1, 2 or 4 (times their normal pace).
inline constexpr IntPreference SceneSpeed{"SceneSpeed", 1};
// The language, stored by the language start-up component on every change.
inline constexpr StringPreference ChosenLanguage{"ChosenLanguage", "English"};
// The world scene last played, written when a world starts. Its readers pass their own
// default scene; both of them use this one.
inline constexpr StringPreference LastPlayedWorld{"LastPlayedWorld", "ChooseDirectionScene"};
// The position of the world shown first (nothing writes it).
inline constexpr IntPreference SelectedOverworld{"SelectedOverworld", 0};
// The map chooser's position.
inline constexpr IntPreference NumberOfLastMap{"NumberOfLastMap", 0};
// The menus' music track by name (nothing writes it).
inline constexpr StringPreference BackgroundMusic{"BackgroundMusic", ""};
// Seasons of the world puzzles: the season button adds 1 to CurrentSeason; nothing writes UsedSeason.
inline constexpr IntPreference CurrentSeason{"CurrentSeason", 0};
inline constexpr IntPreference UsedSeason{"UsedSeason", 0};

// Each puzzle record's result, under its Identifier: -1 unsolved, 0 or more solved (solving
// stores 1, a re-deal from the remote configuration stores -1).
inline constexpr int kUnsolvedPuzzle = -1;
inline constexpr int kSolvedPuzzle = 1;
// The key of one puzzle's result. The view refers to `identifier`: use it at once.
constexpr IntPreference PuzzleResult(std::string_view identifier) { return {identifier, kUnsolvedPuzzle}; }
// Each video trigger's EventName: 1 once its video was shown.
constexpr IntPreference VideoShown(std::string_view eventName) { return {eventName, 0}; }

}  // namespace rb::keys
