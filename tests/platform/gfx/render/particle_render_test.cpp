// Particle systems drawn by cameras: where the billboards land, one draw call per system,
// depth against opaque meshes, blending, fog.
#include <gtest/gtest.h>

#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/texture2d.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

const Color32 BACKGROUND{0, 0, 0, 255}, RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255};

// From (0, 0, -10) with a 60 degree view 96 pixels high, one unit at z = 0 is 48 / tan 30 / 10
// = 8.3 pixels.
constexpr float PIXELS_PER_UNIT = 8.3138f;

class Particles : public RenderTest {
 protected:
  /// A world-space emitter whose particles stay where Emit puts them, one colour, for a long time.
  ParticleSystem* MakeEmitter(Color color, float size = 1) {
    GameObject* go = GameObject::Create("emitter");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->simulationSpace = ParticleSpace::World;
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->startSizeMin = ps->startSizeMax = size;
    ps->startLifetimeMin = ps->startLifetimeMax = 100;
    ps->startColor = ps->endColor = color;
    go->SetActive(true);
    return ps;
  }

  /// Emits one particle at a world position.
  static void EmitAt(ParticleSystem* ps, Vector3 position) {
    ps->transform()->set_position(position);
    ps->Emit(1);
  }

  Camera* BlackCamera() {
    Camera* cam = MakeCamera("cam");
    cam->backgroundColor = Color(0, 0, 0, 1);
    return cam;
  }

  /// The pixel showing world point (x, y, 0) to BlackCamera.
  Color32 At(const PixelImage& img, float x, float y) {
    return PixelFromBottom(img, static_cast<int>(64 + x * PIXELS_PER_UNIT), static_cast<int>(48 + y * PIXELS_PER_UNIT));
  }

  RenderStats Draw(Camera& cam) {
    renderer.BeginFrame();
    renderer.RenderCamera(cam);
    RenderStats s = renderer.frameStats();
    renderer.EndFrame();
    return s;
  }
};

TEST_F(Particles, BillboardsLandWhereTheirParticlesAreInOneDrawCall) {
  ParticleSystem* ps = MakeEmitter(Color::red());
  EmitAt(ps, {-2, 0, 0});
  EmitAt(ps, {2, 1, 0});
  Camera* cam = BlackCamera();
  RenderStats s = Draw(*cam);
  EXPECT_EQ(s.drawCalls, 1);
  EXPECT_EQ(s.particles, 2);
  EXPECT_EQ(s.triangles, 4);
  PixelImage img = Frame();
  auto at = [&](float x, float y) { return At(img, x, y); };
  EXPECT_TRUE(Near(at(-2, 0), RED));
  EXPECT_TRUE(Near(at(2, 1), RED));
  EXPECT_TRUE(Near(at(0, 0), BACKGROUND));
  EXPECT_TRUE(Near(at(2, 0), BACKGROUND)) << "a unit below the second one";
  // The built-in sprite is round: the quad's corner stays clear.
  EXPECT_TRUE(Near(at(-2 + 0.45f, 0.45f), BACKGROUND));
  EXPECT_TRUE(Near(at(-2 + 0.3f, 0), RED));
}

TEST_F(Particles, ATextureReplacesTheRoundSpriteTintedByTheParticleColour) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, x == 0 ? Color::white() : Color::green());
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  ParticleSystem* ps = MakeEmitter(Color(1, 0, 1, 1), 2);
  ps->texture = texture;
  EmitAt(ps, {0, 0, 0});
  Draw(*BlackCamera());
  PixelImage img = Frame();
  // Left half white x magenta; right half green x magenta = black; corners drawn too.
  EXPECT_TRUE(Near(At(img, -0.9f, -0.9f), Color32{255, 0, 255, 255}));
  EXPECT_TRUE(Near(At(img, 0.5f, 0), BACKGROUND));
  EXPECT_TRUE(Near(At(img, -1.3f, 0), BACKGROUND)) << "outside the quad";
}

TEST_F(Particles, ManyParticlesOfOneSystemTakeOneDrawCallBesideTheMeshes) {
  ParticleSystem* ps = MakeEmitter(Color::green(), 0.2f);
  ps->shape = ParticleShape::Box;
  ps->shapeExtents = {3, 2, 1};
  ps->Emit(200);
  ParticleSystem* second = MakeEmitter(Color::red(), 0.2f);
  second->Emit(50);
  MakeObject("box", Mesh::Box(), Colored("Unlit/Color", Color::blue()), {0, 0, 5});
  RenderStats s = Draw(*BlackCamera());
  EXPECT_EQ(s.particles, 250);
  EXPECT_EQ(s.drawCalls, 3) << "one for the box, one per particle system";
  EXPECT_LT(s.drawCalls, s.particles);
}

TEST_F(Particles, OpaqueMeshesHideParticlesBehindThemTable) {
  struct Case {
    float z;  // the particle's depth; the box fills z -0.5 .. 0.5
    Color32 expected;
  };
  const Case cases[] = {{3, RED}, {-3, GREEN}};
  MakeObject("box", Mesh::Box(), Colored("Unlit/Color", Color::red()), {0, 0, 0});
  Camera* cam = BlackCamera();
  for (const Case& c : cases) {
    ParticleSystem* ps = MakeEmitter(Color::green(), 0.5f);
    EmitAt(ps, {0, 0, c.z});
    Draw(*cam);
    EXPECT_TRUE(Near(PixelFromBottom(Frame(), 64, 48), c.expected)) << "particle at z " << c.z;
    EXPECT_TRUE(Near(PixelFromBottom(Frame(), 64 + 20, 48), BACKGROUND));
    Object::DestroyImmediate(ps->gameObject());
  }
}

TEST_F(Particles, AlphaBlendsBackToFrontAndAdditiveAdds) {
  // Two overlapping half-transparent particles, emitted nearest first: sorting puts the far
  // (blue) one under the near (red) one.
  ParticleSystem* alpha = MakeEmitter(Color(0, 0, 1, 0.5f));
  EmitAt(alpha, {-2, 0, -1});
  ParticleSystem* near = MakeEmitter(Color(1, 0, 0, 0.5f));
  EmitAt(near, {-2, 0, -2});
  ParticleSystem* add = MakeEmitter(Color(0.4f, 0, 0, 1));
  add->blend = ParticleBlend::Additive;
  EmitAt(add, {2, 0, 0});
  EmitAt(add, {2, 0, 0.5f});
  Draw(*BlackCamera());
  PixelImage img = Frame();
  // Far blue over black: (0, 0, 128); near red over that: (128, 0, 64).
  EXPECT_TRUE(Near(At(img, -2.2f, 0), Color32{128, 0, 64, 255}, 3));
  EXPECT_TRUE(Near(At(img, 2, 0), Color32{204, 0, 0, 255}, 3));
}

TEST_F(Particles, FogFadesParticlesAsItFadesMeshes) {
  RenderSettings::Reset();
  RenderSettings::set_fog(true);
  RenderSettings::set_fogMode(FogMode::Linear);
  RenderSettings::set_fogStartDistance(0);
  RenderSettings::set_fogEndDistance(20);
  RenderSettings::set_fogColor(Color::blue());
  ParticleSystem* ps = MakeEmitter(Color::red());
  EmitAt(ps, {0, 0, 0});  // 10 from the camera: half fogged
  Draw(*BlackCamera());
  Color32 c = PixelFromBottom(Frame(), 64, 48);
  RenderSettings::Reset();
  EXPECT_TRUE(Near(c, Color32{128, 0, 128, 255}, 3));
}

TEST_F(Particles, BubblesOverAScene) {
  RenderSettings::Reset();
  RenderSettings::set_fog(true);
  RenderSettings::set_fogMode(FogMode::ExponentialSquared);
  RenderSettings::set_fogDensity(0.05f);
  RenderSettings::set_fogColor(Color(0.05f, 0.25f, 0.35f, 1));
  MakeObject("rock", Mesh::Box(), Colored("Unlit/Color", Color(0.6f, 0.5f, 0.3f, 1)), {0, -1, 2});
  GameObject* go = GameObject::Create("bubbles");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->randomSeed = 3;
  ps->emissionRate = 40;
  ps->shape = ParticleShape::Box;
  ps->shapeExtents = {3, 0.2f, 2};
  ps->gravity = {0, 2, 0};
  ps->startSpeedMin = 0;
  ps->startSpeedMax = 0.3f;
  ps->startSizeMin = 0.15f;
  ps->startSizeMax = 0.5f;
  ps->startLifetimeMin = 2;
  ps->startLifetimeMax = 3.5f;
  ps->startColor = Color(0.8f, 0.95f, 1, 0.8f);
  ps->endColor = Color(0.8f, 0.95f, 1, 0);
  go->transform()->set_position({0, -4.5f, 1});
  go->SetActive(true);
  engine.Run(150);
  Camera* cam = MakeCamera("cam");
  cam->backgroundColor = RenderSettings::fogColor();
  RenderStats s = Draw(*cam);
  RenderSettings::Reset();
  EXPECT_GT(s.particles, 40);
  EXPECT_EQ(s.drawCalls, 2);
  ExpectGolden("particles_bubbles", Frame());
}

}  // namespace
}  // namespace engine::testing
