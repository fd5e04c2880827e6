// The logo: options restored at once, then after 2 s the world played last, or the crossroads.
#include <gtest/gtest.h>

#include "dialogues/LogoScript.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "settings/PreferenceKeys.h"

namespace rb {
namespace {

// Drives the logo on the test clock and checks which scene is open afterwards. SetUp registers the
// scenes the tests may end in, and SceneAfter loads the logo and lets time pass. A test that needs
// a stored world writes it before that call, so the script finds it when its time is up.
struct LogoFixture : ::testing::Test {
  ScopedPreferenceStore store;  // a fresh installation
  FrameDriver driver;

  void SetUp() override {
    for (const char* scene : {"ChooseDirectionScene", "World_02", "Logo"})
      driver.runtime().RegisterScene(scene, [] {});
    // Registers Logo a second time, now with a builder that creates the script; the tests rely on
    // this later one being run.
    driver.runtime().RegisterScene("Logo", [] { GameObject::Create("Logo")->AddComponent<LogoScript>(); });
  }
  // The scene open once the logo has shown for `seconds`.
  std::string SceneAfter(double seconds) {
    driver.runtime().LoadSceneNow("Logo");
    driver.RunFor(seconds);
    return SceneManager::ActiveSceneName();
  }
};

TEST_F(LogoFixture, AFreshStoreGoesToTheCrossroadsAfterTwoSecondsNotBefore) {
  EXPECT_EQ(SceneAfter(1.95), "Logo");
  // 1.95 s and 0.1 s add up to 2.05 s, so the two checks stand on either side of the 2 s limit.
  driver.RunFor(0.1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "ChooseDirectionScene");
}

TEST_F(LogoFixture, TheLogoRestoresTheOptionsWhenItIsCreated) {
  driver.runtime().LoadSceneNow("Logo");
  EXPECT_EQ(Preferences::Get(keys::FirstStart), 1) << "the first start's volumes are set";
}

TEST_F(LogoFixture, ALaterStartGoesToTheWorldPlayedLast) {
  Preferences::Set(keys::LastPlayedWorld, "World_02");
  EXPECT_EQ(SceneAfter(2.05), "World_02");
}

TEST_F(LogoFixture, AStoredNameThatIsNoSceneFallsBackWithOneLogLine) {
  Preferences::Set(keys::LastPlayedWorld, "World_From_An_Old_Version");
  ScopedLogCapture capture;
  EXPECT_EQ(SceneAfter(2.05), "ChooseDirectionScene") << "never stuck on the logo";
  EXPECT_EQ(capture.Count("World_From_An_Old_Version", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace rb
