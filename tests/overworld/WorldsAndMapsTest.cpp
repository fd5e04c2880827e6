// Worlds and maps: unlocking by solved puzzles and the moments it is checked, focusing and
// leaving a map, switching worlds, the tutorial world, the stored last world, the volumes at a
// world's start, the change-world dialog and the decorations that react to map focus.
#include "audio/MusicManager.h"
#include "overworld/ChangeWorldDialogScript.h"
#include "overworld/MapFocusReactions.h"
#include "overworld/WorldSelectorScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "overworld/OverworldFixture.h"

namespace rb::testing {
namespace {

using WorldsAndMaps = OverworldFixture;

TEST_F(WorldsAndMaps, AWorldWithoutPuzzleSelectionsCountsNothingAndOpensOnlyItsFreeMaps) {
  // The number in front of each puzzle list is how many solved puzzles the map needs. With no
  // puzzles the count stays at 0, so the map needing 0 opens and those needing 1 and 3 stay
  // locked.
  WorldParts w = MakeWorld("Empty", 0, {{0, {}}, {1, {}}, {3, {}}});
  EXPECT_EQ(OverworldManager::GetSolvedPuzzlesCount(), 0);
  EXPECT_TRUE(w.maps[0].map->IsUnlocked);
  EXPECT_TRUE(w.maps[0].flag->gameObject()->ActiveSelf());
  EXPECT_FALSE(w.maps[0].lock->ActiveSelf());
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(w.maps[i].map->IsUnlocked);
    EXPECT_FALSE(w.maps[i].flag->gameObject()->ActiveSelf()) << "a locked map shows no flag";
    EXPECT_TRUE(w.maps[i].lock->ActiveSelf());
    EXPECT_TRUE(w.maps[i].cover->ActiveSelf());
  }
}

// Solving does not open a map at once; each of these moments does.
struct UnlockMoment {
  const char* name;
  // A plain function pointer, so the lambdas in the table may not capture anything; they reach the
  // fixture and the world through the two arguments.
  void (*act)(WorldsAndMaps&, OverworldFixture::WorldParts&);
};

class MapsUnlock : public WorldsAndMaps, public ::testing::WithParamInterface<UnlockMoment> {};

// Runs the same solve for each entry of the table: the second map has to be locked right before
// the moment and open right after it.
TEST_P(MapsUnlock, OnlyAtTheMomentsThatRecount) {
  Puzzle* a = Record("01_01_01");
  Puzzle* b = Record("01_01_02");
  Menus();
  // The second map needs one solved puzzle, so solving `a` alone is enough and `b` stays unsolved.
  WorldParts w = MakeWorld("Green", 0, {{0, {a, b}}, {1, {}}});
  driver.Step();
  w.maps[0].flag->SelectLevel();
  // The puzzle is solved through a lost match of the computer while its map is focused. The solve
  // registers on the puzzle at once, but the lock of the other map is not looked at yet.
  ComputerLoses(a);
  EXPECT_TRUE(a->IsSolved());
  EXPECT_FALSE(w.maps[1].map->IsUnlocked) << "not while the map is still focused";
  GetParam().act(*this, w);
  EXPECT_TRUE(w.maps[1].map->IsUnlocked);
  EXPECT_TRUE(w.maps[1].flag->gameObject()->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MapsUnlock,
    ::testing::Values(UnlockMoment{"LeavingTheLevel", [](WorldsAndMaps&, auto&) { LevelSelector::DeselectLevel(); }},
                      UnlockMoment{"ShowingTheWorldAgain",
                                   [](WorldsAndMaps&, auto& w) {
                                     // Hiding and showing again makes the world become active a
                                     // second time, with no level being left and no mode changed,
                                     // so the recount can be put down to the showing.
                                     w.world->gameObject()->SetActive(false);
                                     w.world->gameObject()->SetActive(true);
                                   }},
                      UnlockMoment{"ChangingTheMode",
                                   [](WorldsAndMaps&, auto&) {
                                     // The world is not handed to this call, so it has to learn of
                                     // the new mode by itself and recount.
                                     PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::SinglePlayer);
                                   }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WorldsAndMaps, FocusingAMapMovesTheBoardThereAndZoomsAfterTheMenuChangedLeavingZoomsBack) {
  Menus();
  GameManager* gm = MatchController();
  // Two maps are needed to show that focusing one raises its own camera and leaves the other at
  // the overview priority.
  WorldParts w = MakeWorld("Green", 0, {{0, {Record("a")}}, {0, {Record("b")}}});
  driver.Step();
  std::vector<std::string> order;
  struct Listener : Trackable {} listener;
  // Both listeners join after the first frame, so `order` holds what the selection causes and
  // nothing from the setup.
  MenuStateHandler::MenuChangedAction.Add(&listener, [&](MenueState* s) { order.push_back("menu " + s->Name()); });
  LevelSelector::LevelSelected.Add(&listener, [&](Vec3) { order.push_back("selected"); });

  MapParts& second = w.maps[1];
  second.flag->SelectLevel();
  // The menu state has already changed when LevelSelected goes out, so its listeners can rely on
  // being in "LevelState".
  EXPECT_EQ(order, (std::vector<std::string>{"menu LevelState", "selected"}));
  EXPECT_EQ(PlayerOptions::ChosenMap(), second.map);
  // The object with the match controller is moved to the flag, which puts the board at the map.
  // The flag's position can still be read although the flag itself is hidden by now.
  EXPECT_EQ(gm->transform()->Position(), second.flag->transform()->Position());
  EXPECT_EQ(second.cam->Priority(), Map::kFocusedPriority);
  EXPECT_EQ(w.maps[0].cam->Priority(), Map::kOverviewPriority);
  EXPECT_FALSE(second.flag->gameObject()->ActiveSelf()) << "the selected flag hides";
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), second.flag);

  // Leaving has to undo each part of the selection: the camera priority, the chosen map, the
  // hidden flag and the active selector. A part left behind would still point at a map nobody is
  // looking at.
  LevelSelector::DeselectLevel();
  EXPECT_EQ(second.cam->Priority(), Map::kOverviewPriority);
  EXPECT_EQ(PlayerOptions::ChosenMap(), nullptr);
  EXPECT_TRUE(second.flag->gameObject()->ActiveSelf());
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), nullptr);
}

// These checks belong to OnPointerClick. The click accepted in the middle shows that the flag
// works, so the two refusals come from the mode and from the menu state.
TEST_F(WorldsAndMaps, FlagClicksCountOnlyInTheOverworldStateAndOutsideTheTutorial) {
  Menus();
  WorldParts w = MakeWorld("Green", 0, {{0, {Record("a")}}});
  driver.Step();
  LevelSelector* flag = w.maps[0].flag;
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Tutorial);
  flag->OnPointerClick();
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), nullptr) << "ignored in the tutorial mode";
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
  flag->OnPointerClick();
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), flag);
  LevelSelector::DeselectLevel();
  // The menu is moved on by itself, without selecting the flag. That leaves the menu state as the
  // one thing that can turn the next click down.
  menus->ChangeStateWithAction(MenuActions::LevelSelected);  // now in "LevelState"
  flag->OnPointerClick();
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), nullptr) << "ignored outside \"OverworldState\"";
}

class WorldCollection : public WorldsAndMaps {
 protected:
  // Three worlds and a tutorial under one collection, shown in the given mode.
  OverworldCollectionscript* Build(GameModesOverworld mode) {
    // The mode is set before the collection exists, because the collection picks its first world
    // according to the mode while it is being added.
    PlayerOptions::SetChosenGameModeOverworld(mode);
    for (const char* name : {"One", "Two", "Three"}) worlds.push_back(MakeWorld(name, 0, {{0, {}}}).world);
    tutorial = MakeWorld("Training", 0, {{0, {}}}).world;
    auto* c = GameObject::Create("Worlds")->AddComponent<OverworldCollectionscript>([&](OverworldCollectionscript& s) {
      for (OverworldManager* o : worlds) s._allOverworlds.push_back(o);
      s._tutorial = tutorial;
    });
    // The listener joins after the collection has made its first choice, so `announced` begins
    // with the first switch a test asks for.
    OverworldCollectionscript::OverworldChanged.Add(&listener, [this](std::string n) { announced.push_back(n); });
    return c;
  }
  // Names the visible worlds in list order with the tutorial last. Comparing the whole list also
  // catches a world that was left showing next to the right one.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (OverworldManager* o : worlds)
      if (o->gameObject()->ActiveSelf()) out.push_back(o->OverworldName);
    if (tutorial->gameObject()->ActiveSelf()) out.push_back(tutorial->OverworldName);
    return out;
  }
  std::vector<OverworldManager*> worlds;
  OverworldManager* tutorial = nullptr;
  struct Listener : Trackable {} listener;
  std::vector<std::string> announced;
};

TEST_F(WorldCollection, NextFromTheLastWrapsToTheFirstAndPreviousFromTheFirstToTheLast) {
  OverworldCollectionscript* c = Build(GameModesOverworld::Puzzle);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"One"}));
  // From position 0 one step back wraps to 2, "Three", and the next step forward wraps to 0,
  // "One". The three steps after that go through "Two" and "Three" and end at "One" again.
  c->GoToPreviouisOverworld();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Three"}));
  EXPECT_EQ(OverworldManager::Instance(), worlds[2]) << "showing a world makes it the Instance";
  c->GoToNextOverworld();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"One"}));
  c->GoToNextOverworld();
  c->GoToNextOverworld();
  c->GoToNextOverworld();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"One"}));
  EXPECT_EQ(announced, (std::vector<std::string>{"Three", "One", "Two", "Three", "One"}));
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworldName, "One");
}

TEST_F(WorldCollection, TheTutorialModeShowsOnlyTheTutorialAndAnotherModeRestoresTheStoredWorld) {
  OverworldCollectionscript* c = Build(GameModesOverworld::Tutorial);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Training"}));
  EXPECT_EQ(OverworldCollectionscript::SelectedOverworld(), tutorial);
  // Written after Build, so the position has to be read again when the mode changes. A value
  // remembered from the start would show "One" instead of "Two".
  Preferences::Set(keys::SelectedOverworld, 1);
  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::SinglePlayer);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Two"}));
  EXPECT_EQ(c->SelectedPosition(), 1);
}

TEST_F(WorldCollection, AWorldSwitchStoresThePositionAndReleasesTheFocusedMap) {
  Menus();
  OverworldCollectionscript* c = Build(GameModesOverworld::Puzzle);
  driver.Step();
  // The flag is taken from the world's own level collection, since Build keeps the worlds but not
  // their other parts.
  LevelSelector* flag = worlds[0]->_levelCollection[0]->LevelSelector->GetComponent<LevelSelector>();
  flag->SelectLevel();
  // The switch goes from position 0 to 1 while a map is focused. Without the release, the active
  // selector would belong to a world that is now hidden.
  c->GoToNextOverworld();
  EXPECT_EQ(LevelSelector::ActiveLevelSelected(), nullptr);
  EXPECT_EQ(Preferences::Get(keys::SelectedOverworld), 1) << "the next visit opens the world looked at last";
}

TEST_F(WorldCollection, AStoredPositionBeyondTheWorldsShowsTheFirstWorld) {
  // Has to be stored before Build, which is when the collection reads it. With three worlds the
  // valid positions are 0 to 2, so 7 falls back to 0 and leaves one warning.
  Preferences::Set(keys::SelectedOverworld, 7);
  ScopedLogCapture log;
  Build(GameModesOverworld::Puzzle);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"One"}));
  EXPECT_EQ(log.Count("stored world position 7", LogLevel::Warning), 1);
}

TEST_F(WorldCollection, EachWorldShownPlaysItsBiomesMusicAndAWorldWithoutOneLeavesTheMusic) {
  // The samples are all zero because the sound does not matter: the test compares which clip the
  // source holds.
  auto clip = [](const char* name) { return AudioClip::Create(name, 1, 8000, std::vector<std::int16_t>(8000, 0)); };
  Biom grass("Grassland"), snow("Snow"), silent("Silent");
  grass.BackgroundMusic = clip("knolls");
  snow.BackgroundMusic = clip("northern_mountains");
  GameObject* player = GameObject::Create("Music");
  auto* source = player->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
  player->AddComponent<MusicManager>();
  PlayerOptions::SetMusicVolume(1.0f);
  OverworldCollectionscript* c = Build(GameModesOverworld::Puzzle);
  // The biomes are set after Build has already shown the first world, so "One" gets its music only
  // when the third step comes back to it.
  worlds[0]->_biom = &grass;
  worlds[1]->_biom = &snow;
  worlds[2]->_biom = &silent;
  // Starting at "One", the steps lead to "Two", "Three" and back to "One". The middle step expects
  // the clip of the world before it, as the biome of "Three" has none.
  const std::pair<void (OverworldCollectionscript::*)(), std::shared_ptr<AudioClip>> steps[] = {
      {&OverworldCollectionscript::GoToNextOverworld, snow.BackgroundMusic},
      {&OverworldCollectionscript::GoToNextOverworld, snow.BackgroundMusic},  // no music of its own
      {&OverworldCollectionscript::GoToNextOverworld, grass.BackgroundMusic}};
  for (const auto& [step, heard] : steps) {
    (c->*step)();
    driver.RunFor(12.0);  // out from full in 5 s, in to full in 10 s at most
    EXPECT_EQ(source->Clip(), heard);
    // The chosen biome follows the world even where the music does not: on "Three" it is the
    // silent biome while the snow music stays.
    EXPECT_EQ(PlayerOptions::ChosenBiom(), OverworldManager::Instance()->_biom.get());
  }
}

// --- a world's first frame: the stored scene, the volumes ---

class WorldStart : public WorldsAndMaps {};

TEST_F(WorldStart, StoresItsSceneAsTheLastPlayedWorldAndAnnouncesItself) {
  int initiated = 0;
  struct Listener : Trackable {} listener;
  OverworldManager::OverworldInitiated.Add(&listener, [&] { ++initiated; });
  // The world is built by the scene's own setup function, so it starts inside a scene with a known
  // name. The stored value is that scene name, "Frontier", and not the world's name, "Frontier
  // world".
  driver.runtime().RegisterScene("Frontier", [this] { MakeWorld("Frontier world", 0, {{0, {}}}); });
  driver.runtime().LoadSceneNow("Frontier");
  driver.Step();
  EXPECT_EQ(Preferences::Get(keys::LastPlayedWorld), "Frontier");
  EXPECT_EQ(initiated, 1);
}

// `name` becomes the suffix of the test name. `chosenBefore` tells whether the player's volumes
// are stored before the world starts.
struct VolumeCase {
  const char* name;
  bool chosenBefore;
  float expectedMusic, expectedEffects;
};

class WorldStartVolumes : public WorldsAndMaps, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(WorldStartVolumes, KeepTheVolumesThePlayerChoseAndStartAFreshStoreAtFull) {
  // The volumes are set before the world exists, so a start that wrote its defaults regardless
  // would replace 0.25 and 0.4 with 1.
  if (GetParam().chosenBefore) {
    PlayerOptions::SetMusicVolume(0.25f);
    PlayerOptions::SetSoundFXVolume(0.4f);
  }
  MakeWorld("Green", 0, {{0, {}}});
  driver.Step();
  EXPECT_FLOAT_EQ(PlayerOptions::MusicVolume(), GetParam().expectedMusic);
  EXPECT_FLOAT_EQ(PlayerOptions::SoundFXVolume(), GetParam().expectedEffects);
  // Looks at the store as well as the option: on a fresh store the starting volume of 1 has to be
  // written there too.
  EXPECT_FLOAT_EQ(Preferences::Get(keys::MusicVolume), GetParam().expectedMusic);
}

INSTANTIATE_TEST_SUITE_P(Stores, WorldStartVolumes,
                         ::testing::Values(VolumeCase{"ChosenInTheOptions", true, 0.25f, 0.4f},
                                           VolumeCase{"FreshStore", false, 1.0f, 1.0f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(WorldStart, AnUnknownLastPlayedWorldFallsBackToTheDefaultSceneWithOneLogLine) {
  // Registering the scene is what makes the name known. "RemovedWorld" is not registered, so it
  // counts as unknown although a value is stored.
  driver.runtime().RegisterScene("Overworld", [] {});
  ScopedLogCapture log;
  Preferences::Set(keys::LastPlayedWorld, "Overworld");
  EXPECT_EQ(WorldSelectorScript::SceneToLoad(), "Overworld");
  Preferences::Set(keys::LastPlayedWorld, "RemovedWorld");
  EXPECT_EQ(WorldSelectorScript::SceneToLoad(), "ChooseDirectionScene");
  EXPECT_EQ(log.Count("RemovedWorld", LogLevel::Warning), 1);
  // With the key gone there is no stored name to reject, so the default scene is returned without
  // another warning.
  Preferences::DeleteKey(keys::LastPlayedWorld.key);
  EXPECT_EQ(WorldSelectorScript::SceneToLoad(), "ChooseDirectionScene");
  EXPECT_EQ(log.Count("", LogLevel::Warning), 1) << "a fresh store is no fault";
}

// --- the change-world dialog ---

TEST_F(WorldsAndMaps, AThreePageDialogOffersNextTwiceThenDeclineAndTravelAndStartsOverWhenOpenedAgain) {
  GameObject* canvas = GameObject::Create("Dialog");
  auto* text = GameObject::Create("Text", canvas->transform())->AddComponent<Text>();
  auto* next = GameObject::Create("Next", canvas->transform())->AddComponent<Button>();
  auto* decline = GameObject::Create("Decline", canvas->transform())->AddComponent<Button>();
  auto* travel = GameObject::Create("Travel", canvas->transform())->AddComponent<Button>();
  Puzzle* gate = Record("01_05_09");
  GameObject* marker = GameObject::Create("Marker");
  // The dialog gets its widgets, pages and puzzle in the setup callback. The travel button is not
  // clicked in this test, so "Frontier" needs no registered scene.
  auto* dialog = GameObject::Create("Dialog owner")->AddComponent<ChangeWorldDialogScript>([&](ChangeWorldDialogScript& d) {
    d.DialopgCanvas = canvas;
    d.DialogAvaiableObject = marker;
    d.TextBox = text;
    d.NextButton = next;
    d.DeclineButton = decline;
    d.MoveToWorldButton = travel;
    d.Dialogs = {"one", "two", "three"};
    d.WorldToGo = "Frontier";
    d.PuzzleToSolve = gate;
  });
  driver.Step();
  EXPECT_FALSE(canvas->ActiveSelf());
  EXPECT_FALSE(marker->ActiveSelf()) << "not available before its puzzle is solved";
  // The puzzle is marked solved before the event is raised, so a listener that asks the puzzle
  // itself finds it solved. The event is what tells the dialog to look again.
  Solve(gate);
  PuzzleSelectionManager::APuzzleWasSolved.Raise(gate);
  EXPECT_TRUE(marker->ActiveSelf());

  // Writes the visible buttons as letters, N for next, D for decline and T for travel, so one
  // string shows which buttons are on and, by their absence, which are off.
  auto buttons = [&] {
    return std::string(next->gameObject()->ActiveSelf() ? "N" : "") + (decline->gameObject()->ActiveSelf() ? "D" : "") +
           (travel->gameObject()->ActiveSelf() ? "T" : "");
  };
  std::vector<std::string> pages;
  dialog->PlayNextDialog();
  EXPECT_TRUE(canvas->ActiveSelf());
  pages.push_back(text->text + ":" + buttons());
  // Two clicks are enough for three pages, as opening already shows the first. On the last page
  // Next gives way to Decline and Travel, so there is no button that leads past the end.
  next->Click();
  pages.push_back(text->text + ":" + buttons());
  next->Click();
  pages.push_back(text->text + ":" + buttons());
  EXPECT_EQ(pages, (std::vector<std::string>{"one:N", "two:N", "three:DT"}));
  decline->Click();
  EXPECT_FALSE(canvas->ActiveSelf());
  // The dialog was declined on its third page, so this fails if the page position is carried over
  // from the last visit.
  dialog->PlayNextDialog();
  EXPECT_EQ(text->text, "one") << "opened again, it starts at its first page";
}

// --- decorations that react to map focus ---

TEST_F(WorldsAndMaps, WithNoMapChosenTheHandlerTakesTheFocusAsItsOwnTheAnimatorDoesNot) {
  WorldParts w = MakeWorld("Green", 0, {{0, {}}});
  // Neither decoration is told its map directly; being placed below the map's transform is the tie
  // between them.
  GameObject* handlerObject = GameObject::Create("Sign", w.maps[0].map->transform());
  auto* handler = handlerObject->AddComponent<OverworldActivationHandler>();
  GameObject* animatorObject = GameObject::Create("Banner", w.maps[0].map->transform());
  auto* animator = animatorObject->AddComponent<OverworldActivationAnimator>();
  driver.Step();
  ASSERT_EQ(PlayerOptions::ChosenMap(), nullptr);
  // The two components answer differently when no map is chosen: the handler treats the missing
  // map as its own, the animator as a foreign one. Sharing one check between them would change one
  // of the two.
  EXPECT_TRUE(handler->IsSameMap());
  EXPECT_FALSE(animator->IsSameMap());
  // The event is raised directly instead of through SelectLevel, so it arrives while the chosen
  // map is still null.
  LevelSelector::LevelSelected.Raise({});
  EXPECT_FALSE(handlerObject->ActiveSelf()) << "the handler hides as for its own map";
  // The handler's object is inactive at this point, so its subscription has to outlast being
  // hidden; otherwise nothing would bring the sign back.
  LevelSelector::LevelDeSelected.Raise();
  EXPECT_TRUE(handlerObject->ActiveSelf());
}

TEST_F(WorldsAndMaps, DecorationsOfOtherMapsKeepTheirLookWhenAMapIsFocused) {
  Menus();
  WorldParts w = MakeWorld("Green", 0, {{0, {Record("a")}}, {0, {Record("b")}}});
  GameObject* own = GameObject::Create("Own sign", w.maps[0].map->transform());
  own->AddComponent<OverworldActivationHandler>();
  GameObject* other = GameObject::Create("Other sign", w.maps[1].map->transform());
  other->AddComponent<OverworldActivationHandler>();
  driver.Step();
  // A real selection sets the chosen map, so each handler has a map to compare with. The sign
  // under the first map hides and the one under the second stays, although both hear the same
  // event.
  w.maps[0].flag->SelectLevel();
  EXPECT_FALSE(own->ActiveSelf());
  EXPECT_TRUE(other->ActiveSelf());
}

}  // namespace
}  // namespace rb::testing
