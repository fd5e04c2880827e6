// The leave-game dialog: Escape opens it through the menu states and never quits on its own;
// Cancel goes back to where the menus were, Confirm quits.
#include <gtest/gtest.h>

#include "menus/CloseGameMenu.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

// Builds a small menu scene with four panels, the state handler and the dialog, and drives it
// through Escape and the buttons. The current menu state and the quit request are static, so they
// outlive a test and are reset around each one.
struct LeaveDialog : ::testing::Test {
  FrameDriver driver;
  std::vector<MenueState*> states;

  void SetUp() override {
    // Without this the handler could begin in the state where the previous test stopped.
    MenuStateHandler::ResetForNewProcess();
    Application::CancelQuit();
    states = MenueState::LoadStates("Menus/States");
  }
  // The confirming test leaves a quit request behind, which must not reach tests that run later in
  // the same process.
  void TearDown() override { Application::CancelQuit(); }

  MenueState* State(const std::string& name) {
    for (MenueState* s : states)
      if (s->Name() == name) return s;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the caller gets null.
    ADD_FAILURE() << "no state " << name;
    return nullptr;
  }

  // Makes a panel with just enough animator to be opened and closed: two triggers and an idle
  // state with an empty clip. The tests read IsOpen and do not depend on what an animation shows.
  static MenuController* Panel(const std::string& name, bool startsActive = false) {
    GameObject* go = GameObject::Create(name);
    GameObject* content = GameObject::Create(name + " content", go->transform());
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    controller->parameters = {{"Open_Menu", ParameterType::Trigger, 0}, {"Close_Menu", ParameterType::Trigger, 0}};
    AnimatorState idle;
    idle.name = "Idle";
    idle.clip = std::make_shared<AnimationClip>();
    controller->states.push_back(idle);
    // Added before the menu controller, so the animator is already on the object when that
    // component is set up.
    go->AddComponent<Animator>([&](Animator& an) { an.SetController(controller); });
    return go->AddComponent<MenuController>([&](MenuController& m) {
      m._holder = content;
      m._startsActive = startsActive;
    });
  }

  MenuController *ingame = nullptr, *promotion = nullptr, *over = nullptr, *leave = nullptr;
  MenuStateHandler* handler = nullptr;
  CloseGameMenu* dialog = nullptr;

  // The order follows the references: panels first, then the handler that points to them, then the
  // dialog that points to the handler. The dialog sits on the leave panel's own object.
  void Build(const std::string& initial) {
    ingame = Panel("In-game");
    promotion = Panel("Promotion");
    over = Panel("Game over");
    leave = Panel("Leave");
    handler = GameObject::Create("Menus")->AddComponent<MenuStateHandler>([&](MenuStateHandler& h) {
      h._initialState = State(initial);
      h.InGameMenu = ingame;
      h.TradePieceMenu = promotion;
      h.GameOverMenu = over;
      h.LeaveGameMenu = leave;
    });
    dialog = leave->gameObject()->AddComponent<CloseGameMenu>([&](CloseGameMenu& d) { d._menuStateHandler = handler; });
    // One frame lets the components start; before it, the initial state and its panels are not
    // ready to be read.
    driver.Step();
  }
};

// Escape from every state a match can be in opens the dialog and closes what was open; Cancel
// (or a second Escape) brings that state back with its panels.
struct FromState : LeaveDialog, ::testing::WithParamInterface<std::string> {};

TEST_P(FromState, EscapeOpensTheDialogAndCancelRestoresTheState) {
  Build(GetParam());
  MenueState* before = MenuStateHandler::CurrentState();
  // Recorded after the start because the initial state decides which panels are open. Comparing
  // with these values lets one test body serve all the states.
  bool promoOpen = promotion->IsOpen(), overOpen = over->IsOpen();

  // A true result means that a dialog took the key.
  ASSERT_TRUE(CloseGameMenu::DispatchEscape());
  EXPECT_EQ(MenuStateHandler::CurrentState()->Name(), "LeaveGameState");
  EXPECT_TRUE(leave->IsOpen());
  EXPECT_FALSE(promotion->IsOpen());
  EXPECT_FALSE(Application::QuitRequested()) << "Escape never quits by itself";

  driver.RunFor(1.2);
  CloseGameMenu::DispatchEscape();  // Escape again is Cancel
  // Compares the state object itself, so a similar state with the same panels would not pass.
  EXPECT_EQ(MenuStateHandler::CurrentState(), before);
  EXPECT_FALSE(leave->IsOpen());
  EXPECT_EQ(promotion->IsOpen(), promoOpen) << "a promotion choice comes back, still waiting";
  EXPECT_EQ(over->IsOpen(), overOpen);
  EXPECT_FALSE(Application::QuitRequested());

  // The dialog is closed at this point, so this Escape opens it again and the Cancel button gets
  // its own check.
  CloseGameMenu::DispatchEscape();
  dialog->OnCancelPressed();
  EXPECT_EQ(MenuStateHandler::CurrentState(), before);
}

INSTANTIATE_TEST_SUITE_P(MatchStates, FromState,
                         ::testing::Values("IngameState", "TradePieceState", "GameOverState", "MainMenuState"));

TEST_F(LeaveDialog, ConfirmQuitsTheGame) {
  Build("IngameState");
  dialog->HandleEscape();
  EXPECT_FALSE(Application::QuitRequested());
  // Confirm only raises a request, which is why the test can read it afterwards and carry on.
  dialog->OnConfirmPressed();
  EXPECT_TRUE(Application::QuitRequested());
}

// This state has no transitions, so the handler cannot reach the dialog by following one. The
// panel must open all the same, and Cancel must return to a state that the loaded set does not
// contain.
TEST_F(LeaveDialog, AStateWithoutAWayToTheDialogStillOpensIt) {
  MenueState lonely{"Lonely"};
  MenuController* panel = Panel("Leave");
  // Wired by hand because Build looks up loaded states by name. The other three menus stay unset,
  // so opening and closing the dialog has to work without them.
  auto* h = GameObject::Create("Menus")->AddComponent<MenuStateHandler>([&](MenuStateHandler& m) {
    m._initialState = &lonely;
    m.LeaveGameMenu = panel;
  });
  auto* d = panel->gameObject()->AddComponent<CloseGameMenu>([&](CloseGameMenu& c) { c._menuStateHandler = h; });
  driver.Step();
  d->HandleEscape();
  EXPECT_TRUE(panel->IsOpen());
  d->OnCancelPressed();
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(MenuStateHandler::CurrentState(), &lonely);
}

// Build is not called, so no dialog exists. The false result tells the caller that Escape is still
// free for another use.
TEST_F(LeaveDialog, WithoutADialogEscapeIsNotTaken) {
  EXPECT_FALSE(CloseGameMenu::DispatchEscape());
}

}  // namespace
}  // namespace rb
