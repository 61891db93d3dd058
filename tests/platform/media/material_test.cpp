/*
 * Checks the chain from shader to material to renderer, then fog and the list of lights. A
 * Material takes its defaults and render queue from the shader it names and lays its own values
 * over them. A MeshRenderer can share one Material with others until its own material is asked
 * for, which gives it a private copy. The tests that create game objects or change render settings
 * build an engine first, because that state lives in it.
 */
#include "platform/engine/media/material.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/media/texture2d.h"

namespace engine {
namespace {

TEST(Shader, BuiltInsAreFoundByNameAndUnknownOnesLogged) {
  for (const char* n : {"Unlit/Color", "Unlit/Texture", "Lit/Fog", "UI/Default", "Skybox/Equirect"})
    EXPECT_NE(Shader::Find(n), nullptr) << n;
  Log::BeginCapture();
  EXPECT_EQ(Shader::Find("Legacy/Bumped"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("no shader named 'Legacy/Bumped'", LogLevel::Warning));
  Log::EndCapture();
}

TEST(Material, StartsWithTheShadersValuesAndKeepsWhatIsSet) {
  Material m("Lit/Fog");
  EXPECT_EQ(m.shader()->name, "Lit/Fog");
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_FALSE(m.HasProperty("_Cutoff"));

  m.set_color({1, 0, 0, 0.5f});
  // The shader does not declare this property, yet setting it adds it to the material, so
  // HasProperty turns true.
  m.SetFloat("_Cutoff", 0.3f);
  m.SetVector("_Scroll", {1, 2, 3, 4});
  auto tex = std::make_shared<Texture2D>(2, 2);
  m.set_mainTexture(tex);
  EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.3f);
  EXPECT_TRUE(m.HasProperty("_Cutoff"));
  EXPECT_EQ(m.GetVector("_Scroll"), Vector4(1, 2, 3, 4));
  EXPECT_EQ(m.GetTexture("_MainTex"), tex);
  EXPECT_EQ(m.GetVector("_Color"), Vector4(1, 0, 0, 0.5f)) << "a colour reads as a vector";
  // An unknown name reads as zeros, alpha included, rather than as white.
  EXPECT_EQ(m.GetColor("_Missing"), Color(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);

  Material copy(m);
  copy.set_color(Color::blue());
  EXPECT_EQ(m.color(), Color(1, 0, 0, 0.5f)) << "a copy changes apart";
}

TEST(Material, RenderQueueComesFromTheShaderUnlessSet) {
  struct Case {
    const char* shader;
    int queue;
    bool transparent;
  };
  const Case cases[] = {{"Unlit/Color", 2000, false}, {"UI/Default", 3000, true}, {"Skybox/Equirect", 1000, false}};
  for (const Case& c : cases) {
    Material m(c.shader);
    EXPECT_EQ(m.renderQueue(), c.queue) << c.shader;
    EXPECT_EQ(m.IsTransparent(), c.transparent) << c.shader;
  }
  Material glass("Unlit/Color");
  // Transparency follows from the queue in force, not from the shader, so the override makes an
  // opaque shader count as transparent.
  glass.set_renderQueue(RenderQueue::TRANSPARENT + 10);
  EXPECT_TRUE(glass.IsTransparent());
  // -1 removes the override, and the shader's own queue applies again.
  glass.set_renderQueue(-1);
  EXPECT_EQ(glass.renderQueue(), 2000);
  Log::BeginCapture();
  // An unknown shader name still gives a usable material, which falls back to Unlit/Color.
  Material fallback("No/Such");
  EXPECT_EQ(fallback.shader()->name, "Unlit/Color");
  Log::EndCapture();
}

TEST(MeshRendererMaterial, MaterialIsAnInstanceAndSharedMaterialIsShared) {
  Engine engine;
  auto shared = std::make_shared<Material>("Unlit/Color");
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  a->set_sharedMaterial(shared);
  b->set_sharedMaterial(shared);
  // The first call to material copies the shared one and puts the copy in its place on a, so the
  // red stays off shared and b.
  a->material()->set_color(Color::red());
  EXPECT_EQ(shared->color(), Color::white());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::white());
  EXPECT_EQ(a->material(), a->sharedMaterial()) << "the instance is kept";
  EXPECT_EQ(a->material()->color(), Color::red());
}

TEST(RenderSettings, FogFactorFollowsTheMode) {
  Engine engine;
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(100), 0.0f) << "fog is off by default";
  RenderSettings::set_fog(true);
  RenderSettings::set_fogMode(FogMode::Linear);
  RenderSettings::set_fogStartDistance(10);
  RenderSettings::set_fogEndDistance(30);
  // Linear fog rises from 0 at the start distance to 1 at the end: (20 - 10) / (30 - 10) = 0.5.
  // Distances outside that range are clamped.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(5), 0.0f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(20), 0.5f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(50), 1.0f);
  RenderSettings::set_fogMode(FogMode::Exponential);
  RenderSettings::set_fogDensity(0.1f);
  // The exponent is density * distance = 0.1 * 10 = 1.
  EXPECT_NEAR(RenderSettings::FogFactor(10), 1.0f - std::exp(-1.0f), 1e-6f);
  RenderSettings::set_fogMode(FogMode::ExponentialSquared);
  // Here the product is squared: (0.1 * 20)^2 = 4.
  EXPECT_NEAR(RenderSettings::FogFactor(20), 1.0f - std::exp(-4.0f), 1e-6f);
  RenderSettings::Reset();
  EXPECT_FALSE(RenderSettings::fog());
}

TEST(Light, EnabledLightsAreListed) {
  Engine engine;
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
  lamp->type = LightType::Point;
  EXPECT_EQ(Light::allLights(), (std::vector<Light*>{sun, lamp}));
  // The light itself is not switched off; its inactive object is enough to take it off the list.
  lamp->gameObject()->SetActive(false);
  EXPECT_EQ(Light::allLights(), (std::vector<Light*>{sun}));
  EXPECT_EQ(sun->type, LightType::Directional);
  EXPECT_FLOAT_EQ(sun->intensity, 1.0f);
}

}  // namespace
}  // namespace engine
