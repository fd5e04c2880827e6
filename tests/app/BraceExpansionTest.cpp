// The one brace expander of art frames, sound pools and team content, and its limit.
#include <gtest/gtest.h>

#include "platform/app/BraceExpansion.h"

namespace rb {
namespace {

TEST(BracePatterns, ExpandLikeTheShell) {
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  } cases[] = {
      {"a.png", {"a.png"}},
      {"core/sounds/sword-1.ogg", {"core/sounds/sword-1.ogg"}},
      {"x{1..3}.png", {"x1.png", "x2.png", "x3.png"}},
      {"x{3..1}", {"x3", "x2", "x1"}},
      {"x{ 1 .. 2 }", {"x1", "x2"}},
      {"idle{1,2,3,2}.png", {"idle1.png", "idle2.png", "idle3.png", "idle2.png"}},
      {"fire-A{01..03}.png", {"fire-A01.png", "fire-A02.png", "fire-A03.png"}},
      {"{8..10}", {"8", "9", "10"}},
      {"{a,b}-{1..2}", {"a-1", "a-2", "b-1", "b-2"}},
      {"{x,y}-{1..2}", {"x-1", "x-2", "y-1", "y-2"}},
      {"{a..c}", {"a..c"}},  // no numbers: one alternative, as written
      {"{a,,b}", {"a", "", "b"}},
      {"open{", {"open{"}},
      {"open-{1..2", {"open-{1..2"}},
      {"x{}y", {"xy"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandBraces(c.pattern), c.expected) << c.pattern;
}

TEST(BracePatterns, AtMostTenThousandNamesAndAClearErrorBeyond) {
  EXPECT_EQ(ExpandBraces("x{1..100}{1..100}").size(), kMaxBraceNames);
  for (const char* pattern : {"x{1..1000}{1..1000}{1..1000}.png", "x{1..10001}", "x{-99999999999..0}",
                              "{1..9}{1..9}{1..9}{1..9}{1..9}"}) {
    try {
      ExpandBraces(pattern);
      ADD_FAILURE() << pattern << " was expanded";
    } catch (const BraceExpansionError& e) {
      EXPECT_NE(std::string(e.what()).find("more than 10000 names"), std::string::npos) << e.what();
    }
  }
  // Few names, but each as long as a whole content file allows (found by fuzzing).
  const std::string longNames = "x{1..9000}" + std::string(4000, 'y');
  EXPECT_THROW(ExpandBraces(longNames), BraceExpansionError);
  EXPECT_EQ(ExpandBraces("x{1..9000}" + std::string(100, 'y')).size(), 9000u);
}

}  // namespace
}  // namespace rb
