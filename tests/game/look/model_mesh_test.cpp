// ModelMesh: models and materials are shared between the objects that show them, sub-meshes
// get their looks by name, and a model or texture that cannot be read is reported once and
// shows nothing, without stopping the scene.
#include "game/look/model_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/shader.h"
#include "tests/game/look/look_fixture.h"

namespace look_test {
namespace {

using engine::GameObject;

class ModelMeshTest : public LookTest {};

constexpr const char* TWO_JETS = R"({ "objects": [
    { "name": "Jet A", "components": [ { "type": "ModelMesh", "model": "models/jet.obj", "materials": [
        { "name": "hull", "color": [1, 0, 0] }, { "color": [0, 0, 1], "shader": "Unlit/Color" } ] } ] },
    { "name": "Jet B", "components": [ { "type": "ModelMesh", "model": "models/jet.obj", "materials": [
        { "name": "hull", "color": [1, 0, 0] } ] } ] } ] })";

TEST_F(ModelMeshTest, SubMeshesGetTheirLooksByNameAndShareModelsAndMaterials) {
  std::vector<std::string> errors;
  const auto roots = Build(TWO_JETS, &errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(roots.size(), 2u);
  auto* a = roots[0]->GetComponent<engine::MeshRenderer>();
  auto* b = roots[1]->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(roots[0]->GetComponent<ModelMesh>()->loaded());
  // One mesh in memory for both; its sub-meshes are the OBJ's materials, in file order.
  EXPECT_EQ(roots[0]->GetComponent<engine::MeshFilter>()->sharedMesh, roots[1]->GetComponent<engine::MeshFilter>()->sharedMesh);
  ASSERT_EQ(a->sharedMaterials.size(), 4u);  // hull, canopy, thruster, fin
  EXPECT_EQ(a->sharedMaterials[0]->color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(a->sharedMaterials[0]->shader()->name, "Lit/Fog");
  // The unnamed look covers every other sub-mesh.
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(a->sharedMaterials[i]->color(), (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(a->sharedMaterials[i]->shader()->name, "Unlit/Color");
  }
  // The same description is the same material; sub-meshes no look names are plain white.
  EXPECT_EQ(a->sharedMaterials[0], b->sharedMaterials[0]);
  EXPECT_EQ(b->sharedMaterials[1]->color(), engine::Color::white());
  // A renderer's own material (an animated tint) leaves the shared one alone.
  a->material()->set_color({0, 1, 0, 1});
  EXPECT_EQ(b->sharedMaterials[0]->color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(LoggedErrors(), std::vector<std::string>{});
}

TEST_F(ModelMeshTest, AModelOrTextureThatCannotBeReadIsReportedOnceAndShowsNothing) {
  struct Case {
    const char* what;
    const char* component;
    const char* logged;  // part of the one error logged
    bool shown;
  };
  const Case CASES[] = {
      {"missing model", R"({ "type": "ModelMesh", "model": "models/no-such.obj" })", "model 'models/no-such.obj' not found",
       false},
      {"outside the assets", R"({ "type": "ModelMesh", "model": "../../etc/passwd" })", "model '../../etc/passwd' not found",
       false},
      {"not a model", R"({ "type": "ModelMesh", "model": "animators/hands.json" })", "not read", false},
      {"no model named", R"({ "type": "ModelMesh" })", "names no model", false},
      {"missing texture", R"({ "type": "ModelMesh", "model": "models/coin.obj", "materials": [ { "texture": "textures/none.png" } ] })",
       "texture 'textures/none.png' not read", true},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    engine::Log::EndCapture();
    engine::Log::BeginCapture();
    const std::string one = std::string(R"({ "name": "Thing", "components": [ )") + c.component + " ] }";
    const auto roots = Build(R"({ "objects": [ )" + one + ", " + one + " ] }");
    ASSERT_EQ(roots.size(), 2u) << "the scene goes on loading";
    for (GameObject* root : roots) {
      auto* filter = root->GetComponent<engine::MeshFilter>();
      EXPECT_EQ(filter != nullptr && filter->sharedMesh != nullptr, c.shown);
      EXPECT_EQ(root->GetComponent<ModelMesh>()->loaded(), c.shown);
    }
    // Read once: the second object finds the failure remembered. An empty component is
    // each object's own mistake.
    int mentions = 0;
    for (const std::string& e : LoggedErrors()) mentions += e.find(c.logged) != std::string::npos;
    EXPECT_EQ(mentions, std::string(c.what) == "no model named" ? 2 : 1);
  }
}

}  // namespace
}  // namespace look_test
