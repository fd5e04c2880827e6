// Text pictures of any length: long names and paragraphs are laid out in one pass, within the
// wrap width, and never give a picture larger than 8192 pixels on a side. (A 100,000-character
// name once took minutes: the test's time limit catches that again.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/Font.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::shared_ptr<Font> TestFont() {
  if (!std::filesystem::exists(kFont)) return nullptr;
  return Font::Open(kFont, 18);
}

TEST(TextLayout, LongTextBreaksAtSpacesWithinTheWidthAndKeepsEveryWord) {
  auto font = TestFont();
  if (!font) GTEST_SKIP() << "no " << kFont << " (fonts-dejavu-core)";
  std::string text;
  while (text.size() < 100000) text += "Ada of the Northern Marches ";
  text.pop_back();
  const int wrap = 300;
  std::vector<std::string> lines = font->BreakLines(text, wrap);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(font->MeasureWidth(line), wrap + 2) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  // Everything up to the last line that fits in a picture is there, in order.
  EXPECT_EQ(text.compare(0, joined.size(), joined), 0);
  auto picture = font->Render(text, wrap, TextAlign::Center);
  EXPECT_LE(picture->Width(), wrap + 2);
  EXPECT_LE(picture->Height(), 8192);
  EXPECT_GT(picture->Height(), font->LineHeight());
}

TEST(TextLayout, AWordLongerThanTheLineIsCutAndOneLongLineStopsAtThePictureLimit) {
  auto font = TestFont();
  if (!font) GTEST_SKIP() << "no " << kFont << " (fonts-dejavu-core)";
  const std::string name(100000, 'W');
  std::vector<std::string> lines = font->BreakLines(name, 200);
  ASSERT_GT(lines.size(), 1u);
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(font->MeasureWidth(line), 202);
  }
  auto wrapped = font->Render(name, 200, TextAlign::Left);
  EXPECT_LE(wrapped->Height(), 8192);
  auto single = font->Render(name, 0, TextAlign::Left);
  EXPECT_LE(single->Width(), 8192);
  EXPECT_EQ(font->BreakLines("one\ntwo\n\nthree", 0), (std::vector<std::string>{"one", "two", "", "three"}));
}

TEST(TextLayout, BrokenUtf8IsDrawnNotTrusted) {
  auto font = TestFont();
  if (!font) GTEST_SKIP() << "no " << kFont << " (fonts-dejavu-core)";
  std::string text(5000, 'a');
  text[100] = '\xC3';  // a lead byte without its follower
  text[4999] = '\xE2';
  auto picture = font->Render(text, 400, TextAlign::Left);
  EXPECT_GT(picture->Width(), 0);
}

// Every size of a font comes from one reading of its file (menus open many sizes): a file
// spoilt after the first size is opened does not spoil the next; a missing one is named.
TEST(TextLayout, AFontFileIsReadOnceForAllItsSizes) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no " << kFont << " (fonts-dejavu-core)";
  auto copy = testing::MakeScratchDir("fonts") / "Copy.ttf";
  std::filesystem::copy_file(kFont, copy);
  auto small = Font::Open(copy, 12);
  std::ofstream(copy, std::ios::trunc) << "not a font";
  auto large = Font::Open(copy, 30);
  EXPECT_GT(large->LineHeight(), small->LineHeight());
  EXPECT_GT(large->MeasureWidth("Ada"), 0);
  try {
    Font::Open(copy.parent_path() / "Missing.ttf", 12);
    ADD_FAILURE() << "a missing font opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Missing.ttf"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace rb
