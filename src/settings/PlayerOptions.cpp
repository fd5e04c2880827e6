/*
 * Keeps the player's choices in class-wide state, partly in memory only and partly backed by the
 * preference store. InitOptions loads volumes and mutes and has to run before they are read; names
 * and scene speed are fetched on first use, while difficulty, level, points and board settings are
 * read from the store on each call. Setters with an event raise it last, so a listener that reads
 * the option back sees the new value.
 */
#include "settings/PlayerOptions.h"

#include "platform/prefs/Preferences.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void PlayerOptions::InitOptions() {
  // The mutes are kept in the store too, so a muted game stays muted after a restart.
  musicMuted_ = Preferences::Get(keys::MusicMuted) != 0;
  soundFXMuted_ = Preferences::Get(keys::SoundFXMuted) != 0;
  // Going through the setter writes the loaded value back unchanged and raises the change event;
  // the mutes above are assigned directly and raise nothing.
  SetMusicVolume(Preferences::Get(keys::MusicVolume));
  SetSoundFXVolume(Preferences::Get(keys::SoundFXVolume));
  // Zero means the game has never started on this store. The mark is set once, so the starting
  // volumes below don't overwrite the player's own later.
  if (Preferences::Get(keys::FirstStart) != 0) return;
  Preferences::Set(keys::FirstStart, 1);
  SetMusicVolume(0.2f);
  SetSoundFXVolume(0.3f);
}

// Ref<T> is only copied here, which needs no complete T.
void PlayerOptions::SetChosenPuzzle(Ref<Puzzle> puzzle) { chosenPuzzle_ = std::move(puzzle); }
void PlayerOptions::SetChosenTeamP1(Ref<PieceCollection> team) { chosenTeamP1_ = std::move(team); }
void PlayerOptions::SetChosenTeamP2(Ref<PieceCollection> team) { chosenTeamP2_ = std::move(team); }
void PlayerOptions::SetChosenBiom(Ref<Biom> biom) { chosenBiom_ = std::move(biom); }

void PlayerOptions::SetChosenMap(Ref<Map> map) {
  chosenMap_ = std::move(map);
  ChosenMapChanged.Raise();
}

void PlayerOptions::SetChosenMusicTrack(std::shared_ptr<AudioClip> clip) { chosenMusicTrack_ = std::move(clip); }

// Looks in memory, then at the last stored name, then falls back to a built-in one, which is
// remembered but not saved. The reference points at the member itself, so copy it if it must
// outlast a change.
const std::string& PlayerOptions::NameP1() {
  if (nameP1_.empty()) nameP1_ = Preferences::Get(keys::LastNameP1);
  if (nameP1_.empty()) nameP1_ = "Edelgart";
  return nameP1_;
}

const std::string& PlayerOptions::NameP2() {
  if (nameP2_.empty()) nameP2_ = Preferences::Get(keys::LastNameP2);
  if (nameP2_.empty()) nameP2_ = "Giselbert";
  return nameP2_;
}

// Counts characters and not bytes: "für" has 4 bytes, but the second byte of ü has the form
// 10xxxxxx and is skipped, which leaves 3. An empty name counts 0.
bool PlayerOptions::NameFits(std::string_view name) {
  int characters = 0;
  for (unsigned char c : name)
    if ((c & 0xC0) != 0x80) ++characters;  // count the first byte of each UTF-8 sequence
  return characters <= kMaxNameLength;
}

void PlayerOptions::SetMusicVolume(float volume) {
  musicVolume_ = volume;
  Preferences::Set(keys::MusicVolume, volume);
  MusicVolumeChanged.Raise();
}

void PlayerOptions::SetSoundFXVolume(float volume) {
  soundFXVolume_ = volume;
  Preferences::Set(keys::SoundFXVolume, volume);
  SoundFXVolumeChanged.Raise();
}

// Leaves the volume untouched, so unmuting returns to the level from before.
void PlayerOptions::SetMusicMuted(bool muted) {
  musicMuted_ = muted;
  Preferences::Set(keys::MusicMuted, muted ? 1 : 0);
  MusicMutedChanged.Raise();
}

void PlayerOptions::SetSoundFXMuted(bool muted) {
  soundFXMuted_ = muted;
  Preferences::Set(keys::SoundFXMuted, muted ? 1 : 0);
  SoundFXMutedChanged.Raise();
}

GameModesOverworld PlayerOptions::ChosenGameModeOverworld() {
  return static_cast<GameModesOverworld>(Preferences::Get(keys::ChosenGameModeOverworld));
}

void PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld mode) {
  // The enum's number is what gets saved, so renumbering GameModesOverworld would change the
  // meaning of choices already stored.
  Preferences::Set(keys::ChosenGameModeOverworld, static_cast<int>(mode));
  GameModesOverworldChanged.Raise();
}

int PlayerOptions::Difficulty() { return Preferences::Get(keys::Difficulty); }

// Raises the event even when the level stays the same; KeptDifficulty compares first to avoid
// that.
void PlayerOptions::SetDifficulty(int difficulty) {
  Preferences::Set(keys::Difficulty, difficulty);
  DifficultyChanged.Raise();
}

int PlayerOptions::CollectedUnlockPoints() { return Preferences::Get(keys::CollectedUnlockPoints); }
void PlayerOptions::SetCollectedUnlockPoints(int points) { Preferences::Set(keys::CollectedUnlockPoints, points); }
int PlayerOptions::PlayerLevel() { return Preferences::Get(keys::PlayerLevel); }
void PlayerOptions::SetPlayerLevel(int level) { Preferences::Set(keys::PlayerLevel, level); }
std::string PlayerOptions::BoardOrientation() { return Preferences::Get(keys::BoardOrientation); }
void PlayerOptions::SetBoardOrientation(std::string_view orientation) {
  Preferences::Set(keys::BoardOrientation, orientation);
}
float PlayerOptions::BoardAlpha() { return Preferences::Get(keys::BoardAlpha); }
void PlayerOptions::SetBoardAlpha(float alpha) { Preferences::Set(keys::BoardAlpha, alpha); }

namespace {
// Only 1, 2 and 4 come out: 3 or 0 becomes 1. As 0 is never a result, sceneSpeed_ can use it to
// mean not loaded yet.
int ValidSceneSpeed(int speed) { return speed == 2 || speed == 4 ? speed : 1; }
}  // namespace

int PlayerOptions::SceneSpeed() {
  if (sceneSpeed_ == 0) sceneSpeed_ = ValidSceneSpeed(Preferences::Get(keys::SceneSpeed));
  return sceneSpeed_;
}

void PlayerOptions::SetSceneSpeed(int speed) {
  sceneSpeed_ = ValidSceneSpeed(speed);
  Preferences::Set(keys::SceneSpeed, sceneSpeed_);
  SceneSpeedChanged.Raise();
}

// Puts the memory back to how a fresh process finds it and leaves the store alone, so cleared
// names and scene speed are read from there again.
void PlayerOptions::ResetForNewProcess() {
  sceneSpeed_ = 0;
  chosenGameMode_ = GameModes::SinglePlayer;
  chosenPuzzle_.reset();
  chosenTeamP1_.reset();
  chosenTeamP2_.reset();
  chosenBiom_.reset();
  chosenMap_.reset();
  chosenMusicTrack_.reset();
  maxRounds_ = 0;
  playerWinsAfterRoundsEnd_ = false;
  nameP1_.clear();
  nameP2_.clear();
  // Only placeholders until InitOptions loads the stored volumes.
  musicVolume_ = 0.3f;
  soundFXVolume_ = 0.0f;
  musicMuted_ = false;
  soundFXMuted_ = false;
  playerID_.clear();
  // Lists every event raised in this file; a new one must be added, or its listeners survive the
  // reset.
  for (Event<>* e : {&GameModesOverworldChanged, &ChosenMapChanged, &MusicVolumeChanged, &MusicMutedChanged,
                     &SoundFXVolumeChanged, &SoundFXMutedChanged, &DifficultyChanged, &SceneSpeedChanged})
    e->Clear();
}

}  // namespace rb
