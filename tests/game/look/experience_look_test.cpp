// The experience scenes' own look components over simulated time: a panorama shown as the
// sky while enabled and the sky it found put back after, a missing panorama that leaves the
// sky alone, and jellyfish that beat, bob and drift without leaving their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/look/jelly_pulse.h"
#include "game/look/panorama_sky.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/media/texture.h"
#include "tests/game/look/look_fixture.h"

namespace look_test {
namespace {

using engine::GameObject;
using engine::RenderSettings;
using engine::Vector3;

class ExperienceLookTest : public LookTest {
 protected:
  void SetUp() override {
    LookTest::SetUp();
    RenderSettings::Reset();
  }
  void TearDown() override {
    RenderSettings::Reset();
    LookTest::TearDown();
  }
};

TEST_F(ExperienceLookTest, APanoramaIsTheSkyWhileEnabledAndTheOldSkyComesBack) {
  auto before = std::make_shared<engine::Material>("Skybox/Equirect");
  RenderSettings::set_skybox(before);
  const auto roots = Build(R"({ "objects": [ { "name": "Water", "components": [
      { "type": "PanoramaSky", "texture": "textures/deep-panorama.png", "tint": [0.8, 0.6, 1, 1],
        "exposure": 1.5, "rotation": 30 } ] } ] })");
  ASSERT_EQ(roots.size(), 1u);
  GameObject* water = roots.front();
  const auto* sky = water->GetComponent<PanoramaSky>();
  ASSERT_NE(sky, nullptr);
  ASSERT_NE(sky->material(), nullptr);
  const std::shared_ptr<engine::Material> shown = RenderSettings::skybox();
  ASSERT_EQ(shown, sky->material());
  ASSERT_NE(shown->shader(), nullptr);
  EXPECT_EQ(shown->shader()->name, "Skybox/Equirect");
  ASSERT_NE(shown->mainTexture(), nullptr);
  EXPECT_EQ(shown->mainTexture()->width(), 1024);
  // The sky shader doubles its tint: half of it shows the picture as tinted.
  const engine::Color tint = shown->GetColor("_Tint");
  EXPECT_FLOAT_EQ(tint.r, 0.4f);
  EXPECT_FLOAT_EQ(tint.g, 0.3f);
  EXPECT_FLOAT_EQ(tint.b, 0.5f);
  EXPECT_FLOAT_EQ(shown->GetFloat("_Exposure"), 1.5f);
  EXPECT_FLOAT_EQ(shown->GetFloat("_Rotation"), 30.0f);

  water->SetActive(false);
  EXPECT_EQ(RenderSettings::skybox(), before);
  water->SetActive(true);
  EXPECT_EQ(RenderSettings::skybox(), sky->material()) << "shown again, the same material";
  // A sky another part of the scene set since is left alone when this one goes.
  auto later = std::make_shared<engine::Material>("Skybox/Equirect");
  RenderSettings::set_skybox(later);
  water->SetActive(false);
  EXPECT_EQ(RenderSettings::skybox(), later);
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(ExperienceLookTest, AMissingPanoramaIsLoggedAndLeavesTheSkyAlone) {
  auto before = std::make_shared<engine::Material>("Skybox/Equirect");
  RenderSettings::set_skybox(before);
  const auto roots = Build(R"({ "objects": [ { "name": "Water", "components": [
      { "type": "PanoramaSky", "texture": "textures/no-such-panorama.png" } ] } ] })");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots.front()->GetComponent<PanoramaSky>()->material(), nullptr);
  EXPECT_EQ(RenderSettings::skybox(), before);
  bool named = false;
  for (const engine::LogEntry& e : engine::Log::Captured())
    named |= e.text.find("no-such-panorama.png") != std::string::npos;
  EXPECT_TRUE(named) << "the missing file is named in the log";
  roots.front()->SetActive(false);
  EXPECT_EQ(RenderSettings::skybox(), before);
}

TEST_F(ExperienceLookTest, JellyfishBeatAndBobWithoutLeavingTheirPlace) {
  GameObject* a = GameObject::Create("Jelly A");
  a->transform()->set_position({4, 1, 9});
  a->transform()->set_localScale({1.5f, 1.5f, 1.5f});
  a->transform()->set_localEulerAngles({0, 40, 0});
  auto* jellyA = a->AddComponent<JellyPulse>();
  GameObject* b = GameObject::Create("Jelly B");
  b->transform()->set_position({-6, -2, 3});
  auto* jellyB = b->AddComponent<JellyPulse>();
  jellyA->beatRate = jellyB->beatRate = 0.5f;
  jellyA->driftHeight = 0.8f;
  jellyA->driftSide = 0.3f;
  float lowest = 1e9f, highest = -1e9f, narrowest = 1e9f, widest = 0, apart = 0;
  int beats = 0;
  bool squeezed = false;
  for (int frame = 0; frame < 60 * 40; ++frame) {  // 40 s: twenty beats
    engine.Step();
    const Vector3 p = a->transform()->position();
    ASSERT_LE(std::fabs(p.y - 1), 0.8f + 1e-4f) << "frame " << frame;
    ASSERT_LE(std::fabs(p.x - 4), 0.3f + 1e-4f);
    ASSERT_LE(std::fabs(p.z - 9), 0.3f + 1e-4f);
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
    const Vector3 s = a->transform()->localScale();
    ASSERT_GE(jellyA->beat(), 0.0f);
    ASSERT_LE(jellyA->beat(), 1.0f);
    // A squeeze narrows the bell and stretches it, never past its squeeze.
    ASSERT_LE(s.x, 1.5f + 1e-4f);
    ASSERT_GE(s.x, 1.5f * (1 - jellyA->squeeze) - 1e-4f);
    ASSERT_GE(s.y, 1.5f - 1e-4f);
    ASSERT_FLOAT_EQ(s.x, s.z);
    narrowest = std::min(narrowest, s.x);
    widest = std::max(widest, s.x);
    if (jellyA->beat() > 0.95f && !squeezed) ++beats;
    squeezed = jellyA->beat() > 0.95f ? true : jellyA->beat() < 0.2f ? false : squeezed;
    apart = std::max(apart, std::fabs(jellyA->beat() - jellyB->beat()));
  }
  EXPECT_NEAR(beats, 20, 1) << "half a beat a second";
  EXPECT_GT(highest - lowest, 0.8f) << "it should bob through most of its range";
  EXPECT_LT(narrowest, 1.5f * (1 - 0.9f * jellyA->squeeze));
  EXPECT_NEAR(widest, 1.5f, 1e-3f);
  EXPECT_GT(apart, 0.3f) << "two jellyfish should not beat in step";

  a->SetActive(false);
  EXPECT_EQ(a->transform()->position(), (Vector3{4, 1, 9}));
  EXPECT_EQ(a->transform()->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
  EXPECT_NEAR(a->transform()->localEulerAngles().y, 40, 1e-3f);
}

}  // namespace
}  // namespace look_test
