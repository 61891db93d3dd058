// A frame of the underwater look drawn offscreen: the environment, the player's jet and the
// first modules of a track. The water is not one flat colour, the far end fades into the
// fog colour, the modules show, and the frame keeps to its draw-call budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/look/look_registry.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/scene/scene_builder.h"
#include "tests/game/look/look_fixture.h"
#include "tests/platform/gfx/render/render_fixture.h"

namespace look_test {
namespace {

using engine::Color32;
using engine::GameObject;
using engine::PixelImage;

class LookRenderTest : public engine::testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    PrepareLookComponents();
    engine::RenderSettings::Reset();
  }
  void TearDown() override {
    RenderTest::TearDown();
  }

  GameObject* BuildPreview() {
    engine::SceneBuilder builder;
    EXPECT_TRUE(builder.Parse(R"({ "objects": [ { "prefab": "prefabs/look/look-preview.json" } ] })", "preview"));
    builder.BuildSome(engine.ActiveScene(), 100000);
    builder.Activate();
    EXPECT_TRUE(builder.Errors().empty()) << builder.Errors().front();
    return builder.Roots().empty() ? nullptr : builder.Roots().front();
  }

  PixelImage Draw() {
    renderer.BeginFrame();
    renderer.RenderCamera(*engine::Camera::main());
    PixelImage frame = Frame();
    renderer.EndFrame();
    return frame;
  }
};

int Distance(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Mean colour of rows top..bottom and columns left..right (both ends excluded).
Color32 Mean(const PixelImage& img, int top, int bottom, int left, int right) {
  long r = 0, g = 0, b = 0, n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++n) {
      r += img.At(x, y).r;
      g += img.At(x, y).g;
      b += img.At(x, y).b;
    }
  return Color32{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255};
}

TEST_F(LookRenderTest, TheWaterFadesFarThingsIntoTheFogAndShowsTheModules) {
  GameObject* preview = BuildPreview();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(engine::Camera::main(), nullptr);
  for (int i = 0; i < 10; ++i) engine.Step();
  const engine::Color fog = engine::RenderSettings::fogColor();
  const Color32 fog32{static_cast<uint8_t>(std::lround(fog.r * 255)), static_cast<uint8_t>(std::lround(fog.g * 255)),
                      static_cast<uint8_t>(std::lround(fog.b * 255)), 255};
  const PixelImage frame = Draw();
  EXPECT_LT(renderer.stats().drawCalls, 200) << "the look's budget for 60 frames a second on llvmpipe";

  // Not a flat colour: many distinct colours over the frame.
  std::set<uint32_t> colours;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const Color32 c = frame.At(x, y);
      colours.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  EXPECT_GT(colours.size(), 300u);

  // The modules show: hiding them changes a good part of the frame.
  GameObject* modules = nullptr;
  for (GameObject* child : preview->children())
    if (child->name == "Modules") modules = child;
  ASSERT_NE(modules, nullptr);
  modules->SetActive(false);
  const PixelImage bare = Draw();
  int changed = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) changed += Distance(frame.At(x, y), bare.At(x, y)) > 24;
  EXPECT_GT(changed, WIDTH * HEIGHT / 20) << "the obstacles of the first modules should be in view";

  // Over the open sea floor the near sand (the bottom rows, beside the jet) is lit and far
  // from the water colour; the sand a hundred units off, just below the horizon, has faded
  // most of the way into it, and without the fog it would not have.
  auto nearSand = [&](const PixelImage& img) { return Distance(Mean(img, HEIGHT - 10, HEIGHT, 0, WIDTH / 4), fog32); };
  auto farSand = [&](const PixelImage& img) {
    return Distance(Mean(img, HEIGHT / 2 + 2, HEIGHT / 2 + 5, WIDTH / 4, 3 * WIDTH / 4), fog32);
  };
  EXPECT_GT(nearSand(bare), 60);
  EXPECT_LT(farSand(bare), nearSand(bare) / 3);
  engine::RenderSettings::set_fog(false);
  const PixelImage clear = Draw();
  EXPECT_GT(farSand(clear), 2 * farSand(bare) + 20) << "the fog is what fades the far end";

  // The oxygen alert tints the whole view red through the sphere round the camera.
  engine::RenderSettings::set_fog(true);
  auto* alert = engine::Camera::main()->gameObject()->GetComponentInChildren<engine::Animator>();
  ASSERT_NE(alert, nullptr);
  const PixelImage calm = Draw();
  alert->SetBool("oxygenAlert", true);
  for (int i = 0; i < 27; ++i) engine.Step();  // to the top of the pulse
  const PixelImage tinted = Draw();
  const Color32 before = Mean(calm, 0, HEIGHT, 0, WIDTH), after = Mean(tinted, 0, HEIGHT, 0, WIDTH);
  EXPECT_GT(after.r, before.r + 40);
  EXPECT_LT(after.b, before.b);
}

}  // namespace
}  // namespace look_test
