/*
 * Checks the static ComponentRegistry, which maps a name to a component type and its factory, and
 * maps a component back to its name. The tests follow a name through registering, creating,
 * replacing and unregistering, cover the built-in Transform, and check which frame callbacks a
 * created component asks for. Names are registered through static calls, so most tests here use
 * their own names and remove them at the end.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/component_registry.h"
#include "tests/platform/scene/test_components.h"

using namespace engine;
using namespace scenetest;

namespace {

class First : public Behaviour {
 public:
  ENGINE_COMPONENT(First)
};

class Second : public Behaviour {
 public:
  ENGINE_COMPONENT(Second)
};

TEST(ComponentRegistryTest, CreatesRegisteredTypesByName) {
  Engine engine;
  ComponentRegistry::Register<Target>("Target");
  EXPECT_TRUE(ComponentRegistry::IsRegistered("Target"));
  std::unique_ptr<Component> made = ComponentRegistry::Create("Target");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<Target*>(made.get()), nullptr);
  // The first component is still owned by made, so its address cannot be reused and the comparison
  // really tells two objects apart.
  EXPECT_NE(ComponentRegistry::Create("Target"), made) << "a fresh component each time";
  EXPECT_EQ(ComponentRegistry::NameOf(*made), "Target");

  EXPECT_FALSE(ComponentRegistry::IsRegistered("Ghost"));
  EXPECT_EQ(ComponentRegistry::Create("Ghost"), nullptr);
  Unlisted unlisted;
  EXPECT_EQ(ComponentRegistry::NameOf(unlisted), "");
}

TEST(ComponentRegistryTest, TransformIsBuiltInButNeverMade) {
  Engine engine;
  GameObject* go = GameObject::Create("A");
  EXPECT_TRUE(ComponentRegistry::IsRegistered("Transform"));
  EXPECT_EQ(ComponentRegistry::Create("Transform"), nullptr) << "every object already has its one Transform";
  EXPECT_EQ(ComponentRegistry::NameOf(*go->transform()), "Transform");
  // Unregister reports refusal by returning false, and the built-in name stays registered.
  EXPECT_FALSE(ComponentRegistry::Unregister("Transform"));
  EXPECT_TRUE(ComponentRegistry::IsRegistered("Transform"));
}

TEST(ComponentRegistryTest, ReRegisteringANameReplacesItsType) {
  Log::BeginCapture();
  ComponentRegistry::Register<First>("Swappable");
  // The later registration wins: the name now creates a Second, and a Second is reported under
  // that name.
  ComponentRegistry::Register<Second>("Swappable");
  EXPECT_TRUE(Log::CapturedContains("'Swappable' registered again", LogLevel::Warning));
  // The temporary unique_ptr lives until the end of this statement, long enough for the cast and
  // the comparison.
  EXPECT_NE(dynamic_cast<Second*>(ComponentRegistry::Create("Swappable").get()), nullptr);
  Second s;
  EXPECT_EQ(ComponentRegistry::NameOf(s), "Swappable");
  EXPECT_TRUE(ComponentRegistry::Unregister("Swappable"));
  EXPECT_FALSE(ComponentRegistry::IsRegistered("Swappable"));
  // Unregistering removes both directions, so an existing Second no longer has a name either.
  EXPECT_EQ(ComponentRegistry::NameOf(s), "");
  // The name is already gone, so a second removal returns false.
  EXPECT_FALSE(ComponentRegistry::Unregister("Swappable"));
  Log::EndCapture();
}

// Overrides a single frame callback, so its expected mask has exactly one entry, LATE_UPDATE.
class LateOnly : public Behaviour {
 public:
  void LateUpdate() override {}
};

// Registered by type, a component gets only the frame callbacks its class overrides; made
// by a hand-written factory its class is unknown, so it gets all of them.
TEST(ComponentRegistryTest, MadeComponentsGetTheFrameCallbacksOfTheirClass) {
  ComponentRegistry::Register<LateOnly>("RegistryLateOnly");
  ComponentRegistry::Register<First>("RegistryQuiet");
  // The type index names LateOnly here too, yet the mask below is ALL: the index alone does not
  // narrow the callbacks.
  ComponentRegistry::RegisterFactory("RegistryByHand", std::type_index(typeid(LateOnly)),
                                     [] { return std::unique_ptr<Component>(new LateOnly()); });
  EXPECT_EQ(ComponentRegistry::Create("RegistryLateOnly")->FrameCallMask(), FrameCalls::LATE_UPDATE);
  EXPECT_EQ(ComponentRegistry::Create("RegistryQuiet")->FrameCallMask(), FrameCalls::NONE);
  EXPECT_EQ(ComponentRegistry::Create("RegistryByHand")->FrameCallMask(), FrameCalls::ALL);
  for (const char* name : {"RegistryLateOnly", "RegistryQuiet", "RegistryByHand"}) ComponentRegistry::Unregister(name);
}

}  // namespace
