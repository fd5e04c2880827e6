// PlayerOptions: the player's current choices and settings, for the whole process.
//
// Two kinds of member:
// - memory: a static value that starts at its initial value when the process starts;
// - store: read from and written to the preference store on every access (no copy here).
// Several setters raise a change event (no payload) that menus and audio listen to.
// Main thread only.
//
//   PlayerOptions::InitOptions();                    // once, when the first scene is created
//   PlayerOptions::SetMusicVolume(0.8f);             // memory + store, raises MusicVolumeChanged
//   PlayerOptions::MusicVolumeChanged.Add(this, &MusicManager::ApplyVolume);
//
// Objects: the chosen puzzle, teams and biome are data assets and the chosen map a scene object;
// they are held as Ref<>, so a getter gives nullptr once its object is gone. The types are only
// declared here: a caller passes a T* (converted to Ref<T> where T is complete). The chosen
// music track is a shared audio clip.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "settings/GameModes.h"

namespace rb {

class Puzzle;
class PieceCollection;
class Biom;
class Map;
class AudioClip;

class PlayerOptions {
 public:
  PlayerOptions() = delete;

  // Restores the stored volumes and mutes; on the very first start sets music 0.2 and effects 0.3.
  // Every volume goes through its setter (stored, event raised).
  static void InitOptions();

  // --- memory ---
  static GameModes ChosenGameMode() { return chosenGameMode_; }
  static void SetChosenGameMode(GameModes mode) { chosenGameMode_ = mode; }

  static Puzzle* ChosenPuzzle() { return chosenPuzzle_.get(); }
  static void SetChosenPuzzle(Ref<Puzzle> puzzle);

  static PieceCollection* ChosenTeamP1() { return chosenTeamP1_.get(); }
  static void SetChosenTeamP1(Ref<PieceCollection> team);
  static PieceCollection* ChosenTeamP2() { return chosenTeamP2_.get(); }
  static void SetChosenTeamP2(Ref<PieceCollection> team);

  static Biom* ChosenBiom() { return chosenBiom_.get(); }
  static void SetChosenBiom(Ref<Biom> biom);

  static Map* ChosenMap() { return chosenMap_.get(); }
  // Raises ChosenMapChanged after storing.
  static void SetChosenMap(Ref<Map> map);

  static const std::shared_ptr<AudioClip>& ChosenMusicTrack() { return chosenMusicTrack_; }
  static void SetChosenMusicTrack(std::shared_ptr<AudioClip> clip);

  // The round limit of the next match (0: none) and whether the human wins when it runs out.
  static int MaxRounds() { return maxRounds_; }
  static void SetMaxRounds(int rounds) { maxRounds_ = rounds; }
  static bool PlayerWinsAfterRoundsEnd() { return playerWinsAfterRoundsEnd_; }
  static void SetPlayerWinsAfterRoundsEnd(bool wins) { playerWinsAfterRoundsEnd_ = wins; }

  // The in-memory name; when empty, loaded from the stored "LastName_P1" ("LastName_P2"), and
  // when that is empty too, "Edelgart" ("Giselbert"). Setters change only the memory.
  static const std::string& NameP1();
  static void SetNameP1(std::string name) { nameP1_ = std::move(name); }
  static const std::string& NameP2();
  static void SetNameP2(std::string name) { nameP2_ = std::move(name); }
  // A player's name has at most this many characters (not bytes).
  static constexpr int kMaxNameLength = 24;
  static bool NameFits(std::string_view name);

  // Memory and store: the getter gives the memory value (0.3 / 0.0 until InitOptions runs);
  // the setter keeps it, writes it and raises the event.
  static float MusicVolume() { return musicVolume_; }
  static void SetMusicVolume(float volume);
  static float SoundFXVolume() { return soundFXVolume_; }
  static void SetSoundFXVolume(float volume);

  // Memory, kept in the store as well ("MusicMuted", "SoundFXMuted"); InitOptions restores them.
  static bool MusicMuted() { return musicMuted_; }
  static void SetMusicMuted(bool muted);
  static bool SoundFXMuted() { return soundFXMuted_; }
  static void SetSoundFXMuted(bool muted);

  // A process-wide string that the game itself does not use.
  static const std::string& PlayerID() { return playerID_; }
  static void SetPlayerID(std::string id) { playerID_ = std::move(id); }

  // --- store ---
  // Raises GameModesOverworldChanged after writing.
  static GameModesOverworld ChosenGameModeOverworld();
  static void SetChosenGameModeOverworld(GameModesOverworld mode);
  // Written and announced even when the value does not change.
  static int Difficulty();
  static void SetDifficulty(int difficulty);
  static int CollectedUnlockPoints();
  static void SetCollectedUnlockPoints(int points);
  static int PlayerLevel();
  static void SetPlayerLevel(int level);
  static std::string BoardOrientation();
  static void SetBoardOrientation(std::string_view orientation);
  static float BoardAlpha();
  static void SetBoardAlpha(float alpha);

  // Memory and store: how fast move scenes play, 1, 2 or 4 (anything else is taken as 1). Read
  // from the store on first use; the setter stores it and raises SceneSpeedChanged.
  static int SceneSpeed();
  static void SetSceneSpeed(int speed);
  // The speed buttons' step: 1 → 2 → 4 → 1, stored like SetSceneSpeed.
  static void CycleSceneSpeed() { SetSceneSpeed(SceneSpeed() * 2 > 4 ? 1 : SceneSpeed() * 2); }
  // What a wait of the game's own turns (the engine's pause and taps) is multiplied by: 1, ½ or ¼.
  static double TurnWaitScale() { return 1.0 / SceneSpeed(); }

  // --- change events ---
  static inline Event<> GameModesOverworldChanged;
  static inline Event<> ChosenMapChanged;
  static inline Event<> MusicVolumeChanged;
  static inline Event<> MusicMutedChanged;
  static inline Event<> SoundFXVolumeChanged;
  static inline Event<> SoundFXMutedChanged;
  static inline Event<> DifficultyChanged;
  static inline Event<> SceneSpeedChanged;

  // Back to the state of a new process: memory values to their initial values, no subscribers.
  // The store is not touched. For tests.
  static void ResetForNewProcess();

 private:
  static inline GameModes chosenGameMode_ = GameModes::SinglePlayer;
  static inline Ref<Puzzle> chosenPuzzle_;
  static inline Ref<PieceCollection> chosenTeamP1_;
  static inline Ref<PieceCollection> chosenTeamP2_;
  static inline Ref<Biom> chosenBiom_;
  static inline Ref<Map> chosenMap_;
  static inline std::shared_ptr<AudioClip> chosenMusicTrack_;
  static inline int maxRounds_ = 0;
  static inline bool playerWinsAfterRoundsEnd_ = false;
  static inline std::string nameP1_;
  static inline std::string nameP2_;
  static inline float musicVolume_ = 0.3f;
  static inline float soundFXVolume_ = 0.0f;
  static inline bool musicMuted_ = false;
  static inline bool soundFXMuted_ = false;
  static inline std::string playerID_;
  static inline int sceneSpeed_ = 0;  // 0: not read yet
};

}  // namespace rb
