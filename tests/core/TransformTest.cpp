/*
 * Checks how a transform's local values and its place in the hierarchy combine into world values,
 * and how moving it to another parent changes them. Each test creates a FrameDriver before any
 * object, builds a small tree of game objects and reads the results back without stepping a frame,
 * so the transforms have to answer correctly right after each setter. Positions are compared with
 * a small tolerance because rotation brings in rounding.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Transform, WorldPositionComposesTranslationRotationAndScale) {
  FrameDriver driver;
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalRotation(90);
  parent->transform()->SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("child", parent->transform());
  child->transform()->SetLocalPosition({1, 0, 0});

  // Scale applies first, then rotation, then translation: (1, 0) doubles to (2, 0), turns by 90
  // degrees to (0, 2) and moves by (10, 0) to (10, 2).
  ExpectNear(child->transform()->Position(), {10, 2, 0});
  EXPECT_NEAR(child->transform()->Rotation(), 90, 1e-4);
  ExpectNear(child->transform()->LossyScale(), {2, 2, 1});
  ExpectNear(parent->transform()->InverseTransformPoint({10, 2, 0}), {1, 0, 0});

  // The same steps undone in reverse: (12, 0) less (10, 0) is (2, 0), turned back it is (0, -2),
  // and halved it is (0, -1).
  child->transform()->SetPosition({12, 0, 0});
  ExpectNear(child->transform()->LocalPosition(), {0, -1, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPlaceByDefault) {
  FrameDriver driver;
  GameObject* a = GameObject::Create("a");
  a->transform()->SetLocalPosition({5, 5, 0});
  GameObject* b = GameObject::Create("b");
  b->transform()->SetLocalPosition({-3, 1, 0});
  b->transform()->SetLocalRotation(45);
  GameObject* item = GameObject::Create("item", a->transform());
  item->transform()->SetLocalPosition({1, 1, 0});
  Vec3 before = item->transform()->Position();

  item->transform()->SetParent(b->transform());
  ExpectNear(item->transform()->Position(), before);
  // The new parent is turned by 45 degrees, so the item's local rotation has to make up for it.
  EXPECT_NEAR(item->transform()->Rotation(), 0, 1e-4);
  EXPECT_EQ(a->transform()->ChildCount(), 0);
  EXPECT_EQ(item->transform()->Parent(), b->transform());

  // With false the local values are kept instead of the world place; without a parent the two then
  // coincide.
  item->transform()->SetParent(nullptr, false);
  ExpectNear(item->transform()->Position(), item->transform()->LocalPosition());
}

TEST(Transform, ReparentingUnderAHiddenParentDisablesAndRefusesCycles) {
  FrameDriver driver;
  struct Counter : Behaviour {
    int disables = 0;
    void OnDisable() override { ++disables; }
  };
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  GameObject* item = GameObject::Create("item");
  Counter* c = item->AddComponent<Counter>();
  item->transform()->SetParent(hidden->transform());
  EXPECT_EQ(c->disables, 1);
  EXPECT_FALSE(item->ActiveInHierarchy());
  // The item already sits under hidden, so this would make hidden its own ancestor.
  EXPECT_THROW(hidden->transform()->SetParent(item->transform()), std::invalid_argument);
}

TEST(Transform, SiblingOrder) {
  FrameDriver driver;
  GameObject* p = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", p->transform());
  GameObject* b = GameObject::Create("b", p->transform());
  GameObject* c = GameObject::Create("c", p->transform());
  // The order goes from a, b, c to c, a, b here, and to c, b, a with the next call.
  c->transform()->SetAsFirstSibling();
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(0), c->transform());
  EXPECT_EQ(p->transform()->GetChild(1), b->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
}

}  // namespace
}  // namespace rb
