// The interface: layout and scaling, buttons, sliders, text inputs, the row layout and how
// the pieces are drawn.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

// A small world for one test: a runtime, its input and a root canvas stretched over the screen.
// Elements made here are placed relative to the canvas centre, so position {0, 0} is canvas point
// (640, 360) at the default size.
struct Ui {
  FrameDriver driver;
  InputSystem input{&driver.runtime()};
  GameObject* canvasObj;
  Canvas* canvas;
  explicit Ui(int w = 1280, int h = 720) {
    // The size is set before the canvas exists, so the canvas never sees the size left by an
    // earlier test.
    Screen::SetSize(w, h);
    canvasObj = GameObject::Create("canvas");
    canvasObj->AddComponent<RectTransform>([](RectTransform& r) { r.Stretch(); });
    canvas = canvasObj->AddComponent<Canvas>();
  }
  // The screen size is global; without this a test with an unusual window would pass its size on
  // to the next.
  ~Ui() { Screen::SetSize(1280, 720); }
  template <class T>
  T* Element(const std::string& name, Vec2 size, Vec2 pos, Transform* parent = nullptr) {
    // Without a parent the element hangs directly below the canvas.
    GameObject* go = GameObject::Create(name, parent ? parent : canvasObj->transform());
    go->AddComponent<RectTransform>([&](RectTransform& r) {
      r.sizeDelta = size;
      r.anchoredPosition = pos;
    });
    go->AddComponent<Image>();
    // Each element has an Image already, so asking for an Image returns that one instead of adding
    // a second.
    return go->GetComponent<T>() ? go->GetComponent<T>() : go->AddComponent<T>();
  }
  // Screen point of a canvas point (reference units, y up, origin lower-left).
  Vec2 At(Vec2 canvasPoint) const {
    // Screen points count pixels downwards from the top, hence the flip. In a 1920x1080 window the
    // factor is 1.5, and canvas point (100, 100) becomes (150, 1080 - 150) = (150, 930).
    float k = canvas->ScaleFactor();
    return {canvasPoint.x * k, Screen::Height() - canvasPoint.y * k};
  }
  void Tap(Vec2 canvasPoint) {
    input.Tap(At(canvasPoint));
    driver.Step();
  }
};

TEST(Layout, AnchoredRectangles) {
  Ui ui;
  // The pivot lands on the anchor plus pos, and size is added to the span between the anchors. In
  // the third case the pivot is at (1280 - 10, 720 - 10) = (1270, 710), and taking off the whole
  // size gives (1170, 660). In the fourth the anchors span the canvas, so -40 leaves 1240 x 680
  // with a margin of 20. In the last only the width stretches, and the bottom edge sits at 360 + 5
  // = 365.
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
      {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 5}, {0, 30}, {0, 365, 1280, 30}},
  };
  for (auto& c : cases) {
    auto* r = GameObject::Create("e", ui.canvasObj->transform())->AddComponent<RectTransform>([&](RectTransform& rt) {
      rt.anchorMin = c.anchorMin;
      rt.anchorMax = c.anchorMax;
      rt.pivot = c.pivot;
      rt.anchoredPosition = c.pos;
      rt.sizeDelta = c.size;
    });
    EXPECT_EQ(r->CanvasRect(), c.expected);
  }
}

TEST(Layout, ScaleFollowsTheWindowAndChildrenScaleAboutThePivot) {
  // The scale is the geometric mean of the width and height ratios to 1280x720. A 2560x720 window
  // has the ratios 2 and 1, which gives the square root of 2 rather than either ratio.
  struct Case {
    int w, h;
    float scale;
  } cases[] = {{1280, 720, 1}, {1920, 1080, 1.5f}, {640, 360, 0.5f}, {2560, 720, std::sqrt(2.0f)}};
  for (auto& c : cases) {
    Ui ui(c.w, c.h);
    EXPECT_NEAR(ui.canvas->ScaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
  }
  Ui ui(1920, 1080);
  auto* parent = GameObject::Create("p", ui.canvasObj->transform())->AddComponent<RectTransform>([](RectTransform& r) {
    r.sizeDelta = {200, 100};
  });
  parent->transform()->SetLocalScale({0.5f, 0.5f, 1});
  // Anchors and pivot at zero pin the child to the parent's lower-left corner, so its position
  // shows where that corner went. Its own size of 20 halves to 10 with the parent.
  auto* child = GameObject::Create("c", parent->transform())->AddComponent<RectTransform>([](RectTransform& r) {
    r.anchorMin = {0, 0};
    r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.sizeDelta = {20, 20};
  });
  // The parent shrinks about its centre (640, 360): its lower-left corner moves to (590, 335).
  EXPECT_EQ(child->CanvasRect(), (Rect{590, 335, 10, 10}));
  // Screen rectangles start at their upper edge and are measured in pixels. The child's top is at
  // canvas y 335 + 10 = 345, or 517.5 pixels from the bottom, and its left edge is 590 * 1.5 =
  // 885.
  EXPECT_EQ(child->ScreenRect(), (Rect{885, 1080 - 345 * 1.5f, 15, 15}));
}

TEST(Layout, RowPlacesChildrenLeftToRight) {
  Ui ui;
  auto* rowRect = GameObject::Create("row", ui.canvasObj->transform())->AddComponent<RectTransform>([](RectTransform& r) {
    r.sizeDelta = {400, 40};
  });
  auto* row = rowRect->gameObject()->AddComponent<HorizontalLayoutGroup>([](HorizontalLayoutGroup& h) { h.spacing = 10; });
  std::vector<RectTransform*> kids;
  for (float w : {50.0f, 100.0f, 30.0f})
    kids.push_back(GameObject::Create("k", rowRect->transform())->AddComponent<RectTransform>([&](RectTransform& r) {
      r.sizeDelta = {w, 10};
    }));
  // Lays the row out at once, so no frame has to be stepped before reading the rectangles.
  ui.canvas->RefreshLayout();
  // 50 + 100 + 30 + 2*10 = 200, centred in 400 starting at x = 440.
  EXPECT_EQ(kids[0]->CanvasRect(), (Rect{540, 340, 50, 40}));
  // Each child starts one gap after the previous one: 540 + 50 + 10 = 600, then 600 + 100 + 10 =
  // 710. The children asked for a height of 10 but take the row's full 40.
  EXPECT_EQ(kids[1]->CanvasRect(), (Rect{600, 340, 100, 40}));
  EXPECT_EQ(kids[2]->CanvasRect(), (Rect{710, 340, 30, 40}));
  row->expandWidth = true;
  kids[1]->gameObject()->SetActive(false);  // hidden children take no room
  ui.canvas->RefreshLayout();
  // Two visible children share what one gap leaves: (400 - 10) / 2 = 195 each, whatever width they
  // asked for. The second starts at 440 + 195 + 10 = 645.
  EXPECT_EQ(kids[0]->CanvasRect(), (Rect{440, 340, 195, 40}));
  EXPECT_EQ(kids[2]->CanvasRect(), (Rect{645, 340, 195, 40}));
}

TEST(ButtonTest, ClickNeedsPressAndReleaseOnAnInteractableButton) {
  Ui ui;
  auto* b = ui.Element<Button>("ok", {100, 40}, {0, 0});
  int clicks = 0;
  b->OnClick.Add([&] { ++clicks; });
  ui.driver.Step();
  ui.Tap({640, 360});
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released outside: no click.
  ui.input.PressPointer(ui.At({640, 360}));
  // The press gets a step of its own so that the Pressed state can be seen before the release.
  ui.driver.Step();
  EXPECT_EQ(b->CurrentState(), Selectable::State::Pressed);
  ui.input.ReleasePointer(ui.At({100, 100}));
  ui.driver.Step();
  EXPECT_EQ(clicks, 1);
  ui.Tap({100, 100});  // beside it
  EXPECT_EQ(clicks, 1);
  b->SetInteractable(false);
  ui.Tap({640, 360});
  // A disabled button refuses the call from code as well as the tap.
  b->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->CurrentState(), Selectable::State::Disabled);
  b->SetInteractable(true);
  // The button itself is interactable again here, so only the group around it can be what blocks
  // the tap.
  b->gameObject()->AddComponent<CanvasGroup>([](CanvasGroup& g) { g.interactable = false; });
  ui.Tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST(ButtonTest, LooksFollowTheStateAndKeepTheGamesOwnSprite) {
  Ui ui;
  auto* b = ui.Element<Button>("ok", {100, 40}, {0, 0});
  // These sprites carry just a name, which is enough to tell which one is showing; nothing is
  // drawn in this test.
  auto sprite = [](const char* n) {
    auto s = std::make_shared<Sprite>();
    s->name = n;
    return s;
  };
  auto* img = b->GetComponent<Image>();
  img->SetSprite(sprite("normal"));
  b->looks.highlightedSprite = sprite("hover");
  b->looks.pressedSprite = sprite("pressed");
  // State looks are applied to this graphic, the same Image whose sprite is read below.
  b->targetGraphic = img;
  ui.driver.Step();
  EXPECT_EQ(img->ActiveSprite()->name, "normal");
  ui.input.MovePointer(ui.At({640, 360}));
  ui.driver.Step();
  EXPECT_EQ(img->ActiveSprite()->name, "hover");
  ui.input.PressPointer(ui.At({640, 360}));
  ui.driver.Step();
  EXPECT_EQ(img->ActiveSprite()->name, "pressed");
  ui.input.ReleasePointer(ui.At({640, 360}));
  // Release and move fall into one step; the look follows where the pointer ends up, so it goes
  // straight back to normal.
  ui.input.MovePointer(ui.At({10, 10}));
  ui.driver.Step();
  EXPECT_EQ(img->ActiveSprite()->name, "normal");
  // The game switches the button's picture (a toggle's two looks): it stays.
  img->SetSprite(sprite("clicked"));
  // Stepped so that the button's own updates get the chance to put the old sprite back, which they
  // must not do.
  ui.driver.StepFrames(2);
  EXPECT_EQ(img->ActiveSprite()->name, "clicked");
  b->SetInteractable(false);
  ui.driver.Step();
  EXPECT_EQ(img->ActiveSprite()->name, "clicked");
  // No disabled sprite was assigned, so the disabled state shows in the tint alone and the picture
  // stays.
  EXPECT_EQ(img->color, b->looks.disabled);
}

TEST(SliderTest, RangeWholeNumbersAndEvents) {
  Ui ui;
  auto* s = ui.Element<Slider>("difficulty", {200, 20}, {0, 0});
  s->SetRange(0, 100);
  s->SetWholeNumbers(true);
  std::vector<float> seen;
  s->OnValueChanged.Add([&](float v) { seen.push_back(v); });
  // Values are rounded and then held within 0 to 100. The third case repeats 43, and the last
  // rounds to 100 when the slider is already there, so six calls raise four events.
  struct Case {
    float set;
    float value;
  } cases[] = {{42.4f, 42}, {42.6f, 43}, {43, 43}, {-5, 0}, {250, 100}, {99.5f, 100}};
  for (auto& c : cases) {
    s->SetValue(c.set);
    EXPECT_EQ(s->Value(), c.value) << c.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{42, 43, 0, 100}));  // only real changes raise
  s->SetValueWithoutNotify(10);
  EXPECT_EQ(s->Value(), 10);
  EXPECT_EQ(seen.size(), 4u);
  // Pressing the track sets the value where it was pressed (x 540..740).
  ui.driver.Step();
  // The track is 200 wide and centred at 640, so x = 590 lies (590 - 540) / 200 = 0.25 along it,
  // which is 25 in the range 0 to 100.
  ui.Tap({590, 360});
  EXPECT_EQ(s->Value(), 25);
  EXPECT_EQ(seen.back(), 25);
  // Dragging follows the pointer.
  ui.input.PressPointer(ui.At({640, 360}));
  ui.driver.Step();
  // Moved while still held: (720 - 540) / 200 = 0.9, hence 90 below.
  ui.input.MovePointer(ui.At({720, 360}));
  ui.driver.Step();
  ui.input.ReleasePointer(ui.At({720, 360}));
  ui.driver.Step();
  EXPECT_EQ(s->Value(), 90);
  // A float slider keeps fractions.
  s->SetWholeNumbers(false);
  s->SetValue(12.25f);
  EXPECT_FLOAT_EQ(s->Value(), 12.25f);
  // The normalized value is the position within the range: 12.25 of 100.
  EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.1225f);
}

TEST(TextInputTest, TypingEditingAndEndingAnEdit) {
  Ui ui;
  auto* field = ui.Element<TextInput>("name", {300, 40}, {0, 100});
  field->characterLimit = 5;
  std::vector<std::string> changes, ends;
  field->OnValueChanged.Add([&](std::string s) { changes.push_back(s); });
  field->OnEndEdit.Add([&](std::string s) { ends.push_back(s); });
  ui.driver.Step();
  ui.input.TypeText("x");  // not focused: ignored
  ui.driver.Step();
  EXPECT_EQ(field->GetText(), "");
  // The field is centred 100 above the middle of the canvas, at y = 360 + 100.
  ui.Tap({640, 460});
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(ui.canvas->SelectedElement(), field);
  ui.input.TypeText("Zoë");
  ui.driver.Step();
  EXPECT_EQ(field->GetText(), "Zoë");
  // "Zoë" counts as three characters although it takes four bytes, so two of the three letters
  // still fit under the limit of 5 and the "c" is cut.
  ui.input.TypeText("\tabc");  // control characters dropped, the limit counts characters
  ui.driver.Step();
  EXPECT_EQ(field->GetText(), "Zoëab");
  ui.input.PressKey(Key::Backspace);
  ui.driver.Step();
  // The key is released between presses so that each one counts as a new press and deletes one
  // character.
  ui.input.ReleaseKey(Key::Backspace);
  ui.input.PressKey(Key::Backspace);
  ui.driver.Step();
  ui.input.ReleaseKey(Key::Backspace);
  ui.input.PressKey(Key::Backspace);
  ui.driver.Step();
  EXPECT_EQ(field->GetText(), "Zo");  // the two-byte ë went as one
  ui.input.ReleaseKey(Key::Backspace);
  ui.input.PressKey(Key::Return);
  ui.driver.Step();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Zo"}));
  // Text typed within one step raises one change, however many characters it has. The ignored "x"
  // left no entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zoëab", "Zoëa", "Zoë", "Zo"}));
  // A press elsewhere also ends the edit; SetTextWithoutNotify raises nothing.
  ui.input.ReleaseKey(Key::Return);
  ui.Tap({640, 460});
  ui.Tap({50, 50});
  // The second edit changed nothing, yet ending it is still reported.
  EXPECT_EQ(ends.size(), 2u);
  field->SetTextWithoutNotify("Anna-Lena");
  // The limit also holds for text set from code: nine characters are cut to five.
  EXPECT_EQ(field->GetText(), "Anna-");
  EXPECT_EQ(changes.size(), 5u);
}

TEST(TextInputTest, TypingPastTheLimitIsRefusedAndSaysSo) {
  Ui ui;
  auto* field = ui.Element<TextInput>("name", {300, 40}, {0, 100});
  field->characterLimit = 24;
  int refused = 0;
  field->OnLimitReached.Add([&] { ++refused; });
  ui.driver.Step();
  ui.Tap({640, 460});
  ui.input.TypeText("Anneliese-Friederike von");  // exactly 24
  ui.driver.Step();
  // Filling the field to its limit is not a refusal; only a character beyond it is.
  EXPECT_EQ(refused, 0);
  ui.input.TypeText(" X");
  ui.driver.Step();
  EXPECT_EQ(field->GetText(), "Anneliese-Friederike von");
  // Two characters were turned away in one step, but the event is raised once.
  EXPECT_EQ(refused, 1);
}

// A name too long for its plate ends in an ellipsis; a character the font lacks is drawn
// from the fallback font, or as the replacement mark, never as an empty box.
TEST(TextTest, LongLinesEndInAnEllipsisAndMissingGlyphsFallBack) {
  if (!ArtLibrary::Get().CheckInstalled().empty()) GTEST_SKIP() << ArtLibrary::Get().CheckInstalled();
  // The three lookups below cover the order of search: the font itself, then the fallback font,
  // then the replacement mark when neither has the character.
  auto font = ArtLibrary::Get().FontNamed("ui", 20);
  EXPECT_EQ(font->SourceOf(U'A'), Font::GlyphSource::Font);
  EXPECT_EQ(font->SourceOf(U'\u265E'), Font::GlyphSource::Fallback) << "a chess knight, only in DejaVu";
  EXPECT_EQ(font->SourceOf(U'\u6F22'), Font::GlyphSource::Replacement);
  auto plain = font->Render("A", 0, TextAlign::Left);
  auto mixed = font->Render("A\u265E", 0, TextAlign::Left);
  EXPECT_GT(mixed->Width(), plain->Width() + 8);
  int lit = 0;  // the knight's own pixels, right of the A
  // Starts two pixels beyond the width of the lone A, so that no soft edge of that letter is
  // counted as part of the knight.
  for (int x = plain->Width() + 2; x < mixed->Width(); ++x)
    for (int y = 0; y < mixed->Height(); ++y) lit += mixed->PixelAt(x, y).a > 128;
  EXPECT_GT(lit, 20);

  Ui ui;
  auto* text = ui.Element<Text>("plate name", {120, 30}, {0, 0});
  // With wrapping off the name cannot go onto a second line, so shortening is what has to keep it
  // within 120.
  text->wrap = false;
  text->ellipsis = true;
  text->fontSize = 20;
  text->text = "Wilhelmina Karoline Augusta";
  auto size = text->PreferredSize(1.0f, 120);
  EXPECT_LE(size.x, 120);
  text->text = "Bo";
  EXPECT_LT(text->PreferredSize(1.0f, 120).x, 40) << "a short name stays whole";
}

TEST(TextInputTest, ReadOnlyFieldsShowButDoNotEdit) {
  Ui ui;
  auto* field = ui.Element<TextInput>("shown", {300, 40}, {0, 0});
  field->readOnly = true;
  // readOnly stops the user, not the code: SetText still fills the field.
  field->SetText("Welcome");
  ui.driver.Step();
  ui.Tap({640, 360});
  ui.input.TypeText("!!");
  ui.input.PressKey(Key::Backspace);
  ui.driver.Step();
  EXPECT_EQ(field->GetText(), "Welcome");
}

TEST(Drawing, WidgetsWithTheArtPackageLooks) {
  if (!ArtLibrary::Get().CheckInstalled().empty()) GTEST_SKIP() << ArtLibrary::Get().CheckInstalled();
  Ui ui(400, 200);
  // With the reference equal to the window the scale is 1, so canvas units and pixels agree in the
  // checks below.
  ui.canvas->referenceResolution = {400, 200};
  auto renderer = SceneRenderer::Offscreen(400, 200);
  // A 300 x 80 button centred in 400 x 200 covers x 50 to 350 and y 60 to 140. Pixel (60, 100) is
  // therefore inside it and (10, 10) is outside.
  auto* b = ui::MakeButton(ui.canvasObj->transform(), "ok", "OK", {300, 80}, {0, 0});
  ui.driver.Step();
  // The renderer is not registered with the runtime here, so stepping the driver does not draw and
  // the frame is drawn by hand.
  renderer->DrawFrame();
  auto frame = renderer->Capture();
  // The button's art covers its rectangle; the label is drawn over it in gold.
  auto Lum = [](Texture::Rgba p) { return p.r + p.g + p.b; };
  EXPECT_GT(Lum(frame->PixelAt(60, 100)), 0);
  EXPECT_EQ(Lum(frame->PixelAt(10, 10)), 0);
  int gold = 0;
  // Searches 60 x 40 pixels around the centre (200, 100), where the label sits.
  for (int x = 170; x < 230; ++x)
    for (int y = 80; y < 120; ++y) {
      auto p = frame->PixelAt(x, y);
      // The upper bound on blue keeps white pixels from counting as gold.
      gold += p.r > 180 && p.g > 140 && p.b < 160;
    }
  EXPECT_GT(gold, 20);
  EXPECT_EQ(b->GetComponentInChildren<Text>()->text, "OK");
}

}  // namespace
}  // namespace rb
