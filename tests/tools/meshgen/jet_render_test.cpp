// The jet drawn by the engine's renderer (offscreen): from behind it is centred and as wide
// and tall as its 1.6 x 0.8 units; from the side it is 2.4 units long, tail fin at the back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/core/paths.h"
#include "platform/engine/media/obj_loader.h"
#include "tests/platform/gfx/render/render_fixture.h"

namespace engine::testing {
namespace {

// The rectangle of pixels that are not the background, in image coordinates.
struct Coverage {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, pixels = 0;
  [[nodiscard]] int width() const { return right - left + 1; }
  [[nodiscard]] int height() const { return bottom - top + 1; }
};

Coverage Cover(const PixelImage& img, Color32 background) {
  Coverage c;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (Near(img.At(x, y), background, 3)) continue;
      ++c.pixels;
      c.left = std::min(c.left, x);
      c.right = std::max(c.right, x);
      c.top = std::min(c.top, y);
      c.bottom = std::max(c.bottom, y);
    }
  return c;
}

using JetRenderTest = RenderTest;

TEST_F(JetRenderTest, CoversTheFrameAsItsShapeSays) {
  const ObjModel jet = LoadObj(Paths::Join(Paths::Join(Paths::AssetsFolder(), "models"), "jet.obj"));
  ASSERT_TRUE(jet.ok()) << jet.error;
  GameObject* go = MakeObject("jet", jet.mesh, Colored("Unlit/Color", Color::white()), {0, 0, 0});
  auto* meshRenderer = go->GetComponent<MeshRenderer>();
  while (static_cast<int>(meshRenderer->sharedMaterials.size()) < jet.mesh->subMeshCount())
    meshRenderer->sharedMaterials.push_back(meshRenderer->sharedMaterials.front());
  const Color32 background{26, 26, 26, 255};

  // From behind, level with its centre, 6 units back.
  Camera* behind = MakeCamera("behind", {0, 0.16f, -6});
  renderer.BeginFrame();
  renderer.RenderCamera(*behind);
  const Coverage back = Cover(Frame(), background);
  ASSERT_GT(back.pixels, 0) << "nothing drawn";
  EXPECT_LE(std::abs(back.left - (WIDTH - 1 - back.right)), 2) << "not centred left to right";
  // At 6 units a 60-degree view 96 pixels high shows 6.9 units: 13.9 pixels a unit. The
  // thin tail fin adds little to the height seen from behind.
  EXPECT_NEAR(back.width(), 22, 3);
  EXPECT_NEAR(back.height(), 11, 3);
  behind->gameObject()->SetActive(false);

  // From its right-hand side (+x), looking along -x: +z, where the nose points, is the
  // screen's right (the world is left-handed).
  Camera* side = MakeCamera("side", {6, 0.16f, 0});
  side->transform()->LookAt({0, 0.16f, 0});
  renderer.BeginFrame();
  renderer.RenderCamera(*side);
  const PixelImage sideImage = Frame();
  const Coverage profile = Cover(sideImage, background);
  ASSERT_GT(profile.pixels, 0) << "nothing drawn";
  EXPECT_NEAR(profile.width(), 33, 3);
  EXPECT_NEAR(profile.height(), 11, 3);
  // The tail fin is the highest part: the top row of the drawing is at the tail's end.
  int topLeft = WIDTH, topRight = -1;
  for (int x = 0; x < WIDTH; ++x)
    if (!Near(sideImage.At(x, profile.top), background, 3)) {
      topLeft = std::min(topLeft, x);
      topRight = std::max(topRight, x);
    }
  ASSERT_LE(topLeft, topRight);
  EXPECT_LT(topRight, profile.left + profile.width() / 3) << "the fin should be at the back (screen left)";
}

}  // namespace
}  // namespace engine::testing
