// The display settings: board transparency, orientation, team colours, camera scale, depth
// sorting and the pointer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "settings/display/ButtonSpriteSwitcher.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "settings/display/BoardAlpha.h"
#include "settings/display/BoardOrientation.h"
#include "settings/display/CameraOrthoScaler.h"
#include "settings/display/CursorManager.h"
#include "settings/display/FullScreenKeeper.h"
#include "settings/display/LayerControl.h"
#include "settings/display/TeamColors.h"

namespace rb {
namespace {

// Tests tell these pictures apart by pointer, since all of them are plain white. The default size
// of 30 x 30 enters the pivot expected in the pointer test.
std::shared_ptr<Sprite> Picture(const std::string& name, int w = 30, int h = 30) {
  return Sprite::FromTexture(Texture::Solid(w, h, Color::White(), name), 72);
}

// Members are built in the order declared. `input` takes a pointer into `driver`, so `driver` has
// to stand before it.
struct DisplayFixture : ::testing::Test {
  ScopedPreferenceStore store;
  FrameDriver driver;
  InputSystem input{&driver.runtime()};
  GameObject* canvas = nullptr;

  // The three events are static and outlive a test. Without the clearing, a listener left by an
  // earlier test could write to that test's `heard` list, which no longer exists.
  void SetUp() override {
    PlayerOptions::ResetForNewProcess();
    BoardAlphaManager::AlphavalueChanged.Clear();
    BoardOrientationManager::BoardOrientationHasSwitched.Clear();
    CursorManager::CursorChange.Clear();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>([](RectTransform& r) { r.Stretch(); });
    canvas->AddComponent<Canvas>();
  }
  // The screen size is static too, and the camera test changes it; later tests get the usual size
  // back.
  void TearDown() override { Screen::SetSize(1280, 720); }

  Slider* MakeSlider(Transform* parent) {
    GameObject* go = GameObject::Create("Slider", parent);
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>();
    return go->AddComponent<Slider>();
  }
};

// Follows one value from the store to the slider, the chessboard and the preview, first at the
// start and then on a change. The other renderers under the board are there to show that the
// handler leaves its children alone.
TEST_F(DisplayFixture, TransparencySliderStoresAndReachesOnlyTheChessboard) {
  // Stored before any of the components exists, because the first step has to show it everywhere.
  Preferences::SetFloat("BoardAlpha", 0.7f);
  GameObject* manager = GameObject::Create("Transparency", canvas->transform());
  manager->AddComponent<RectTransform>();
  // The manager is handed no pointer to the slider, so the slider is put beneath it before the
  // component is added.
  Slider* slider = MakeSlider(manager->transform());
  manager->AddComponent<BoardAlphaManager>();
  GameObject* preview = GameObject::Create("Preview", canvas->transform());
  preview->AddComponent<RectTransform>();
  Image* previewImage = preview->AddComponent<Image>([](Image& i) { i.color = {0.2f, 0.4f, 0.6f, 1}; });
  preview->AddComponent<BoardAlphaSimulator>();
  GameObject* board = GameObject::Create("Chessboard");
  // The map starts opaque, so an alpha of 0.7 after the first step can come only from the handler.
  // The odd values for red, green and blue would show a write that replaced the whole colour.
  TileMap* map = board->AddComponent<TileMap>([](TileMap& t) { t.SetColor({0.9f, 0.8f, 0.7f, 1}); });
  board->AddComponent<ChessboardAlphaHandler>();
  // What stands on the board has renderers of its own.
  GameObject* overlay = GameObject::Create("Tile overlay", board->transform());
  auto* overlayRenderer = overlay->AddComponent<SpriteRenderer>([](SpriteRenderer& s) { s.SetColor({1, 0.9f, 0.5f, 0.75f}); });
  GameObject* character = GameObject::Create("Character", board->transform());
  auto* characterRenderer = character->AddComponent<SpriteRenderer>();
  std::vector<float> heard;
  // Subscribed before the first step, so an announcement made at the start would be caught.
  BoardAlphaManager::AlphavalueChanged.Add([&](float a) { heard.push_back(a); });
  driver.Step();

  EXPECT_FLOAT_EQ(slider->Value(), 0.7f) << "the slider starts at the stored value";
  EXPECT_TRUE(heard.empty()) << "the start value announces nothing";
  EXPECT_FLOAT_EQ(map->GetColor().a, 0.7f);
  EXPECT_FLOAT_EQ(previewImage->color.a, 0.7f);

  slider->SetValue(0);
  // Comparing the whole list also checks that one change is announced once.
  EXPECT_EQ(heard, std::vector<float>{0});
  EXPECT_FLOAT_EQ(PlayerOptions::BoardAlpha(), 0) << "stored at once";
  EXPECT_FLOAT_EQ(map->GetColor().a, 0) << "the chessboard is fully transparent";
  EXPECT_FLOAT_EQ(map->GetColor().r, 0.9f) << "only the alpha changes";
  EXPECT_FLOAT_EQ(previewImage->color.a, 0);
  EXPECT_FLOAT_EQ(previewImage->color.b, 0.6f);
  EXPECT_EQ(overlayRenderer->GetColor(), (Color{1, 0.9f, 0.5f, 0.75f})) << "overlays keep their colour";
  EXPECT_EQ(characterRenderer->GetColor(), Color::White()) << "characters keep theirs";

  // The static event outlives the board. A handler still on its list would be called by the next
  // slider change after its object is gone.
  Destroy(board);
  driver.Step();
  slider->SetValue(0.3f);  // the destroyed chessboard's handler is gone; the preview follows
  EXPECT_FLOAT_EQ(previewImage->color.a, 0.3f);
}

// Goes once round, JRPG to Classic and back, and checks the stored value, the button, the overlay
// and the labels at every stop.
TEST_F(DisplayFixture, OrientationToggledTwiceReturnsWithTheButtonAndTheFollowers) {
  GameObject* toggle = GameObject::Create("Orientation", canvas->transform());
  toggle->AddComponent<RectTransform>();
  toggle->AddComponent<Image>();
  auto clicked = Picture("jrpg"), unclicked = Picture("classic");
  auto* switcher = toggle->AddComponent<ButtonSpriteSwitcher>([&](ButtonSpriteSwitcher& s) {
    s.Clicked = clicked;
    s.UnClicked = unclicked;
  });
  auto* manager = toggle->AddComponent<BoardOrientationManager>();
  GameObject* overlay = GameObject::Create("Board overlay");
  overlay->AddComponent<BoardOverlayOrientationRotationController>();
  GameObject* classicOnly = GameObject::Create("Classic labels");
  // The script sits on another object than the one it shows and hides, which it gets as a pointer.
  GameObject* watcher = GameObject::Create("Watcher");
  watcher->AddComponent<OrientationVisibilityScript>([&](OrientationVisibilityScript& o) {
    o._visibileForThisOrientation = "Classic";
    o._objectToHandle = classicOnly;
  });
  std::vector<std::string> heard;
  BoardOrientationManager::BoardOrientationHasSwitched.Add([&](std::string o) { heard.push_back(o); });
  driver.Step();

  // Everything that must agree for one orientation. Checking the parts together catches a follower
  // that missed a switch.
  struct Expect {
    const char* orientation;
    bool clickedLook;
    Vec3 overlayAt;
    float overlayTurn;
    bool classicShown;
  };
  auto check = [&](const Expect& e) {
    SCOPED_TRACE(e.orientation);
    EXPECT_EQ(PlayerOptions::BoardOrientation(), e.orientation);
    EXPECT_EQ(switcher->ShowsClicked(), e.clickedLook);
    EXPECT_EQ(overlay->transform()->LocalPosition(), e.overlayAt);
    EXPECT_FLOAT_EQ(overlay->transform()->LocalRotation(), e.overlayTurn);
    EXPECT_EQ(classicOnly->ActiveSelf(), e.classicShown);
  };
  // The test stores no orientation, so the first check also fixes JRPG as the default.
  const Expect jrpg{"JRPG", true, {0, 0, 0}, 0, false};
  const Expect classic{"Classic", false, {7, -1, 0}, 90, true};
  check(jrpg);
  manager->ToggleBoardOrientation();
  check(classic);
  manager->ToggleBoardOrientation();
  // The overlay has to be back at exactly (0, 0, 0) with no turn; shifts added on top of each
  // other would show up here.
  check(jrpg);
  // Two entries for two toggles: the orientation at the start is not announced, although the
  // listener was already there.
  EXPECT_EQ(heard, (std::vector<std::string>{"Classic", "JRPG"}));
}

// The scheme's own alpha is replaced by the number 255 in the swatches and in the material: the
// primary goes in with 0.5 and comes out with 255.
TEST_F(DisplayFixture, AColourButtonShowsItsSchemeWithAlpha255AndGivesItToItsMaterial) {
  GameObject* button = GameObject::Create("Colour", canvas->transform());
  auto swatch = [&](const char* name) {
    GameObject* go = GameObject::Create(name, button->transform());
    go->AddComponent<RectTransform>();
    return go->AddComponent<Image>();
  };
  Image* primary = swatch("Primary");
  Image* secondary = swatch("Secondary");
  auto* chooser = button->AddComponent<ColorChoseScript>([&](ColorChoseScript& c) {
    c.PrimaryColor = primary;
    c.SecondaryColor = secondary;
  });
  auto material = Material::TeamColour("Light", {0.1f, 0.3f, 0.9f}, {0.7f, 0.8f, 1});
  // InitScript fills the swatches and remembers the material, but leaves the material's colours as
  // they are until SetColor.
  chooser->InitScript({{0.1f, 0.6f, 0.2f, 0.5f}, {0.6f, 0.9f, 0.5f, 1}}, material);
  EXPECT_EQ(chooser->ChosenPrimary(), (Color{0.1f, 0.6f, 0.2f, 255}));
  EXPECT_EQ(chooser->ChosenSecondary(), (Color{0.6f, 0.9f, 0.5f, 255}));
  EXPECT_EQ(primary->color, chooser->ChosenPrimary());
  EXPECT_EQ(secondary->color, chooser->ChosenSecondary());
  EXPECT_EQ(material->GetColor("ColorChoosen"), (Color{0.1f, 0.3f, 0.9f, 1})) << "nothing changes before the click";

  chooser->SetColor();
  EXPECT_EQ(material->GetColor("ColorChoosen"), (Color{0.1f, 0.6f, 0.2f, 255}));
  EXPECT_EQ(material->GetColor("ColorHighlight"), (Color{0.6f, 0.9f, 0.5f, 255}));
}

TEST_F(DisplayFixture, AStoredSchemeIsGivenToTheSidesMaterialAndAnUnknownOneIsIgnored) {
  ColorCollection* shipped = ColorCollection::Shipped();
  ASSERT_NE(shipped, nullptr);
  // Scheme 2 is read by index below, so a shorter list has to stop the test here.
  ASSERT_GE(shipped->GetColors().size(), 4u);
  auto light = Material::TeamColour("Light", {0.1f, 0.3f, 0.9f}, {0.7f, 0.8f, 1});
  auto dark = Material::TeamColour("Dark", {0.8f, 0.1f, 0.1f}, {1, 0.6f, 0.5f});
  TeamColorChoice::Apply(1, light);
  EXPECT_EQ(light->GetColor("ColorChoosen"), (Color{0.1f, 0.3f, 0.9f, 1})) << "nothing stored: the team's own colours";

  // Sides count from 1 and schemes from 0: this gives side 1 the third entry, GetColors()[2]. The
  // 999 for side 2 lies past the end of the list.
  TeamColorChoice::Store(1, 2);
  TeamColorChoice::Store(2, 999);
  TeamColorChoice::Apply(1, light);
  TeamColorChoice::Apply(2, dark);
  EXPECT_EQ(light->GetColor("ColorChoosen"), shipped->GetColors()[2].GetPrimaryColor());
  EXPECT_EQ(light->GetColor("ColorHighlight"), shipped->GetColors()[2].GetSecondaryColor());
  EXPECT_EQ(dark->GetColor("ColorChoosen"), (Color{0.8f, 0.1f, 0.1f, 1})) << "out of range: unchanged";
  // The fallback of -1 differs from any index stored here, so a missing key cannot pass for a
  // stored one.
  EXPECT_EQ(Preferences::GetInt("TeamColorP1", -1), 2);
}

// The two sides of a match must never wear one colour: the same scheme stored for both, or
// two teams that colour alike, give side 2 the first scheme that looks different.
TEST_F(DisplayFixture, TwoSidesThatWouldLookAlikeAreToldApart) {
  ColorCollection* shipped = ColorCollection::Shipped();
  ASSERT_NE(shipped, nullptr);
  // The two reds differ by 0.05, 0.1 and 0.05 in their channels: unequal as values, yet too close
  // to tell apart on the board.
  const Color blue{0.15f, 0.36f, 0.95f, 1}, red{0.85f, 0.1f, 0.1f, 1}, nearlyRed{0.8f, 0.2f, 0.05f, 1};
  struct Case {
    const char* name;
    Color side1, side2;
    bool changed;
  } cases[] = {
      {"blue against red stays", blue, red, false},
      {"red against red", red, red, true},
      {"red against nearly the same red", red, nearlyRed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto side1 = Material::TeamColour("Light", c.side1, {1, 1, 1});
    auto side2 = Material::TeamColour("Dark", c.side2, {1, 1, 1});
    EXPECT_EQ(TeamColorChoice::KeepSidesApart(side1, side2), c.changed);
    EXPECT_EQ(side1->GetColor(Material::kMainColor), c.side1) << "side 1 keeps its colour";
    // Holds in every row, whether or not side 2 was changed. Which new colour side 2 receives is
    // left open.
    EXPECT_FALSE(TeamColorChoice::LookAlike(side1->GetColor(Material::kMainColor), side2->GetColor(Material::kMainColor)));
    if (!c.changed) {
      EXPECT_EQ(side2->GetColor(Material::kMainColor), c.side2);
    }
  }
  // One scheme chosen for both sides in the options.
  TeamColorChoice::Store(1, 0);
  // Blue and red differ at first, but Apply gives both materials scheme 0. KeepSidesApart then has
  // to pass over that scheme and find side 2 another one.
  TeamColorChoice::Store(2, 0);
  auto light = Material::TeamColour("Light", blue, {1, 1, 1});
  auto dark = Material::TeamColour("Dark", red, {1, 1, 1});
  TeamColorChoice::Apply(1, light);
  TeamColorChoice::Apply(2, dark);
  EXPECT_TRUE(TeamColorChoice::KeepSidesApart(light, dark));
  EXPECT_FALSE(TeamColorChoice::LookAlike(light->GetColor(Material::kMainColor), dark->GetColor(Material::kMainColor)));
  // Recolouring side 2 would recolour side 1 with it, so the call reports no change.
  EXPECT_FALSE(TeamColorChoice::KeepSidesApart(light, light)) << "one material for both cannot be split";
}

// Below 2:1 the size is the start size times 2 / (w / h). For 1920 x 1080 that is 5 * 2 / 1.778 =
// 5.625, and 5.625 * 1.778 gives the same 10 as 5 * 2, so the visible width stays. For 1080 x 1920
// the factor is 3.556 and the size about 17.78. From 2:1 upwards the size is left alone.
TEST_F(DisplayFixture, TheCameraKeepsTheWidthOfA2To1Screen) {
  struct Case {
    int w, h;
    float size;
  } cases[] = {
      {1920, 1080, 5.625f},  // r = 1.125
      {2160, 1080, 5.0f},    // r = 1: unchanged
      {2400, 1080, 5.0f},    // wider than 2:1: unchanged
      {1080, 1920, 5.0f * 2 * 1920 / 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::SetSize(c.w, c.h);
    GameObject* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>([](Camera& k) { k.SetOrthographicSize(5); });
    auto* scaler = go->AddComponent<CameraOrthoScaler>();
    driver.Step();
    EXPECT_NEAR(cam->OrthographicSize(), c.size, 1e-4);
    // The start value has to survive the scaling, because later sizes are worked out from it.
    EXPECT_FLOAT_EQ(scaler->StartOrthoValue(), 5);
    Destroy(go);
    driver.Step();
  }
  // A window made narrower later keeps the same width in view, and back again.
  Screen::SetSize(2160, 1080);
  GameObject* go = GameObject::Create("Camera");
  auto* cam = go->AddComponent<Camera>([](Camera& k) { k.SetOrthographicSize(5); });
  go->AddComponent<CameraOrthoScaler>();
  driver.Step();
  Screen::SetSize(1920, 1080);
  driver.Step();
  EXPECT_NEAR(cam->OrthographicSize(), 5.625f, 1e-4);
  // Scaling the current size instead of the start size would leave 5.625 here, as the factor for
  // 2:1 is 1.
  Screen::SetSize(2160, 1080);
  driver.Step();
  EXPECT_NEAR(cam->OrthographicSize(), 5.0f, 1e-4);
}

TEST_F(DisplayFixture, DepthSortingFollowsTheHeightTruncatedTowardZero) {
  struct Case {
    float y;
    int order;
  } cases[] = {{-2.7f, 102}, {2.7f, 98}, {0.4f, 100}, {-0.4f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    GameObject* go = GameObject::Create("Walker");
    go->transform()->SetPosition({1, c.y, 0});
    GameObject* body = GameObject::Create("Body", go->transform());
    // The 7 differs from all expected orders, so an order that was not updated is noticed. It does
    // not enter the result.
    auto* r = body->AddComponent<SpriteRenderer>([](SpriteRenderer& s) { s.SetSortingOrder(7); });
    auto* layer = go->AddComponent<LayerControl>();
    // Checked before any step, so the body and its renderer have to exist when LayerControl is
    // added.
    EXPECT_EQ(layer->BaseLayer(), 7) << "the renderer is found in the children";
    driver.Step(0.02);
    EXPECT_EQ(r->SortingOrder(), c.order);
    layer->DeactivateLayerControl();
    // Five units up would change the order, for example from 102 to 98 when -2.7 becomes 2.3, so
    // an unchanged order proves that the control is off.
    go->transform()->SetPosition({1, c.y + 5, 0});
    driver.Step(0.02);
    EXPECT_EQ(r->SortingOrder(), c.order) << "inactive: the order stays";
    Destroy(go);
  }
}

// F11 is handled by the window itself, before any input reaches the game; the choice must still
// be the one the next start opens with, as the options' box does.
TEST_F(DisplayFixture, F11IsKeptForTheNextStartAndTheStartStateIsNot) {
  std::unique_ptr<Window> window;
  try {
    window = std::make_unique<Window>(WindowOptions{"F11", 320, 200, false, false});
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window here: " << e.what();
  }
  // The run starts in a window while the store says full screen. A keeper that wrote the state it
  // starts with would turn the stored 1 into 0 on the first step.
  Screen::SetFullScreen(false);
  Preferences::Set(keys::FullScreen, 1);  // left by an earlier run; this one started in a window
  GameObject::Create("Systems")->AddComponent<FullScreenKeeper>();
  driver.Step();
  EXPECT_EQ(Preferences::Get(keys::FullScreen), 1) << "the state a run starts in is not written";
  // Takes the way of a real key press: the event goes into SDL's queue, PollEvents lets the window
  // switch, and the step gives the keeper its chance to notice. A repeat of 0 marks a fresh press,
  // not a held key.
  auto pressF11 = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    e.key.repeat = 0;
    SDL_PushEvent(&e);
    window->PollEvents();
    driver.Step();
  };
  pressF11();
  ASSERT_TRUE(Screen::FullScreen());
  // The store already held 1, so this value alone does not show a write; the change to 0 and back
  // to 1 below does.
  EXPECT_EQ(Preferences::Get(keys::FullScreen), 1);
  if (!window->IsFullScreen()) GTEST_SKIP() << "this video driver cannot switch to the full screen";
  pressF11();
  EXPECT_FALSE(Screen::FullScreen());
  EXPECT_EQ(Preferences::Get(keys::FullScreen), 0) << "back to a window, kept as such";
  pressF11();
  EXPECT_EQ(Preferences::Get(keys::FullScreen), 1);
}

// `image` stays null until Make has run, so a test calls Make before it looks at the picture.
struct CursorFixture : DisplayFixture {
  std::shared_ptr<Sprite> normal = Picture("normal"), select = Picture("select");
  Image* image = nullptr;

  // Without pictures the list of cursors stays empty, but the manager still gets its image. Both
  // ways of starting can thus be tested on the same objects.
  CursorManager* Make(bool withPictures) {
    GameObject* go = GameObject::Create("Pointer", canvas->transform());
    go->AddComponent<RectTransform>();
    image = go->AddComponent<Image>();
    return go->AddComponent<CursorManager>([&](CursorManager& m) {
      if (withPictures) m._cursors = {{normal, CursorStates::Base, {1, 1}}, {select, CursorStates::Base_Highlighted, {11, 1}}};
      m._curserObject = image;
    });
  }
};

TEST_F(CursorFixture, ThePointerPictureFollowsTheMouseInTheSameFrameAndChangesWithTheState) {
  CursorManager* cursor = Make(true);
  // No step has run yet: the manager takes over the pointer as soon as it is added.
  EXPECT_TRUE(cursor->DrawsPointer());
  EXPECT_FALSE(Input::SystemPointerVisible()) << "the game draws the pointer";
  EXPECT_FALSE(image->raycastTarget) << "the picture never takes a press";
  Canvas* c = canvas->GetComponent<Canvas>();
  // The mouse moves before the step and the picture is checked after that single step, so a
  // picture that trailed by one frame would fail.
  for (Vec2 at : {Vec2{100, 200}, Vec2{640, 360}, Vec2{1279, 5}}) {
    input.MovePointer(at);
    driver.Step();
    EXPECT_EQ(image->Rect()->anchoredPosition, c->ScreenToCanvas(at)) << "no frame of lag";
    EXPECT_TRUE(image->Enabled());
  }
  EXPECT_EQ(image->GetSprite(), normal);
  // The hot spot (1, 1) is in pixels from the top left, the pivot in fractions from the bottom
  // left. On a picture of 30 x 30 that makes 1/30 across and 1 - 1/30 up.
  EXPECT_EQ(image->Rect()->pivot, (Vec2{1.0f / 30, 1 - 1.0f / 30})) << "the arrow's tip marks the spot";

  // The picture changes within the raise itself, with no step in between.
  CursorManager::CursorChange.Raise(CursorStates::Base_Highlighted);
  EXPECT_EQ(cursor->CurrentState(), CursorStates::Base_Highlighted);
  EXPECT_EQ(image->GetSprite(), select);
  CursorManager::CursorChange.Raise(CursorStates::Base);
  EXPECT_EQ(image->GetSprite(), normal);

  input.MovePointer({-5, -5});
  driver.Step();
  EXPECT_FALSE(image->Enabled()) << "outside the window nothing is drawn";

  // Whether the system pointer shows is static state, so the manager has to give it back when it
  // goes; otherwise the player would be left with no pointer at all.
  Destroy(cursor->gameObject());
  driver.Step();
  EXPECT_TRUE(Input::SystemPointerVisible()) << "the system pointer comes back with the manager gone";
}

TEST_F(CursorFixture, WithoutPicturesTheSystemPointerStays) {
  CursorManager* cursor = Make(false);
  EXPECT_FALSE(cursor->DrawsPointer());
  EXPECT_TRUE(Input::SystemPointerVisible());
  // The image's object is switched off as well, or an image with no picture would remain on the
  // canvas.
  EXPECT_FALSE(image->gameObject()->ActiveSelf());
  // No entry exists for this state, so the manager has to cope with finding none, and the step
  // after it must not hide the system pointer either.
  CursorManager::CursorChange.Raise(CursorStates::Base_Highlighted);  // harmless
  input.MovePointer({100, 100});
  driver.Step();
  EXPECT_TRUE(Input::SystemPointerVisible());
}

}  // namespace
}  // namespace rb
