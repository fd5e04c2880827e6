// Lines spoken by themselves, and the marker's pulsing light.
#include <gtest/gtest.h>

#include "dialogues/AutomaticDialogs.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"

namespace rb {
namespace {

struct SpeakerFixture : ::testing::Test {
  FrameDriver driver{0.05};
  Text* line = nullptr;

  void SetUp() override {
    Localization::ReadTables();
    Localization::SetLanguage("English");
  }
  // Without a value the script gets no list at all. The Text is not handed to the script but
  // created as a child of the speaker, where the script has to find it, so the child is made
  // before the script is added.
  AutomaticDialogScript* Speaker(std::optional<std::vector<AutomaticDialogEntry>> entries) {
    GameObject* go = GameObject::Create("Speaker");
    go->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
    line = GameObject::Create("Line", go->transform())->AddComponent<Text>();
    return go->AddComponent<AutomaticDialogScript>([&](AutomaticDialogScript& s) { s.DialogTexts = std::move(entries); });
  }
  // When the text field changed to each of `texts`, in game time.
  std::vector<double> Timeline(const std::vector<std::string>& texts, double seconds) {
    // Looks for one text at a time and moves on once it has been seen, so the times come in the
    // order of texts. A text that never shows leaves the result short; check its size before
    // indexing.
    std::vector<double> at;
    std::size_t next = 0;
    for (double end = driver.Now() + seconds; driver.Now() < end; driver.Step())
      if (next < texts.size() && line->text == texts[next]) {
        at.push_back(driver.Now());
        ++next;
      }
    return at;
  }
};

TEST_F(SpeakerFixture, AVoiceClipHoldsItsLineForTheClipAndOneSecondWhateverTheTimeSet) {
  // 32000 samples at 10000 a second are 3.2 seconds. With the extra second the line holds for 4.2,
  // although its entry says 0.5; the second entry has no clip and keeps its own 2.0.
  auto voice = AudioClip::Create("voice", 1, 10000, std::vector<std::int16_t>(32000));  // 3.2 s
  Speaker(std::vector<AutomaticDialogEntry>{{0.5f, voice, "WinText"}, {2.0f, nullptr, "LooseText"}, {1.0f, nullptr, "Restart"}});
  auto at = Timeline({Localization::Translate("WinText"), Localization::Translate("LooseText"), Localization::Translate("Restart")}, 9);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[1] - at[0], 4.2, 0.06);
  EXPECT_NEAR(at[2] - at[1], 2.0, 0.06);
  driver.RunFor(3);
  EXPECT_EQ(line->text, Localization::Translate("Restart")) << "the last line stays";
}

TEST_F(SpeakerFixture, NoEntryListSpeaksNothing) {
  Speaker(std::nullopt);
  line->text = "unchanged";
  driver.RunFor(1);
  EXPECT_EQ(line->text, "unchanged");
}

TEST(ExclamationMark, TheLightMovesToARandomTargetInItsRangeAtItsSpeedAndRestsThere) {
  FrameDriver driver{0.1};
  // Seeds the shared generator before the marker is added, so that its targets are the same on
  // each run.
  Random::InitState(7);
  GameObject* go = GameObject::Create("Marker");
  auto* light = go->AddComponent<Light2D>([](Light2D& l) { l.SetIntensity(0.2f); });
  auto* mark = go->AddComponent<ExclamationMarkScript>([](ExclamationMarkScript& m) {
    // The target lies within 2 plus or minus 0.5, which gives the bounds 1.5 and 2.5 below.
    m.Intensitiy = 2;
    m.IntensitiyModificator = 0.5f;
    m.Speed = 1;
    m.ChangeRate = 1;
  });
  const float target = mark->Target();
  EXPECT_GE(target, 1.5f);
  EXPECT_LE(target, 2.5f);
  EXPECT_FLOAT_EQ(light->Intensity(), 0.2f) << "it starts from the light's own value";
  driver.StepFrames(5);
  // Five steps of 0.1 seconds at 1 per second raise 0.2 to 0.7; the tolerance allows for one step
  // more or less.
  EXPECT_NEAR(light->Intensity(), 0.7f, 0.11f) << "1 per second";
  // Exact equality works only because the last step lands on the target and does not overshoot.
  // The longest way, 0.2 to 2.5, takes 2.3 seconds, well within the 4.
  ASSERT_TRUE(driver.RunUntil([&] { return light->Intensity() == target; }, 4));
  // 0.8 seconds is still less than the ChangeRate of 1; the further 0.5 below brings the rest to
  // 1.3 and past it.
  driver.RunFor(0.8);
  EXPECT_EQ(light->Intensity(), target) << "rests";
  EXPECT_EQ(mark->Target(), target);
  driver.RunFor(0.5);
  EXPECT_NE(mark->Target(), target) << "then picks the next target";
}

}  // namespace
}  // namespace rb
