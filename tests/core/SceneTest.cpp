/*
 * Checks how scenes are opened, replaced and refused. A scene is a name registered with a builder
 * that creates its objects. LoadSceneNow switches before it returns, while SceneManager::LoadScene
 * leaves the switch to the end of the next stepped frame, so the tests call Step after it. The
 * fixture registers "First", which has an ordinary object and a surviving one, and "Second"; the
 * journal and lookups by name then show what a switch removed, kept or woke.
 */
#include <gtest/gtest.h>

#include "core/Probe.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

using testing::AddProbe;
using testing::Journal;
using testing::Probe;
using Lines = std::vector<std::string>;

// `j` stands before `driver` so that it is destroyed after it: the driver's teardown makes the
// remaining probes write once more.
struct SceneFixture : ::testing::Test {
  Journal j;
  FrameDriver driver;

  void SetUp() override {
    driver.runtime().RegisterScene("First", [this] {
      AddProbe(GameObject::Create("first object"), j, "first", false);
      GameObject* keeper = GameObject::Create("keeper");
      AddProbe(keeper, j, "keeper", false);
      DontDestroyOnLoad(keeper);
    });
    driver.runtime().RegisterScene("Second", [this] { AddProbe(GameObject::Create("second object"), j, "second", false); });
  }
};

TEST_F(SceneFixture, LoadingASceneKeepsOnlySurvivingObjects) {
  driver.runtime().LoadSceneNow("First");
  driver.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
  // Drops the lines of the first scene, so that the comparison below holds the switch alone.
  j.Clear();

  SceneManager::LoadScene("Second");
  EXPECT_NE(driver.runtime().FindObjectByName("first object"), nullptr) << "the load waits for the end of the frame";
  driver.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
  EXPECT_EQ(driver.runtime().FindObjectByName("first object"), nullptr);
  EXPECT_NE(driver.runtime().FindObjectByName("keeper"), nullptr);
  EXPECT_NE(driver.runtime().FindObjectByName("second object"), nullptr);
  // The old object is gone before the new one wakes. The keeper has no line at all, as it is
  // neither disabled nor woken again, and second.Start waits for the next frame.
  EXPECT_EQ(j.lines, (Lines{"first.OnDisable", "first.OnDestroy", "second.Awake", "second.OnEnable"}));
  driver.Step();
  EXPECT_EQ(j.CountOf("second.Start"), 1);
}

TEST_F(SceneFixture, AChildOfASurvivingRootSurvivesToo) {
  driver.runtime().LoadSceneNow("First");
  GameObject* keeper = driver.runtime().FindObjectByName("keeper");
  // The child is not marked itself; it survives through its root.
  GameObject* child = GameObject::Create("child", keeper->transform());
  Ref<GameObject> ref(child);
  driver.runtime().LoadSceneNow("Second");
  EXPECT_TRUE(ref);
}

TEST_F(SceneFixture, AnUnknownSceneIsReportedAndNothingChanges) {
  driver.runtime().LoadSceneNow("First");
  ScopedLogCapture capture;
  SceneManager::LoadScene("Nowhere");
  driver.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
  EXPECT_EQ(capture.Count("Nowhere", LogLevel::Error), 1);
}

TEST_F(SceneFixture, SceneLoadedIsRaisedAfterTheBuild) {
  std::vector<std::string> loaded;
  // Serves just as the subscriber's identity. It is declared outside the raise so that it is still
  // alive when the event comes.
  struct Owner : Trackable {
  } owner;
  driver.runtime().SceneLoaded.Add(&owner, [&](std::string name) {
    // The "+" records that the scene's object could already be found when the event was raised.
    loaded.push_back(name + (driver.runtime().FindObjectByName("second object") ? "+" : "-"));
  });
  driver.runtime().LoadSceneNow("Second");
  EXPECT_EQ(loaded, (Lines{"Second+"}));
}

TEST_F(SceneFixture, ASceneWhoseBuilderThrowsLeavesNothingHalfBuilt) {
  driver.runtime().RegisterScene("Broken", [this] {
    // One object is made before the throw, so that there is something to take back.
    AddProbe(GameObject::Create("made before the fault"), j, "early", false);
    throw std::runtime_error("content/menus/states.json, entry 2: \"Name\" is missing");
  });
  driver.runtime().LoadSceneNow("First");
  j.Clear();
  std::vector<std::string> failed;
  struct Owner : Trackable {
  } owner;
  driver.runtime().SceneFailed.Add(&owner, [&](std::string name, std::string error) { failed.push_back(name + ": " + error); });
  ScopedLogCapture capture;
  // The builder's exception does not come out of this call. It arrives as the SceneFailed event,
  // with the scene's name and the exception's text.
  driver.runtime().LoadSceneNow("Broken");
  driver.Step();
  EXPECT_EQ(failed, (Lines{"Broken: content/menus/states.json, entry 2: \"Name\" is missing"}));
  EXPECT_EQ(driver.runtime().SceneError(), "content/menus/states.json, entry 2: \"Name\" is missing");
  EXPECT_EQ(driver.runtime().FindObjectByName("made before the fault"), nullptr);
  // The keeper came with "First" and outlasts the failed load too.
  EXPECT_NE(driver.runtime().FindObjectByName("keeper"), nullptr);
  EXPECT_EQ(j.CountOf("early.Awake"), 0) << "nothing of the broken scene wakes";
  driver.runtime().LoadSceneNow("Second");
  // The next successful load empties the stored error.
  EXPECT_EQ(driver.runtime().SceneError(), "");
}

TEST_F(SceneFixture, EveryLoadWritesOneInfoLineNamingTheScene) {
  ScopedLogCapture capture;
  driver.runtime().LoadSceneNow("First");
  SceneManager::LoadScene("Second");
  driver.Step();
  // Reopening the scene that is already active counts as a load, hence two lines for "Second".
  driver.runtime().LoadSceneNow("Second");
  SceneManager::LoadScene("Nowhere");
  driver.Step();
  EXPECT_EQ(capture.Count("scene \"First\" opened", LogLevel::Info), 1);
  EXPECT_EQ(capture.Count("scene \"Second\" opened", LogLevel::Info), 2);
  // 1 + 2 = 3, which leaves no line for "Nowhere".
  EXPECT_EQ(capture.Count("opened"), 3) << "an unknown scene opens nothing";
}

}  // namespace
}  // namespace rb
