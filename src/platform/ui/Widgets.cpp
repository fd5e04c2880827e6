/*
 * Builds ready-made interface objects in code. MakeElement creates an object with its
 * RectTransform, and the makers other than MakeCanvas add graphics and behaviours to that. Makers
 * that look up named art call EnsureManifest first, then create the visible parts, and add the
 * controlling Button, Slider or TextInput after the images it points to. The returned pointer is
 * the component a caller works with; its object hangs under the given parent.
 */
#include "platform/ui/Widgets.h"

#include "platform/core/Transform.h"
#include "platform/render/ArtLibrary.h"

namespace rb::ui {

namespace {

std::shared_ptr<Sprite> Look(const std::string& name) {
  auto& art = ArtLibrary::Get();
  // Null for a name the library lacks: a missing hover sprite then leaves only the tint, and a
  // missing base sprite a plain rectangle.
  return art.HasName(name) ? art.Sprite(name) : nullptr;
}

}  // namespace

GameObject* MakeCanvas(const std::string& name, int sortingOrder, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  // Resolve takes the canvas size for this object, so these anchors do not decide its rectangle.
  go->AddComponent<RectTransform>([](RectTransform& r) { r.Stretch(); });
  go->AddComponent<Canvas>([&](Canvas& c) { c.sortingOrder = sortingOrder; });
  return go;
}

RectTransform* MakeElement(Transform* parent, const std::string& name, Vec2 size, Vec2 position, Vec2 anchor) {
  GameObject* go = GameObject::Create(name, parent);
  return go->AddComponent<RectTransform>([&](RectTransform& r) {
    // Both anchors on one point make sizeDelta the plain size and position the offset of the
    // centre. Anchor {0, 1}, size {100, 40} and position {60, -30} leave 10 units to the parent's
    // left and top edges.
    r.SetAnchors(anchor, anchor);
    r.sizeDelta = size;
    r.anchoredPosition = position;
  });
}

Image* MakePanel(Transform* parent, const std::string& name, Vec2 size, Vec2 position, const std::string& frame,
                 Vec2 anchor) {
  ArtLibrary::Get().EnsureManifest();
  PanelFrame f = ArtLibrary::Get().Panel(frame);
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  return r->gameObject()->AddComponent<Image>([&](Image& i) { i.frame = f; });
}

Image* MakeImage(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size, Vec2 position,
                 Vec2 anchor) {
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  return r->gameObject()->AddComponent<Image>([&](Image& i) {
    i.SetSprite(std::move(sprite));
    i.preserveAspect = true;
    i.raycastTarget = false;
  });
}

Image* MakeColorRect(Transform* parent, const std::string& name, Color color, Vec2 size, Vec2 position, Vec2 anchor) {
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  return r->gameObject()->AddComponent<Image>([&](Image& i) { i.color = color; });
}

RawImage* MakeRawImage(Transform* parent, const std::string& name, std::shared_ptr<Texture> texture, Vec2 size,
                       Vec2 position, Vec2 anchor) {
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  return r->gameObject()->AddComponent<RawImage>([&](RawImage& i) {
    i.texture = std::move(texture);
    i.raycastTarget = false;
  });
}

Text* MakeText(Transform* parent, const std::string& name, const std::string& text, float fontSize, Vec2 size,
               Vec2 position, TextAnchor alignment, Vec2 anchor) {
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  return r->gameObject()->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = kParchment;
  });
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& label, Vec2 size, Vec2 position,
                   const std::string& look, Vec2 anchor) {
  ArtLibrary::Get().EnsureManifest();
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  GameObject* go = r->gameObject();
  auto normal = Look(look);
  Image* img = go->AddComponent<Image>([&](Image& i) {
    i.SetSprite(normal);
    // Corners keep their size when the button is stretched; a sprite without a border is drawn as
    // one piece instead.
    i.type = Image::Type::Sliced;
  });
  Button* b = go->AddComponent<Button>([&](Button& btn) {
    btn.targetGraphic = img;
    // disabledSprite stays empty, so a disabled button shows the normal sprite under the disabled
    // tint.
    btn.looks.highlightedSprite = Look(look + ".hover");
    btn.looks.pressedSprite = Look(look + ".pressed");
  });
  // The font is 0.45 of the height, 18 units for a button 40 high. The size passed here is
  // replaced by Stretch, so the label follows the button, 4 units in from its edges.
  Text* t = MakeText(go->transform(), "Label", label, size.y * 0.45f, size, {0, 0});
  t->GetComponent<RectTransform>()->Stretch(4);
  t->font = "ui.bold";
  t->color = kGold;
  return b;
}

Button* MakeIconButton(Transform* parent, const std::string& name, const std::string& icon, Vec2 size, Vec2 position,
                       Vec2 anchor) {
  ArtLibrary::Get().EnsureManifest();
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  GameObject* go = r->gameObject();
  auto normal = Look(icon);
  Image* img = go->AddComponent<Image>([&](Image& i) {
    i.SetSprite(normal);
    i.preserveAspect = true;
  });
  return go->AddComponent<Button>([&](Button& btn) {
    btn.targetGraphic = img;
    btn.looks.highlightedSprite = Look(icon + ".hover");
    btn.looks.pressedSprite = Look(icon + ".pressed");
  });
}

Slider* MakeSlider(Transform* parent, const std::string& name, float min, float max, bool wholeNumbers, Vec2 size,
                   Vec2 position, Vec2 anchor) {
  ArtLibrary::Get().EnsureManifest();
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  GameObject* go = r->gameObject();
  // The groove: a dark bar with a thin rim, and the gold fill on it.
  Image* groove = MakeColorRect(go->transform(), "Background", {0.05f, 0.06f, 0.1f, 0.9f}, {0, 0}, {0, 0});
  // The groove takes the middle 30 percent of the strip's height, 12 of 40 units, over its whole
  // width.
  groove->GetComponent<RectTransform>()->SetAnchors({0, 0.35f}, {1, 0.65f});
  groove->GetComponent<RectTransform>()->sizeDelta = {0, 0};
  // A child of the groove, so the anchors Slider::Place sets measure along it. The groove is as
  // wide as the strip, which keeps the fill's end under the handle's centre.
  Image* fill = MakeColorRect(groove->transform(), "Fill", {0.78f, 0.6f, 0.3f, 1}, {0, 0}, {0, 0});
  fill->raycastTarget = false;
  auto handleSprite = Look("ui.slider.handle");
  float handleH = size.y * 1.1f;
  // A strip 20 high gets a handle 22 high and 16 wide, which stands out a little above and below.
  Image* handle = MakeImage(go->transform(), "Handle", handleSprite, {handleH * 16.0f / 22.0f, handleH}, {0, 0});
  handle->raycastTarget = true;
  // The whole strip takes presses, not only the thin groove.
  go->AddComponent<Image>([](Image& i) { i.color = Color::Clear(); });
  return go->AddComponent<Slider>([&](Slider& s) {
    // With no target set, Awake would pick the clear Image on the strip itself, and ApplyLook
    // would paint it white.
    s.targetGraphic = handle;
    s.looks.highlightedSprite = Look("ui.slider.handle.hover");
    s.looks.pressedSprite = Look("ui.slider.handle.pressed");
    // The range comes before the value, which would otherwise be clamped to the default 0..1. The
    // parts are assigned after that, so the first LateUpdate is what places them.
    s.SetRange(min, max);
    s.SetWholeNumbers(wholeNumbers);
    s.SetValueWithoutNotify(min);
    s.fillRect = fill->GetComponent<RectTransform>();
    s.handleRect = handle->GetComponent<RectTransform>();
  });
}

TextInput* MakeTextInput(Transform* parent, const std::string& name, const std::string& placeholder, Vec2 size,
                         Vec2 position, Vec2 anchor) {
  ArtLibrary::Get().EnsureManifest();
  PanelFrame f = ArtLibrary::Get().Panel("ui.field");
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  GameObject* go = r->gameObject();
  Image* box = go->AddComponent<Image>([&](Image& i) { i.frame = f; });
  // Hint and text cover the same area; TextInput::LateUpdate shows the hint only while the field
  // is empty and unfocused.
  Text* hint = MakeText(go->transform(), "Placeholder", placeholder, size.y * 0.45f, size, {0, 0},
                        TextAnchor::MiddleLeft);
  hint->GetComponent<RectTransform>()->Stretch(10);
  hint->color = {0.6f, 0.6f, 0.6f, 0.8f};
  hint->wrap = false;
  Text* shown = MakeText(go->transform(), "Text", "", size.y * 0.45f, size, {0, 0}, TextAnchor::MiddleLeft);
  shown->GetComponent<RectTransform>()->Stretch(10);
  shown->wrap = false;
  return go->AddComponent<TextInput>([&](TextInput& in) {
    in.targetGraphic = box;
    in.textComponent = shown;
    in.placeholder = hint;
    in.looks.highlighted = {1, 0.95f, 0.85f, 1};
  });
}

HorizontalLayoutGroup* MakeRow(Transform* parent, const std::string& name, Vec2 size, Vec2 position, float spacing,
                               Vec2 anchor) {
  RectTransform* r = MakeElement(parent, name, size, position, anchor);
  // controlHeight keeps its default, so children are made as tall as the row but keep their own
  // widths.
  return r->gameObject()->AddComponent<HorizontalLayoutGroup>([&](HorizontalLayoutGroup& h) { h.spacing = spacing; });
}

}  // namespace rb::ui
