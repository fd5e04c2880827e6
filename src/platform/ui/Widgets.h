// Ready-made interface elements with the game's looks (frames, buttons and fonts of the art
// manifest). Each returns its main component; its object is `component->gameObject()`.
// Sizes and positions are in canvas units; `anchor` is where the element hangs in its parent
// (default: the centre).
//
//   GameObject* canvas = ui::MakeCanvas("Menu");
//   ui::MakePanel(canvas->transform(), "Options", {520, 360}, {0, 0});
//   Button* ok = ui::MakeButton(panel, "Ok", "OK", {160, 44}, {0, -120});
//   ok->OnClick.Add(this, &OptionsMenu::Close);
//
// Missing art throws ArtMissingError (the message names the package to install).
#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rb::ui {

GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr);
// An empty element (a group); stretch it with rect->Stretch().
RectTransform* MakeElement(Transform* parent, const std::string& name, Vec2 size, Vec2 position,
                           Vec2 anchor = {0.5f, 0.5f});
// A framed panel ("ui.panel", "ui.panel.translucent", "ui.panel.thick").
Image* MakePanel(Transform* parent, const std::string& name, Vec2 size, Vec2 position,
                 const std::string& frame = "ui.panel", Vec2 anchor = {0.5f, 0.5f});
Image* MakeImage(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size,
                 Vec2 position, Vec2 anchor = {0.5f, 0.5f});
// A plain coloured rectangle (fades, bars).
Image* MakeColorRect(Transform* parent, const std::string& name, Color color, Vec2 size, Vec2 position,
                     Vec2 anchor = {0.5f, 0.5f});
RawImage* MakeRawImage(Transform* parent, const std::string& name, std::shared_ptr<Texture> texture, Vec2 size,
                       Vec2 position, Vec2 anchor = {0.5f, 0.5f});
Text* MakeText(Transform* parent, const std::string& name, const std::string& text, float fontSize, Vec2 size,
               Vec2 position, TextAnchor alignment = TextAnchor::MiddleCenter, Vec2 anchor = {0.5f, 0.5f});
// A text button ("ui.button" looks; "ui.button.large" for big menu buttons).
Button* MakeButton(Transform* parent, const std::string& name, const std::string& label, Vec2 size, Vec2 position,
                   const std::string& look = "ui.button", Vec2 anchor = {0.5f, 0.5f});
// An icon button (a square frame with an icon sprite of the manifest).
Button* MakeIconButton(Transform* parent, const std::string& name, const std::string& icon, Vec2 size,
                       Vec2 position, Vec2 anchor = {0.5f, 0.5f});
Slider* MakeSlider(Transform* parent, const std::string& name, float min, float max, bool wholeNumbers, Vec2 size,
                   Vec2 position, Vec2 anchor = {0.5f, 0.5f});
TextInput* MakeTextInput(Transform* parent, const std::string& name, const std::string& placeholder, Vec2 size,
                         Vec2 position, Vec2 anchor = {0.5f, 0.5f});
HorizontalLayoutGroup* MakeRow(Transform* parent, const std::string& name, Vec2 size, Vec2 position,
                               float spacing = 10, Vec2 anchor = {0.5f, 0.5f});

// The text colours of the game's interface.
inline constexpr Color kGold{0.94f, 0.82f, 0.52f, 1};
inline constexpr Color kParchment{0.93f, 0.9f, 0.82f, 1};

}  // namespace rb::ui
