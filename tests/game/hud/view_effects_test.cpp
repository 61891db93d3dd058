// ViewEffects: the flash and the vignette on the camera's shell: the vignette's falloff
// (clear in the middle, whole at the edge), fading out over game time (held by a pause),
// the shell hidden while nothing shows, and a weaker effect never cutting a stronger one short.
#include "game/hud/view_effects.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"

namespace {

using namespace engine;

class ViewEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    effects = GameObject::Create("Main Camera")->AddComponent<ViewEffects>();
  }
  void TearDown() override { engine_.reset(); }
  [[nodiscard]] GameObject* Layer(const char* name) const {
    for (size_t i = 0; i < effects->transform()->childCount(); ++i)
      if (effects->transform()->GetChild(i)->gameObject()->name == name) return effects->transform()->GetChild(i)->gameObject();
    return nullptr;
  }
  void Seconds(double s) { engine_->RunFor(s); }

  std::unique_ptr<Engine> engine_;
  ViewEffects* effects = nullptr;
};

TEST_F(ViewEffectsTest, TheVignetteIsClearInTheMiddleAndWholeAtTheEdge) {
  EXPECT_EQ(effects->VignetteFalloff(0), 0);
  EXPECT_EQ(effects->VignetteFalloff(effects->vignetteInner), 0);
  EXPECT_GT(effects->VignetteFalloff(40), 0.2f);
  EXPECT_LT(effects->VignetteFalloff(40), 0.8f);
  EXPECT_EQ(effects->VignetteFalloff(effects->vignetteOuter), 1);
  EXPECT_EQ(effects->VignetteFalloff(180), 1);
  // The shell's vertices carry it: straight ahead clear, behind whole; seen from inside.
  GameObject* vignette = Layer("Vignette");
  ASSERT_NE(vignette, nullptr);
  const Mesh& mesh = *vignette->GetComponent<MeshFilter>()->sharedMesh;
  ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
  float ahead = 1, behind = 0;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vector3 d = mesh.vertices[i].Normalized();
    if (d.z > 0.99f) ahead = std::min(ahead, 1 - mesh.colors[i].a);
    if (d.z < -0.99f) behind = std::max(behind, mesh.colors[i].a);
  }
  EXPECT_EQ(ahead, 1) << "clear straight ahead";
  EXPECT_EQ(behind, 1);
  const std::vector<int>& t = mesh.triangles();
  ASSERT_GE(t.size(), 3u);
  const Vector3 a = mesh.vertices[t[0]], b = mesh.vertices[t[1]], c = mesh.vertices[t[2]];
  EXPECT_LT(Vector3::Dot(Vector3::Cross(b - a, c - a), a + b + c), 0) << "the faces look inwards";
}

TEST_F(ViewEffectsTest, EachFadesOutOverGameTimeAndThePauseHoldsIt) {
  engine_->Step();
  EXPECT_FALSE(Layer("Flash")->activeSelf()) << "nothing drawn while nothing shows";
  EXPECT_FALSE(Layer("Vignette")->activeSelf());
  effects->Flash({1, 0.5f, 0.4f, 0.6f}, 0.5f);
  effects->Vignette({0.5f, 0, 0, 0.9f}, 1.0f);
  EXPECT_FLOAT_EQ(effects->FlashAlpha(), 0.6f) << "strong at once";
  EXPECT_FLOAT_EQ(effects->VignetteAlpha(), 0.9f);
  EXPECT_TRUE(Layer("Flash")->activeSelf());
  const Material* flash = Layer("Flash")->GetComponent<MeshRenderer>()->sharedMaterial();
  ASSERT_NE(flash, nullptr);
  EXPECT_FLOAT_EQ(flash->color().a, 0.6f);
  Seconds(0.25);
  EXPECT_NEAR(effects->FlashAlpha(), 0.6f * 0.25f, 0.02f) << "half way, a quarter left";
  EXPECT_NEAR(flash->color().a, effects->FlashAlpha(), 1e-6f);
  const float held = effects->VignetteAlpha();
  engine_->clock().SetTimeScale(0);
  Seconds(2);
  EXPECT_FLOAT_EQ(effects->VignetteAlpha(), held) << "a pause holds it";
  engine_->clock().SetTimeScale(1);
  Seconds(0.3);
  EXPECT_EQ(effects->FlashAlpha(), 0);
  EXPECT_FALSE(Layer("Flash")->activeSelf());
  EXPECT_GT(effects->VignetteAlpha(), 0);
  Seconds(0.5);
  EXPECT_EQ(effects->VignetteAlpha(), 0);
  EXPECT_FALSE(Layer("Vignette")->activeSelf());
}

TEST_F(ViewEffectsTest, AWeakerEffectNeverCutsAStrongerOneShort) {
  engine_->Step();
  effects->Vignette({0.5f, 0, 0, 0.9f}, 1.0f);  // a crash
  effects->Vignette({0.6f, 0, 0, 0.4f}, 0.3f);  // a graze in the same moment
  EXPECT_FLOAT_EQ(effects->VignetteAlpha(), 0.9f);
  Seconds(0.5);
  EXPECT_GT(effects->VignetteAlpha(), 0.2f) << "the crash's still runs";
  effects->Vignette({0.6f, 0, 0, 0.6f}, 0.3f);  // stronger than what is left now
  EXPECT_FLOAT_EQ(effects->VignetteAlpha(), 0.6f);
}

}  // namespace
