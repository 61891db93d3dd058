// A component whose own field is called "type" (a UI picture's kind, a light's kind) loads
// from a file: the entry's "type" names the component and is never read as that field.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_builder.h"

namespace {

using namespace engine;

class KindHolder : public Behaviour {
 public:
  ENGINE_COMPONENT(KindHolder)
  enum class Kind { Simple = 0, Sliced = 1 };
  Kind type = Kind::Sliced;
  int size = 0;
  void VisitFields(FieldVisitor& v) override {
    v.Field("type", type, {"Simple", "Sliced"});
    v.Field("size", size);
  }
};

TEST(ComponentTypeField, TheEntrysTypeNamesTheComponentAndLeavesAFieldOfThatNameAlone) {
  ComponentRegistry::Register<KindHolder>("KindHolder");
  Engine engine;
  Log::BeginCapture();
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(R"({ "objects": [ { "name": "A", "components": [ { "type": "KindHolder", "size": 4 } ] } ] })",
                            "scenes/kind.scene.json"));
  while (!builder.BuildSome(engine.ActiveScene(), 16)) {
  }
  builder.Activate();
  EXPECT_TRUE(builder.Errors().empty()) << (builder.Errors().empty() ? "" : builder.Errors().front());
  ASSERT_EQ(builder.Roots().size(), 1u);
  auto* holder = builder.Roots()[0]->GetComponent<KindHolder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->type, KindHolder::Kind::Sliced) << "the field keeps its value";
  EXPECT_EQ(holder->size, 4);
  Log::EndCapture();
  (void)ComponentRegistry::Unregister("KindHolder");
}

}  // namespace
