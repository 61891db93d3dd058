#include "platform/engine/media/material.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/resources.h"
#include "tests/platform/media/temp_file.h"

namespace engine {
namespace {

TEST(Shader, BuiltInsAreFoundByNameAndUnknownOnesLogged) {
  for (const char* n : {"Unlit/Color", "Unlit/Texture", "Lit/Fog", "UI/Default", "Skybox/Equirect", "Hidden/LensDistortion"})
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

// Material files below an assets folder of the test's own.
class MaterialFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Paths::AssetsFolder();
    Paths::SetAssetsFolder(folder_.File(""));
    std::filesystem::create_directories(folder_.File("Materials"));
    std::filesystem::create_directories(folder_.File("Textures"));
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_NE(stbi_write_png(folder_.File("Textures/stripes.png").c_str(), 2, 1, 4, rgba, 8), 0);
    Log::BeginCapture();
  }
  void TearDown() override {
    Log::EndCapture();
    Paths::SetAssetsFolder(saved_);
  }
  void WriteMaterial(const std::string& name, const std::string& text) {
    std::ofstream(folder_.File("Materials/" + name + ".json")) << text;
  }

  TempFolder folder_;
  std::string saved_;
};

TEST_F(MaterialFileTest, AGoodFileGivesAFreshInstanceWithItsValues) {
  WriteMaterial("LensDistortion", R"({"shader": "Hidden/LensDistortion", "renderQueue": 3100,
    "colors": {"_Tint": [0.5, 0.25, 1]}, "floats": {"_AberrationOffset": -1.5},
    "vectors": {"_Center": [0.4, 0.5], "_SHIFT": [0.5, 0, 0, 0]}, "textures": {"_MainTex": "Textures/stripes"}})");
  std::shared_ptr<Material> a = Resources::LoadMaterial("Materials/LensDistortion");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "LensDistortion");
  EXPECT_EQ(a->shader()->name, "Hidden/LensDistortion");
  EXPECT_EQ(a->renderQueue(), 3100);
  EXPECT_TRUE(a->IsTransparent());
  EXPECT_FLOAT_EQ(a->GetFloat("_AberrationOffset"), -1.5f);
  const Vector4 center = a->GetVector("_Center");
  EXPECT_FLOAT_EQ(center.x, 0.4f);
  EXPECT_FLOAT_EQ(center.y, 0.5f);
  EXPECT_FLOAT_EQ(center.z, 0) << "missing vector parts are 0";
  EXPECT_FLOAT_EQ(a->GetColor("_Tint").a, 1) << "a colour's missing alpha is 1";
  EXPECT_FLOAT_EQ(a->GetVector("_CONVERGE").x, 0) << "properties the file leaves out keep the shader's value";
  auto texture = std::dynamic_pointer_cast<Texture2D>(a->mainTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->GetPixel32(1, 0), (Color32{0, 0, 255, 255}));

  std::shared_ptr<Material> b = Resources::LoadMaterial("Materials/LensDistortion.json");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get()) << "each call gives its own instance";
  b->SetFloat("_AberrationOffset", 0);
  EXPECT_FLOAT_EQ(a->GetFloat("_AberrationOffset"), -1.5f);
  EXPECT_EQ(a->mainTexture(), b->mainTexture()) << "the image itself is shared";
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Warning)) << "a good file logs nothing";
}

TEST_F(MaterialFileTest, MissingMalformedOrUnknownShaderFilesGiveNullAndSayWhy) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* logged;
  };
  const Case cases[] = {
      {"Missing", nullptr, "material 'Materials/Missing' could not be loaded"},
      {"NotJson", "{\"shader\": ", "not valid JSON"},
      {"List", "[1, 2]", "the top level is not an object"},
      {"NoShader", R"({"floats": {"_X": 1}})", "\"shader\" (a shader name) is missing"},
      {"UnknownShader", R"({"shader": "Legacy/Bumped"})", "unknown shader 'Legacy/Bumped'"},
      {"BadQueue", R"({"shader": "Unlit/Color", "renderQueue": "late"})", "\"renderQueue\" is not a whole number"},
      {"BadFloat", R"({"shader": "Unlit/Color", "floats": {"_X": "one"}})", "is not a number"},
      {"BadVector", R"({"shader": "Unlit/Color", "vectors": {"_V": [1, 2, 3, 4, 5]}})", "not a list of 1 to 4 numbers"},
      {"BadColor", R"({"shader": "Unlit/Color", "colors": {"_Color": "red"}})", "not a list of 1 to 4 numbers"},
      {"BadTexture", R"({"shader": "Unlit/Texture", "textures": {"_MainTex": 7}})", "is not a texture path"},
  };
  for (const Case& c : cases) {
    if (c.text) WriteMaterial(c.name, c.text);
    Log::EndCapture();
    Log::BeginCapture();
    EXPECT_EQ(Resources::LoadMaterial(std::string("Materials/") + c.name), nullptr) << c.name;
    EXPECT_TRUE(Log::CapturedContains(c.logged, LogLevel::Error)) << c.name << ": expected '" << c.logged << "'";
  }
  // Paths out of the assets folder are refused, not read.
  EXPECT_EQ(Resources::LoadMaterial("../Materials/NotJson"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("'..' is not allowed", LogLevel::Error));

  // A missing texture is no reason to lose the material: it is logged and left unset.
  WriteMaterial("NoImage", R"({"shader": "Unlit/Texture", "textures": {"_MainTex": "Textures/nowhere"}})");
  std::shared_ptr<Material> m = Resources::LoadMaterial("Materials/NoImage");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mainTexture(), nullptr);
  EXPECT_TRUE(Log::CapturedContains("texture 'Textures/nowhere' for '_MainTex' is missing", LogLevel::Warning));
}

}  // namespace
}  // namespace engine
