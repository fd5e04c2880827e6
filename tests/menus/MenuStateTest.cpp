// The menu state machine: transitions, back transitions, notifications, and panels that open
// and close with their animation.
#include <gtest/gtest.h>

#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

// Exercises the menu state machine on three small states and then the panels and content files
// behind it. The handler's current state, last state and both events are static, so SetUp resets
// them and subscribes two recorders: "changing" collects the announced actions, "changed" the
// names of the states entered. An action may be announced without leading anywhere; only a move to
// a different state is recorded as a change. The states are members of the fixture, so pointers to
// them in transitions and in the handler are good for one test only.
struct MenuFixture : ::testing::Test {
  FrameDriver driver;
  MenueState a{"A"}, b{"B"}, c{"C"};
  std::vector<std::string> changed;
  std::vector<MenuActions> changing;
  // Gives both subscriptions an owner that lives as long as the fixture, which the lambdas need
  // because they capture it.
  struct Listener : Trackable {
  } listener;

  void SetUp() override {
    MenuStateHandler::ResetForNewProcess();
    MenuStateHandler::MenuChangedAction.Add(&listener, [this](MenueState* s) { changed.push_back(s ? s->Name() : "none"); });
    MenuStateHandler::MenuChangingAction.Add(&listener, [this](MenuActions action) { changing.push_back(action); });
  }

  // A panel with an animator (no clips needed) whose content is a child object.
  MenuController* Panel(const std::string& name, bool startsActive) {
    GameObject* go = GameObject::Create(name);
    // The content is a separate child, so hiding it leaves the panel itself active to run its
    // sequences. It must stay the first child, as the tests fetch it with GetChild(0).
    GameObject* content = GameObject::Create(name + " content", go->transform());
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    controller->parameters = {{"Open_Menu", ParameterType::Trigger, 0}, {"Close_Menu", ParameterType::Trigger, 0}};
    AnimatorState idle;
    idle.name = "Idle";
    idle.clip = std::make_shared<AnimationClip>();
    controller->states.push_back(idle);
    go->AddComponent<Animator>([&](Animator& an) { an.SetController(controller); });
    return go->AddComponent<MenuController>([&](MenuController& m) {
      m._holder = content;
      m._startsActive = startsActive;
    });
  }

  MenuStateHandler* Handler(MenueState* initial, MenuController* options = nullptr) {
    return GameObject::Create("Menus")->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
      // Set while the component is being added, because several tests send an action straight away
      // without running a frame.
      h._initialState = initial;
      h.OptionsMenu = options;
    });
  }
};

TEST_F(MenuFixture, AnActionWithoutTransitionIsAnnouncedButChangesNothing) {
  MenuStateHandler* h = Handler(&a);
  h->ChangeStateWithAction(MenuActions::CreditsOpened);
  EXPECT_EQ(changing, (std::vector<MenuActions>{MenuActions::CreditsOpened}));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(MenuStateHandler::CurrentState(), &a);
}

TEST_F(MenuFixture, OnlyTheFirstTransitionOfATriggerIsTaken) {
  a.AddTransition(MenuActions::OptionsOpened, &b);
  a.AddTransition(MenuActions::OptionsOpened, &c);
  MenuStateHandler* h = Handler(&a);
  h->ChangeStateWithAction(MenuActions::OptionsOpened);
  EXPECT_EQ(MenuStateHandler::CurrentState(), &b);
  EXPECT_EQ(changed, (std::vector<std::string>{"B"}));
}

TEST_F(MenuFixture, ABackTransitionReturnsWhereItCameFromAndKeepsThatStatesHistory) {
  a.AddTransition(MenuActions::OptionsOpened, &b);
  // A null target marks a back transition: it leads to the state's own LastState instead of a
  // fixed one.
  b.AddTransition(MenuActions::MenuClosed, nullptr);
  a.LastState = &c;  // from an earlier visit
  MenuStateHandler* h = Handler(&a);
  h->ChangeStateWithAction(MenuActions::OptionsOpened);
  h->ChangeStateWithAction(MenuActions::MenuClosed);
  EXPECT_EQ(MenuStateHandler::CurrentState(), &a);
  EXPECT_EQ(MenuStateHandler::LastState(), &b);
  // Going from a to b makes a the LastState of b, and the way back must not make b the LastState
  // of a. The earlier c survives, so a further step back from a would not bounce to b.
  EXPECT_EQ(a.LastState.get(), &c);
  EXPECT_EQ(changed, (std::vector<std::string>{"B", "A"}));
}

TEST_F(MenuFixture, ATransitionToItselfRaisesNothingAndRecordsItselfAsItsLastState) {
  a.AddTransition(MenuActions::GameStarted, &a);
  MenuStateHandler* h = Handler(&a);
  h->ChangeStateWithAction(MenuActions::GameStarted);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(a.LastState.get(), &a);
}

TEST_F(MenuFixture, ABackTransitionWithNoHistoryStays) {
  a.AddTransition(MenuActions::MenuClosed, nullptr);
  MenuStateHandler* h = Handler(&a);
  ScopedLogCapture capture;
  h->ChangeStateWithAction(MenuActions::MenuClosed);
  // The target is null and a has no LastState either, so there is nowhere to go and the machine
  // stays put.
  EXPECT_EQ(MenuStateHandler::CurrentState(), &a);
  EXPECT_TRUE(changed.empty());
}

TEST_F(MenuFixture, PanelsOpenAndCloseWithTheirSequence) {
  MenueState::Flags open;
  open.optionsMenu = true;
  b.SetFlags(open);
  a.AddTransition(MenuActions::OptionsOpened, &b);
  b.AddTransition(MenuActions::MenuClosed, &a);
  MenuController* options = Panel("Options", false);
  MenuStateHandler* h = Handler(&a, options);
  driver.Step();
  GameObject* content = options->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(content->ActiveSelf());

  h->ChangeStateWithAction(MenuActions::OptionsOpened);
  // IsOpen changes at once while the content follows later, so the two must not be taken for the
  // same thing.
  EXPECT_TRUE(options->IsOpen());
  EXPECT_FALSE(content->ActiveSelf()) << "shown 0.05 s after the trigger";
  driver.RunFor(0.1);
  EXPECT_TRUE(content->ActiveSelf());

  options->OpenMenu();  // already open: no new sequence
  // At 0.1 s the opening sequence is still running; a second one would make the count 2.
  EXPECT_EQ(options->RunningSequenceCount(), 1);

  // Lets the opening run out, so that the timings below belong to the close alone: still visible
  // at 0.9 s, hidden by 1.1 s.
  driver.RunFor(1.0);
  h->ChangeStateWithAction(MenuActions::MenuClosed);
  EXPECT_FALSE(options->IsOpen());
  driver.RunFor(0.9);
  EXPECT_TRUE(content->ActiveSelf()) << "hidden after the one-second close";
  driver.RunFor(0.2);
  EXPECT_FALSE(content->ActiveSelf());
}

TEST_F(MenuFixture, StatesLoadFromContentWithTheirTransitions) {
  // data/content/menus holds the game's states; they must link up and carry the named ones.
  std::vector<MenueState*> states = MenueState::LoadStates("Menus/States");
  auto find = [&](const std::string& name) -> MenueState* {
    for (MenueState* s : states)
      if (s->Name() == name) return s;
    return nullptr;
  };
  for (const char* name : {"MainMenuState", "OverworldState", "PuzzleSelectionState", "IngameState"})
    EXPECT_NE(find(name), nullptr) << name;
  MenueState* ingame = find("IngameState");
  ASSERT_NE(ingame, nullptr);
  EXPECT_TRUE(ingame->IngameMenu());
  MenueState* over = ingame->GetNextState(MenuActions::GameEnded);
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->GameOverMenu());
  // Compares pointers, not names: the transition has to lead to the very state that was loaded,
  // not to a copy.
  EXPECT_EQ(over->GetNextState(MenuActions::PuzzleSelected), ingame) << "a retry or new match goes back in";
}

TEST(MenuStateContent, MalformedStatesAreRefusedNamingTheEntry) {
  // Found by fuzzing: a panel list holding an object was read unchecked (a JSON type error that
  // named neither the file nor the entry).
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name":"A","open":["MainMenu",{"on":"MenuClosed"}]})", "\"open\" must be a list of panel names"},
      {R"({"name":"A","open":"MainMenu"})", "\"open\" must be a list of panel names"},
      {R"({"name":"A","transitions":{"on":"MenuClosed"}})", "\"transitions\" must be a list"},
      {R"({"name":"A","transitions":["MenuClosed"]})", "a transition needs \"on\""},
  };
  for (const auto& [entry, expected] : cases) {
    SCOPED_TRACE(entry);
    // The 3 is the entry number that the message must repeat, next to the file name.
    AssetSource source{"states.json", 3};
    try {
      MenueState::FromJson(nlohmann::json::parse(entry), source);
      // Reached only when FromJson throws nothing; an exception of another type would escape the
      // handler below and fail the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("states.json, entry 3"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace rb

namespace rb {
namespace {

// A panel opened again while its close still runs stays shown (and the other way round).
TEST_F(MenuFixture, AReopenedPanelIsNotHiddenByTheCloseBeforeIt) {
  MenuController* panel = Panel("Options", true);
  driver.Step();
  GameObject* content = panel->transform()->GetChild(0)->gameObject();
  panel->CloseMenu();
  driver.RunFor(0.3);
  panel->OpenMenu();
  // The first close would hide the content 1.0 s after it began, which is 0.7 s into this run.
  // Waiting 1.5 s goes well past that moment.
  driver.RunFor(1.5);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_TRUE(content->ActiveSelf()) << "open and shown";
  panel->CloseMenu();
  panel->OpenMenu();
  // Three calls without a frame in between: the open in the middle must not show the content again
  // after the last close, and the last call decides.
  panel->CloseMenu();
  driver.RunFor(1.5);
  EXPECT_FALSE(content->ActiveSelf()) << "closed last: hidden";
}

}  // namespace
}  // namespace rb
