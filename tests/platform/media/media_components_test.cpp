// Scene files name the engine's components once RegisterMediaComponents ran, and every
// field of a light, including its kind, can be given there.
#include "platform/engine/media/media_components.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/scene/scene_builder.h"

namespace engine {
namespace {

TEST(MediaComponents, SceneFilesBuildRenderersCollidersAndLightsOfAnyKind) {
  Engine engine;
  RegisterMediaComponents();
  RegisterMediaComponents();  // again is harmless
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(R"({ "objects": [ { "name": "Lamp", "components": [
      { "type": "Light", "lightType": "Point", "range": 12, "intensity": 2 },
      { "type": "MeshFilter", "mesh": "Box" }, { "type": "MeshRenderer", "shader": "Unlit/Color" },
      { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 4] }, { "type": "Rigidbody" } ] } ] })",
                            "lamp.scene.json"));
  builder.BuildSome(engine.ActiveScene(), 10);
  builder.Activate();
  EXPECT_TRUE(builder.Errors().empty()) << builder.Errors().front();
  ASSERT_EQ(builder.Roots().size(), 1u);
  GameObject* lamp = builder.Roots()[0];
  auto* light = lamp->GetComponent<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->type, LightType::Point);
  EXPECT_FLOAT_EQ(light->range, 12);
  ASSERT_NE(lamp->GetComponent<MeshRenderer>(), nullptr);
  auto* box = lamp->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size, (Vector3{2, 3, 4}));
}

}  // namespace
}  // namespace engine
