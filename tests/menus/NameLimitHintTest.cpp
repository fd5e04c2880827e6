// A name field takes at most 24 characters and says so when typing goes past them.
#include <gtest/gtest.h>

#include "menus/NameLimitHint.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Widgets.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

// Types into a focused text field through the input system and follows the hint from hidden to
// shown and back. The language is fixed to English because the hint is compared word for word, and
// a frame follows each input so that field and hint can react.
TEST(NameLimitHintTest, ALongerNameIsRefusedWithAVisibleHint) {
  FrameDriver driver;
  InputSystem input{&driver.runtime()};
  Screen::SetSize(1280, 720);
  Localization::ReadTables();
  Localization::SetLanguage("English");
  GameObject* canvas = ui::MakeCanvas("Set-up");
  RectTransform* rect = ui::MakeElement(canvas->transform(), "Name field", {300, 40}, {0, 0});
  rect->gameObject()->AddComponent<Image>();
  auto* field = rect->gameObject()->AddComponent<TextInput>();
  Text* hint = ui::MakeText(canvas->transform(), "Hint", "", 16, {300, 24}, {0, -40});
  auto* limit = canvas->AddComponent<NameLimitHint>([&](NameLimitHint& h) {
    h.input = field;
    h.hint = hint;
  });
  driver.Step();
  EXPECT_FALSE(hint->gameObject()->ActiveSelf());
  // The field sits at the centre of the canvas, which is (640, 360) on a 1280 by 720 screen, so
  // this tap gives it the focus.
  input.Tap({640, 360});
  driver.Step();
  ASSERT_TRUE(field->IsFocused());
  input.TypeText("Wilhelmina Karoline Adel");  // 24
  driver.Step();
  EXPECT_FALSE(limit->Showing());
  input.TypeText("e");
  driver.Step();
  EXPECT_EQ(field->GetText(), "Wilhelmina Karoline Adel") << "the 25th character is refused";
  EXPECT_TRUE(hint->gameObject()->ActiveSelf());
  EXPECT_EQ(hint->text, "At most 24 characters");
  driver.RunFor(2.1);
  EXPECT_FALSE(hint->gameObject()->ActiveSelf()) << "the hint goes after a while";
  EXPECT_TRUE(PlayerOptions::NameFits("Wilhelmina Karoline Adel"));
  EXPECT_FALSE(PlayerOptions::NameFits("Wilhelmina Karoline Adele"));
  // The name has 24 characters, but seven of them take two bytes in UTF-8, 31 bytes in all. A
  // limit counted in bytes would refuse it.
  EXPECT_TRUE(PlayerOptions::NameFits("Ødegård-Ærøskøbing Åsa Ü")) << "characters, not bytes";
}

}  // namespace
}  // namespace rb
