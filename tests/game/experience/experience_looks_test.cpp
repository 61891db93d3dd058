// The shipped experience scenes as a player in normal mode sees them, drawn offscreen in
// several directions: the deep is dark with glowing life wherever one looks, the wreck
// shows its hull and its mast straight ahead, the four scenes look unlike one another, and
// leaving a scene takes its water and sky with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/camera/camera_rotation.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/pixel_image.h"
#include "platform/gfx/render/renderer.h"
#include "tests/game/flow/flow_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using engine::GameObject;
using engine::PixelImage;

struct Mean {
  double r = 0, g = 0, b = 0;
  [[nodiscard]] double Luma() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

Mean MeanOf(const PixelImage& im) {
  Mean m;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      m.r += im.At(x, y).r;
      m.g += im.At(x, y).g;
      m.b += im.At(x, y).b;
    }
  const double n = static_cast<double>(im.width) * im.height;
  return {m.r / n, m.g / n, m.b / n};
}

// Pixels that shine out of the dark: bright in blue or green, well above red.
int GlowingPixels(const PixelImage& im) {
  int n = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const auto c = im.At(x, y);
      n += std::max(c.g, c.b) >= 90 && std::max(c.g, c.b) > c.r + 30;
    }
  return n;
}

int ChangedPixels(const PixelImage& a, const PixelImage& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
    }
  return n;
}

// Pixels whose colour, taken relative to its frame's mean colour, differs between the two
// frames: a scene that is another one tinted (every channel scaled) changes almost none.
int ChangedBeyondATint(const PixelImage& a, const PixelImage& b) {
  const Mean ma = MeanOf(a), mb = MeanOf(b);
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      const double d = std::fabs(p.r / (ma.r + 1) - q.r / (mb.r + 1)) + std::fabs(p.g / (ma.g + 1) - q.g / (mb.g + 1)) +
                       std::fabs(p.b / (ma.b + 1) - q.b / (mb.b + 1));
      n += d > 0.6;
    }
  return n;
}

class ExperienceLooksTest : public FlowTest {
 protected:
  static constexpr int W = 192, H = 108;

  void SetUp() override {
    FlowTest::SetUp();
    engine::Screen::SetResolution(W, H);
    ASSERT_TRUE(context_.Create(W, H)) << "no OpenGL 3.3 core context for render tests: " << context_.error();
    ASSERT_TRUE(renderer_.Initialise()) << "renderer did not initialise on " << context_.Description();
    renderer_.SetScreenFramebuffer(0, W, H);
    renderer_.SetRenderTarget(nullptr);
  }
  void TearDown() override {
    if (renderer_.IsInitialised()) renderer_.Shutdown();
    context_.Destroy();
    engine::RenderSettings::Reset();
    FlowTest::TearDown();
  }

  /// Enters `scene` in normal mode and lets it run for a few seconds (the emitters fill).
  void Visit(const std::string& scene) {
    ASSERT_NE(StartFlow(false), nullptr);
    ASSERT_TRUE(Enter(scene));
    Frames(3);
    camera_ = engine::Camera::main();
    ASSERT_NE(camera_, nullptr);
    // The view is turned by the test, as a drag would turn it.
    if (auto* drag = camera_->gameObject()->GetComponent<CameraRotation>()) drag->set_enabled(false);
  }

  /// The world as the main camera sees it at the given pitch and yaw (UI not drawn).
  PixelImage Look(float pitch, float yaw) {
    camera_->transform()->set_localEulerAngles({pitch, yaw, 0});
    Frame();
    renderer_.BeginFrame();
    renderer_.RenderCamera(*camera_);
    PixelImage frame = renderer_.ReadFramebuffer(0, 0, W, H);
    drawCalls_ = std::max(drawCalls_, renderer_.stats().drawCalls);
    renderer_.EndFrame();
    return frame;
  }

  SceneRef<engine::Camera> camera_{"camera_"};
  /// Most draw calls of a frame drawn so far.
  int64_t drawCalls_ = 0;

 private:
  engine::OffscreenContext context_;
  engine::Renderer renderer_;
};

TEST_F(ExperienceLooksTest, TheDeepIsDarkWithGlowingLifeWhereverOneLooks) {
  Visit("ExperienceDeep");
  struct View {
    float pitch, yaw;
  };
  for (const View v : {View{0, 0}, View{0, 90}, View{0, 180}, View{0, 270}, View{-40, 45}, View{35, 200}}) {
    SCOPED_TRACE("pitch " + std::to_string(v.pitch) + ", yaw " + std::to_string(v.yaw));
    const PixelImage frame = Look(v.pitch, v.yaw);
    EXPECT_LT(MeanOf(frame).Luma(), 28) << "the deep is dark";
    EXPECT_GT(GlowingPixels(frame), W * H / 400) << "and something glows in it";
  }
  EXPECT_LT(drawCalls_, 100) << "an experience's budget: well under the game's 200";
}

TEST_F(ExperienceLooksTest, TheWreckShowsItsHullAndItsMastStraightAhead) {
  Visit("ExperienceWreck");
  GameObject* hull = GameObject::Find("Hull");
  GameObject* mast = GameObject::Find("Fore Mast");
  ASSERT_NE(hull, nullptr);
  ASSERT_NE(mast, nullptr);
  const PixelImage ahead = Look(0, 0);
  EXPECT_LT(drawCalls_, 100) << "an experience's budget: well under the game's 200";
  // What each covers: the frame with it and the frame without it.
  mast->SetActive(false);
  const PixelImage noMast = Look(0, 0);
  hull->SetActive(false);
  const PixelImage noHull = Look(0, 0);
  EXPECT_GT(ChangedPixels(ahead, noMast), W * H / 250) << "the mast stands in view";
  EXPECT_GT(ChangedPixels(noMast, noHull), W * H / 20) << "the hull fills a good part of the view";
  // The mast's top, not only its foot, is inside the view.
  const engine::Vector3 top = mast->transform()->TransformPoint({0, 9, 0});
  hull->SetActive(true);
  mast->SetActive(true);
  const engine::Vector3 onScreen = camera_->WorldToViewportPoint(top);
  EXPECT_GT(onScreen.z, 0);
  EXPECT_GT(onScreen.y, 0.5f);
  EXPECT_LT(onScreen.y, 1.0f);
  EXPECT_GT(onScreen.x, 0.0f);
  EXPECT_LT(onScreen.x, 1.0f);
}

TEST_F(ExperienceLooksTest, TheFourExperiencesLookUnlikeEachOther) {
  const std::array<const char*, 4> scenes{"ExperienceReef", "ExperienceKelp", "ExperienceDeep", "ExperienceWreck"};
  std::array<PixelImage, 4> ahead{};
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (i > 0) Restart();
    Visit(scenes[i]);
    ahead[i] = Look(0, 0);
  }
  // Two scenes that share a backdrop, or one a tint of the other, differ in few pixels.
  for (size_t i = 0; i < scenes.size(); ++i)
    for (size_t j = i + 1; j < scenes.size(); ++j) {
      EXPECT_GT(ChangedBeyondATint(ahead[i], ahead[j]), W * H / 4)
          << scenes[i] << " and " << scenes[j] << " look alike";
    }
  EXPECT_GT(MeanOf(ahead[1]).Luma(), 2 * MeanOf(ahead[2]).Luma()) << "the deep is darker than the kelp forest";
}

TEST_F(ExperienceLooksTest, LeavingAnExperienceTakesItsWaterAndSkyWithIt) {
  for (const char* scene : {"ExperienceDeep", "ExperienceWreck"}) {
    SCOPED_TRACE(scene);
    Restart();
    Visit(scene);
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_NE(engine::RenderSettings::skybox(), nullptr);
    ASSERT_TRUE(Enter("ExitScreen"));
    EXPECT_FALSE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
  }
}

}  // namespace
}  // namespace veyra_test
