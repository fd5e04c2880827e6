// The free walker: keyboard movement over physics steps, and its appearance (sheet, flip,
// orientation, speed) driven by where it went.
#include <gtest/gtest.h>

#include "characters/CharacterAppearance.h"
#include "characters/WalkerAnimation.h"
#include "characters/WalkerSheet.h"
#include "common/PlayerMovement.h"
#include "platform/app/Resources.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// A walker with its components, driven by simulated keys. A frame is as long as a physics step, so
// one frame moves it by 5 * 0.02 = 0.1 units and the tests can count frames instead of time.
struct WalkerFixture : ::testing::Test {
  FrameDriver driver{0.02};  // one physics step a frame
  InputSystem input{&driver.runtime()};
  GameObject* go = nullptr;
  PlayerMovement* walker = nullptr;
  CharacterAppearance* look = nullptr;
  Animator* anim = nullptr;
  SpriteRenderer* renderer = nullptr;

  void SetUp() override {
    // The root is shared by the process and must be set before the sprites below are loaded;
    // TearDown resets it so that later tests do not inherit it.
    Resources::SetContentRoot(testing::DataDir() / "content");
    go = GameObject::Create("Walker");
    renderer = go->AddComponent<SpriteRenderer>();
    anim = go->AddComponent<Animator>([](Animator& a) {
      a.SetController(MakeWalkerController(LoadWalkerSprites("Characters/chara_01/spritesheet")));
    });
    go->AddComponent<Rigidbody2D>();
    walker = go->AddComponent<PlayerMovement>();
    look = go->AddComponent<CharacterAppearance>();
  }
  void TearDown() override { Resources::SetContentRoot({}); }

  void Hold(Key key, int frames) {
    input.PressKey(key);
    driver.StepFrames(frames);
    // Released after the last step, so the walker learns of it only in the next frame and still
    // moves in that frame's step; callers run further frames to let it settle.
    input.ReleaseKey(key);
  }
  std::string Shown() const { return renderer->GetSprite() ? renderer->GetSprite()->name : ""; }
};

TEST_F(WalkerFixture, KeysMoveTheBodyBySpeedTimesTheStepOnEveryPhysicsStep) {
  struct Case {
    Key key;
    Vec2 direction;
  };
  for (Case c : {Case{Key::RightArrow, {1, 0}}, Case{Key::A, {-1, 0}}, Case{Key::W, {0, 1}}, Case{Key::DownArrow, {0, -1}}}) {
    go->transform()->SetPosition({0, 0, 0});
    driver.Step();  // no key: the walker stays
    EXPECT_EQ(go->transform()->Position().xy(), (Vec2{0, 0}));
    Hold(c.key, 10);
    // Hold covers nine moving steps, as its first frame only reads the key. The first extra frame
    // brings the tenth, 10 * 0.1 = 1 unit in all, and the second shows that the walker has
    // stopped.
    driver.StepFrames(2);
    Vec2 p = go->transform()->Position().xy();
    // The keys are read in Update, after the frame's steps: ten steps, each one frame late.
    EXPECT_NEAR(p.x, c.direction.x * 5 * 0.02f * 10, 1e-4) << static_cast<int>(c.key);
    EXPECT_NEAR(p.y, c.direction.y * 5 * 0.02f * 10, 1e-4) << static_cast<int>(c.key);
  }
  EXPECT_EQ(PlayerMovement::instance.get(), walker);
}

TEST_F(WalkerFixture, ALongFrameRunsSeveralStepsAndAShortOneNone) {
  input.PressKey(Key::D);
  driver.Step();  // the key is seen
  Vec2 start = go->transform()->Position().xy();
  driver.Step(0.1);  // five physics steps
  // Five steps of 0.1 units make 0.5; a movement applied once per frame would give 0.1.
  EXPECT_NEAR(go->transform()->Position().x - start.x, 5 * 0.02f * 5, 1e-4);
  start = go->transform()->Position().xy();
  driver.Step(0.005);  // not yet a step
  EXPECT_NEAR(go->transform()->Position().x - start.x, 0, 1e-4);
}

TEST_F(WalkerFixture, FacingFlipAndSpeedFollowTheMovement) {
  driver.Step();
  // The numbers stand for 0 up, 2 sideways and 4 down. Left and right share 2, and the renderer's
  // flip tells them apart.
  EXPECT_EQ(anim->GetInteger("orientation"), 4) << "a new walker looks down";
  EXPECT_EQ(anim->GetFloat("speed"), 0);

  Hold(Key::RightArrow, 5);
  EXPECT_EQ(anim->GetInteger("orientation"), 2);
  EXPECT_TRUE(renderer->FlipX()) << "moving right shows the left-facing sheet flipped";
  EXPECT_GT(anim->GetFloat("speed"), 0);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Walk_side");
  EXPECT_EQ(Shown().rfind("walk_side_", 0), 0u) << Shown();

  input.PressKey(Key::UpArrow);
  input.PressKey(Key::RightArrow);
  driver.StepFrames(4);
  EXPECT_EQ(anim->GetInteger("orientation"), 0) << "up-right: vertical movement wins";
  EXPECT_TRUE(renderer->FlipX());
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Walk_up");
  input.ReleaseKey(Key::RightArrow);
  input.ReleaseKey(Key::UpArrow);

  // The first frame still steps with the old keys and then reads the release; the next step sets
  // the speed to 0, and the animator can change to the standing state.
  driver.StepFrames(3);
  EXPECT_EQ(anim->GetFloat("speed"), 0) << "a stopped walker gets speed 0 at the next step";
  EXPECT_EQ(anim->GetInteger("orientation"), 0) << "and keeps looking where it went";
  EXPECT_FALSE(renderer->FlipX());
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Stand_up");

  Hold(Key::A, 3);
  EXPECT_FALSE(renderer->FlipX()) << "moving left shows the sheet as it is";
  EXPECT_EQ(anim->GetInteger("orientation"), 2);
}

TEST_F(WalkerFixture, ShownSpritesComeFromTheChosenSheet) {
  driver.Step();
  ASSERT_EQ(Shown(), "stand_down");
  auto fallback = renderer->GetSprite();

  look->SpriteSheetName = "saurian";
  driver.Step();
  EXPECT_EQ(look->LoadedSpriteSheetName, "saurian");
  EXPECT_EQ(Shown(), "stand_down");
  // Sprite names are the same in both sheets, so the name alone would not show the change; the
  // texture does.
  EXPECT_NE(renderer->GetSprite()->texture, fallback->texture) << "the saurian's own picture";
  Hold(Key::W, 4);
  EXPECT_EQ(renderer->GetSprite(), look->spriteSheet.at(Shown())) << Shown();
}

TEST_F(WalkerFixture, AnUnknownSheetShowsTheFallbackAndIsNotReloadedEveryFrame) {
  // Starts from another sheet so that keeping the old sprites by mistake would be seen in the
  // texture comparison below.
  look->SpriteSheetName = "dwarf_lord";
  driver.Step();
  auto lord = look->spriteSheet.at("stand_down");

  ScopedLogCapture capture;
  look->SpriteSheetName = "no_such_walker";
  driver.Step();
  EXPECT_EQ(look->LoadedSpriteSheetName, "no_such_walker") << "the requested name is recorded";
  auto chara01 = LoadWalkerSprites("Characters/chara_01/spritesheet");
  ASSERT_FALSE(chara01.empty());
  EXPECT_NE(look->spriteSheet.at("stand_down")->texture, lord->texture);
  // Counted after the first attempt, which may log; later frames must add nothing.
  const std::size_t lines = capture.Lines().size();
  auto shownSheet = look->spriteSheet.at("stand_down");
  driver.StepFrames(5);
  EXPECT_EQ(look->spriteSheet.at("stand_down"), shownSheet) << "not loaded again";
  EXPECT_EQ(capture.Lines().size(), lines);
}

TEST_F(WalkerFixture, ASpriteTheSheetLacksKeepsTheAnimationsOwnAndIsLoggedOnce) {
  driver.Step();
  // Taking the sprite out of the loaded map stages an incomplete sheet without needing one on
  // disk. Three frames then show the missing name, yet just one error is expected.
  look->spriteSheet.erase("stand_down");
  ScopedLogCapture capture;
  auto own = Sprite::FromTexture(Texture::Solid(2, 2, Color::White()));
  own->name = "stand_down";
  renderer->SetSprite(own);
  driver.StepFrames(3);
  EXPECT_EQ(capture.Count("has no sprite \"stand_down\"", LogLevel::Error), 1);
}

TEST(WalkerSheets, EverySheetHasEverySpriteTheAnimationShows) {
  // This test has no fixture, so it sets and clears the content root itself.
  Resources::SetContentRoot(testing::DataDir() / "content");
  auto reference = LoadWalkerSprites("Characters/chara_01/spritesheet");
  ASSERT_FALSE(reference.empty());
  for (const char* sheet : {"chara_01", "dwarf_lord", "saurian"}) {
    auto sprites = LoadWalkerSprites(std::string("Characters/") + sheet + "/spritesheet");
    EXPECT_NO_THROW(MakeWalkerController(sprites)) << sheet;
    // The controller check covers the sprites it asks for; the count also catches one that is
    // missing or extra beside those.
    EXPECT_EQ(sprites.size(), reference.size()) << sheet;
  }
  Resources::SetContentRoot({});
}

}  // namespace
}  // namespace rb
