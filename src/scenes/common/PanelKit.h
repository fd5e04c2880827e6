// Building blocks of the shared panels: the animated panel host, texts that follow the
// language, buttons with click feedback, two-look toggles.
#pragma once

#include <memory>
#include <string>

#include "menus/MenuActions.h"
#include "settings/display/ButtonSpriteSwitcher.h"
#include "platform/ui/Widgets.h"
#include "scenes/common/CommonPanels.h"
#include "settings/UIData.h"

namespace rb::panels {

// host (placed in the canvas) → animated (MenuController, animator, fade, transition sound) →
// content (a framed panel, shown and hidden).
Panel MakeMenuPanel(Transform* canvas, const std::string& name, Vec2 size);

// A text showing a localization key, redrawn on every change of language.
Text* MakeLabel(Transform* parent, const std::string& name, const std::string& key, float fontSize, Vec2 size,
                Vec2 position, TextAnchor alignment = TextAnchor::MiddleLeft, Vec2 anchor = {0.5f, 0.5f});
// A button with a localized label and the click sound.
Button* MakeLabelButton(Transform* parent, const std::string& name, const std::string& key, Vec2 size, Vec2 position,
                        Vec2 anchor = {0.5f, 0.5f}, const std::string& look = "ui.button");
// A square button showing one of two looks (a check box unless other looks are given).
ButtonSpriteSwitcher* MakeToggle(Transform* parent, const std::string& name, Vec2 size, Vec2 position,
                                 std::shared_ptr<Sprite> clicked = nullptr, std::shared_ptr<Sprite> unclicked = nullptr);
// Adds the click sound to a button.
void AddClickFeedback(Button* button);
// The button's click sends `action` to the menu state machine of the running scene.
void SendAction(Button* button, MenuActions action);

std::shared_ptr<UIData> ClickSound();
std::shared_ptr<UIData> TransitionSound();

// Section headings and the panel title.
inline constexpr float kTitleSize = 30;
inline constexpr float kHeadingSize = 19;
inline constexpr float kBodySize = 16;

}  // namespace rb::panels
