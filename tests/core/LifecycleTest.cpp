/*
 * Checks when a behaviour's lifecycle methods run as objects are created, hidden, shown and
 * destroyed, and how references and lookups see those objects. Each test makes a FrameDriver
 * before its first GameObject and steps frames by hand, so nothing advances between two
 * statements. Probes write lines such as "a.Awake" into a Journal, which is cleared between phases
 * to compare one phase alone. The Journal is declared before the driver because the driver's
 * teardown destroys the remaining objects, and their probes still write to it.
 */
#include <gtest/gtest.h>

#include "core/Probe.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

using testing::AddProbe;
using testing::Journal;
using testing::Probe;
using Lines = std::vector<std::string>;

TEST(Lifecycle, OneFrameRunsTheCallsInOrder) {
  Journal j;
  FrameDriver driver(0.02);  // one fixed step per frame
  AddProbe(GameObject::Create("a"), j, "a");
  EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable"}));  // at once, outside a template
  j.Clear();
  driver.Step();
  EXPECT_EQ(j.lines, (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, FixedUpdateRunsPerFiftiethOfASecondOfGameTime) {
  Journal j;
  FrameDriver driver(1.0 / 60.0);
  AddProbe(GameObject::Create("a"), j, "a");
  // One second is 60 frames but 50 fixed steps, so some frames pass without a FixedUpdate.
  driver.RunFor(1.0);
  EXPECT_EQ(j.CountOf("a.FixedUpdate"), 50);
  EXPECT_EQ(j.CountOf("a.Update"), 60);
}

TEST(Lifecycle, ObjectsCreatedDuringAFrameStartInTheNextFrame) {
  Journal j;
  FrameDriver driver;
  Probe* parent = AddProbe(GameObject::Create("parent"), j, "p", false);
  bool created = false;
  parent->onUpdate = [&](Probe&) {
    // The hook runs on every Update of the parent. Without this guard the second Step would create
    // another child and add its Awake to the journal.
    if (created) return;
    created = true;
    AddProbe(GameObject::Create("child"), j, "c");
  };
  driver.Step();
  // Awake and OnEnable at creation, but no Update in the frame it was born in.
  EXPECT_EQ(j.With("c."), (Lines{"c.Awake", "c.OnEnable"}));
  j.Clear();
  driver.Step();
  auto calls = j.With("c.");
  // Whether a fixed step falls into this one frame depends on the frame length, which is not the
  // subject here.
  std::erase(calls, "c.FixedUpdate");
  EXPECT_EQ(calls, (Lines{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, TemplatesAwakeAfterTheWholeTreeIsBuiltAndSeeTheirFields) {
  Journal j;
  FrameDriver driver;
  std::string seenInAwake;
  Template tree("Root", [&](GameObject& root) {
    Probe* top = AddProbe(&root, j, "root");
    GameObject* child = GameObject::Create("Child", root.transform());
    AddProbe(child, j, "child");
    // The root wakes before its child, yet finds it by name. That is possible only if the whole
    // tree stands before the first Awake.
    top->onAwake = [&seenInAwake](Probe& self) {
      seenInAwake = self.transform()->GetChild(0)->gameObject()->name();
    };
    EXPECT_TRUE(j.lines.empty()) << "nothing may wake while the recipe runs";
  });
  GameObject* made = Instantiate(tree, Vec3{3, 4, 0});
  EXPECT_EQ(made->transform()->Position(), (Vec3{3, 4, 0}));
  EXPECT_EQ(seenInAwake, "Child");
  // Each object gets Awake and OnEnable together, parent first, rather than all Awakes followed by
  // all OnEnables.
  EXPECT_EQ(j.lines, (Lines{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST(Lifecycle, ActivationCallsEnableAndDisableAcrossTheHierarchy) {
  Journal j;
  FrameDriver driver;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  AddProbe(child, j, "c", false);
  driver.Step();
  j.Clear();

  // The child's own flag stays true; only its effective state, which also depends on the parent,
  // changes.
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  child->SetActive(false);  // already hidden by its parent: no second OnDisable
  parent->SetActive(true);  // still hidden by itself
  child->SetActive(true);
  // Four switches give two calls, because just the first and the last change whether the child is
  // effectively active.
  EXPECT_EQ(j.lines, (Lines{"c.OnDisable", "c.OnEnable"}));
}

TEST(Lifecycle, AnInactiveObjectWakesWhenFirstShown) {
  Journal j;
  FrameDriver driver;
  Template hidden("Hidden", [&](GameObject& root) {
    AddProbe(&root, j, "h", false);
    // Hidden while the recipe still runs, hence before anything could wake.
    root.SetActive(false);
  });
  GameObject* go = Instantiate(hidden);
  driver.StepFrames(2);
  EXPECT_TRUE(j.lines.empty());
  go->SetActive(true);
  driver.Step();
  // Awake and OnEnable come with SetActive, Start with the frame after it.
  EXPECT_EQ(j.lines, (Lines{"h.Awake", "h.OnEnable", "h.Start"}));
  EXPECT_TRUE(FindObjectOfType<Probe>() != nullptr);
}

TEST(Lifecycle, DisablingABehaviourStopsItsUpdatesButNotItsObject) {
  Journal j;
  FrameDriver driver;
  Probe* p = AddProbe(GameObject::Create("a"), j, "a");
  driver.Step();
  j.Clear();
  p->SetEnabled(false);
  driver.Step();
  // This probe logs its updates, so the missing Update lines show that they really stopped.
  EXPECT_EQ(j.lines, (Lines{"a.OnDisable"}));
  EXPECT_FALSE(p->IsActiveAndEnabled());
  EXPECT_TRUE(p->gameObject()->ActiveInHierarchy());
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndThenRefsReadAsNone) {
  Journal j;
  FrameDriver driver;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  Probe* pp = AddProbe(parent, j, "p", false);
  AddProbe(child, j, "c", false);
  // Refs are taken to the parent, the child and a component, since destroying the parent must
  // empty all three.
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Probe> probeRef(pp);
  driver.Step();
  j.Clear();

  bool destroyed = false;
  pp->onUpdate = [&](Probe& self) {
    if (destroyed) return;
    destroyed = true;
    Destroy(self.gameObject());
    EXPECT_TRUE(self.gameObject()->IsDestroyPending());
    EXPECT_TRUE(childRef) << "still there until the end of the frame";
  };
  driver.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.get(), nullptr);
  // Reading through an emptied Ref throws, while get() gives null and the bool test gives false.
  EXPECT_THROW(probeRef->Enabled(), NullReferenceError);
  // The whole tree is disabled before the first OnDestroy, parent before child in both passes.
  EXPECT_EQ(j.lines, (Lines{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
}

TEST(Lifecycle, DestroyWithADelayWaitsForGameTime) {
  FrameDriver driver(0.1);
  GameObject* go = GameObject::Create("later");
  Ref<GameObject> ref(go);
  Destroy(go, 0.5);
  // Four frames of 0.1 s reach 0.4 s, short of the delay; the fifth reaches 0.5 s.
  driver.StepFrames(4);
  EXPECT_TRUE(ref);
  driver.Step();
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
  Journal j;
  FrameDriver driver;
  GameObject* go = GameObject::Create("a");
  Probe* p = AddProbe(go, j, "a", false);
  Ref<Probe> ref(p);
  Destroy(p);
  driver.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  // Start still appears although Destroy came before the first frame, because the component lives
  // until that frame ends.
  EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, ANeverShownObjectGetsNoOnDestroy) {
  Journal j;
  FrameDriver driver;
  GameObject* go = GameObject::Create("hidden");
  // Hidden before the probe is added, so Awake never runs, and without Awake there is no OnDestroy
  // to match it.
  go->SetActive(false);
  AddProbe(go, j, "h");
  Destroy(go);
  driver.Step();
  EXPECT_TRUE(j.lines.empty());
}

TEST(Lifecycle, AnExceptionInOneBehaviourIsLoggedAndTheFrameGoesOn) {
  Journal j;
  FrameDriver driver;
  Probe* bad = AddProbe(GameObject::Create("bad"), j, "bad", false);
  bad->onUpdate = [](Probe&) { throw std::runtime_error("update failed"); };
  AddProbe(GameObject::Create("good"), j, "good");
  ScopedLogCapture capture;
  driver.Step();
  // The throwing behaviour must not cost the other one its Update, and its error is logged once.
  EXPECT_EQ(j.CountOf("good.Update"), 1);
  EXPECT_EQ(capture.Count("update failed", LogLevel::Error), 1);
}

TEST(Lifecycle, RuntimeTeardownDestroysEverything) {
  Journal j;
  {
    // The inner block ends the driver while the journal lives on to be read.
    FrameDriver driver;
    AddProbe(GameObject::Create("a"), j, "a", false);
    driver.Step();
  }
  // The prefix "a.On" leaves out Awake and Start. No Destroy was called: the last two lines come
  // from the teardown.
  EXPECT_EQ(j.With("a.On"), (Lines{"a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, ComponentLookups) {
  Journal j;
  FrameDriver driver;
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  Probe* leafProbe = AddProbe(leaf, j, "leaf", false);
  Probe* rootProbe = AddProbe(root, j, "root", false);

  EXPECT_EQ(root->GetComponentInChildren<Probe>(), rootProbe);  // self first
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(), leafProbe);
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), leafProbe);
  EXPECT_EQ(mid->GetComponentInParent<Probe>(), rootProbe);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);

  // Hiding `mid` hides the leaf with it. Searches then skip the leaf's probe unless `true` asks
  // for inactive objects too, so one of the two probes is found by default.
  mid->SetActive(false);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(true), leafProbe);
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
  // The path starts below the root, without the root's own name, and also leads through the hidden
  // `mid`.
  EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

}  // namespace
}  // namespace rb
