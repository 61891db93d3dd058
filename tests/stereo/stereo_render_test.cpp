// The stereo frame on the offscreen driver at a fixed size and density (512 x 256 at 104.8
// dpi: 124 x 62 mm, so each eye's image is square and its lens centred): the halves show
// the scene from two eyes a few centimetres apart, DEFAULT fills each half with the flat
// picture, CARDBOARD bends it and leaves black outside the lens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "framework/vr/vr_system_lens_vr.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/render/texture_cache.h"
#include "stereo/lens_barrel_mesh.h"
#include "tests/stereo/stereo_fixture.h"

namespace Veyra {
namespace {

using engine::Color32;
using engine::Vector3;

constexpr int W = 512, H = 256, HALF = W / 2;

class StereoRenderTest : public testing::StereoTest {
 protected:
  void SetUp() override {
    StereoTest::SetUp();
    engine::Screen::SetResolution(W, H);
    engine::Screen::SetDpi(104.8f);
    ASSERT_TRUE(context.Create(W, H)) << "no OpenGL 3.3 core context for render tests: " << context.error();
    renderer = &engine.System<engine::RenderSystem>().renderer();
    ASSERT_TRUE(renderer->Initialise()) << "renderer did not initialise on " << context.Description();
    renderer->SetScreenFramebuffer(0, W, H);
  }
  void TearDown() override {
    if (renderer && renderer->IsInitialised()) renderer->Shutdown();
    context.Destroy();
    StereoTest::TearDown();
  }

  void Quad(const char* name, Vector3 position, float width, float height, engine::Color color) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->set_position(position);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Quad(width, height);
    auto material = std::make_shared<engine::Material>(std::string("Unlit/Color"));
    material->set_color(color);
    go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(material);
  }

  // A grey wall far off, a white upright bar 1 m ahead and a white crossbar above the middle;
  // the VR camera at the origin, blanked as the LensVR runtime blanks it, and the rig on it.
  LensController* BuildScene(Device device) {
    Quad("Wall", {0, 0, 20}, 80, 80, {0.5f, 0.5f, 0.5f, 1});
    Quad("Bar", {0, 0, 1}, 0.05f, 3, engine::Color::white());
    Quad("Crossbar", {0, 0.35f, 1}, 3, 0.04f, engine::Color::white());
    engine::Camera* vr = MakeVRCamera({0, 0, 0});
    LensController* rig = MakeRig(vr);
    if (!rig) return nullptr;
    vr->cullingMask = engine::LayerMask::Nothing();
    vr->clearFlags = engine::CameraClearFlags::Nothing;
    rig->SetDevice(device);
    engine.Step();
    engine.Step();
    return rig;
  }

  engine::PixelImage Frame() {
    engine::PixelImage image = renderer->ReadFramebuffer(0, 0, W, H);
    if (const char* dir = std::getenv("VEYRA_BIN_DIR"))
      (void)image.SavePng(std::string(dir) + "/stereo-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return image;
  }

  static bool White(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }
  static bool Black(Color32 c) { return c.r < 8 && c.g < 8 && c.b < 8; }

  // Centre column of the white run on `row` (from the top) within [x0, x1), or none.
  static std::optional<float> WhiteCentre(const engine::PixelImage& im, int row, int x0, int x1) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
      if (White(im.At(x, row))) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) return std::nullopt;
    return 0.5f * static_cast<float>(first + last);
  }
  // Top row of the crossbar in column x, searching the upper half of the frame.
  static int CrossbarRow(const engine::PixelImage& im, int x) {
    for (int y = 4; y < H / 2 - 8; ++y)
      if (White(im.At(x, y))) return y;
    return -1;
  }

  engine::OffscreenContext context;
  engine::Renderer* renderer = nullptr;
};

TEST_F(StereoRenderTest, TheHalvesShowTheSceneFromTwoEyes) {
  LensController* rig = BuildScene(Device::DEFAULT);
  ASSERT_NE(rig, nullptr);
  // The shipped rig's eyes draw multisampled (smooth panel edges).
  EXPECT_EQ(rig->srcTex->antiAliasing, 4);
  EXPECT_GE(renderer->textures().Samples(rig->srcTex.get()), 2);
  const engine::PixelImage im = Frame();
  const int row = H / 2 + 20;  // below the crossbar
  const auto left = WhiteCentre(im, row, 0, HALF), right = WhiteCentre(im, row, HALF, W);
  ASSERT_TRUE(left && right) << "the bar is in both halves";
  // The left eye, 31 mm to the left, sees the bar right of its middle; the right eye left of it.
  const float leftOffset = *left - HALF / 2.0f, rightOffset = *right - (HALF + HALF / 2.0f);
  EXPECT_GT(leftOffset, 0);
  EXPECT_LT(rightOffset, 0);
  // 62 mm apart at 0.92 m with a 85 degree view across 256 pixels: about 9.4 pixels.
  EXPECT_NEAR(leftOffset - rightOffset, 9.4f, 2.5f);
  EXPECT_NEAR(leftOffset, -rightOffset, 1.5f);
  // Both show the wall behind.
  EXPECT_FALSE(White(im.At(HALF / 4, row)));
  EXPECT_FALSE(Black(im.At(HALF / 4, row)));
}

TEST_F(StereoRenderTest, DefaultFillsEachHalfWithTheFlatPicture) {
  LensController* rig = BuildScene(Device::DEFAULT);
  ASSERT_NE(rig, nullptr);
  const engine::PixelImage im = Frame();
  for (int x0 : {0, HALF}) {
    SCOPED_TRACE(x0 == 0 ? "left half" : "right half");
    for (auto [x, y] : {std::pair{1, 1}, std::pair{HALF - 2, 1}, std::pair{1, H - 2}, std::pair{HALF - 2, H - 2}})
      EXPECT_FALSE(Black(im.At(x0 + x, y))) << "corner " << x << "," << y;
    // Flat: the crossbar runs straight across the half.
    const int middle = CrossbarRow(im, x0 + HALF / 2), side = CrossbarRow(im, x0 + 40);
    ASSERT_GE(middle, 0);
    EXPECT_NEAR(side, middle, 1);
  }
  EXPECT_EQ(rig->srcTex->contentsDiscarded(), true);
}

TEST_F(StereoRenderTest, CardboardBendsThePictureAndIsBlackOutsideTheLens) {
  LensController* rig = BuildScene(Device::CARDBOARD);
  ASSERT_NE(rig, nullptr);
  const engine::PixelImage im = Frame();
  // The lens pass's values as the right eye, composed last, left them: its half of the
  // texture, no convergence (the lenses sit at the halves' middles here), the preset's
  // colour spread about the eye's own lens centre.
  EXPECT_EQ(rig->mat->GetVector("_SHIFT"), (engine::Vector4{0.5f, 0, 0, 0}));
  EXPECT_EQ(rig->mat->GetVector("_CONVERGE"), (engine::Vector4{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(rig->mat->GetFloat("_AberrationOffset"), -1.5f);
  EXPECT_EQ(rig->mat->GetVector("_Center"), (engine::Vector4{0.5f, 0.5f, 0, 0}));
  EXPECT_EQ(rig->mat->GetTexture("_MainTex"), rig->srcTex);
  for (int x0 : {0, HALF}) {
    SCOPED_TRACE(x0 == 0 ? "left half" : "right half");
    for (auto [x, y] : {std::pair{1, 1}, std::pair{HALF - 2, 1}, std::pair{1, H - 2}, std::pair{HALF - 2, H - 2}})
      EXPECT_TRUE(Black(im.At(x0 + x, y))) << "corner " << x << "," << y;
    EXPECT_FALSE(Black(im.At(x0 + HALF / 4, H / 2 + 20)));
    // Pulled towards the lens centre more the farther out: the crossbar bows towards the middle.
    const int middle = CrossbarRow(im, x0 + HALF / 2), side = CrossbarRow(im, x0 + 16);
    ASSERT_GE(middle, 0);
    ASSERT_GE(side, 0);
    EXPECT_GE(side - middle, 3);
  }
}

// At 80 dpi the screen is 162 mm wide: each half (81 mm) is wider than the IPD (62 mm), so
// the lenses sit (81 - 62) / 162 of a half's width inside the halves' middles, about 30
// pixels towards the middle of the screen. Each eye's picture moves by that, in whole
// pixels, so its centre (the eye camera's straight ahead) lies under its lens: the left
// eye's to the right, its outer (left) edge turning black, the right eye's the mirror image.
// Flat lenses keep the rest as it is.
TEST_F(StereoRenderTest, HalvesWiderThanTheEyesMoveEachEyesPictureUnderItsLens) {
  engine::Screen::SetDpi(80);
  LensController* rig = BuildScene(Device::DEFAULT);
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->deviceConfig->Width(), 162);
  const float converge = (162 * 0.5f - 62) / 162;
  const int strip = static_cast<int>(std::lround(converge * HALF));  // 30 pixels
  ASSERT_EQ(strip, 30);
  EXPECT_EQ(rig->ConvergencePixels(true), strip);
  EXPECT_EQ(rig->ConvergencePixels(false), -strip);
  const engine::PixelImage im = Frame();
  const int row = H / 2 + 20;
  // Left half: black along its outer (left) edge, exactly `strip` pixels, the picture on
  // to its inner edge.
  EXPECT_TRUE(Black(im.At(0, row)));
  EXPECT_TRUE(Black(im.At(strip - 1, row)));
  EXPECT_FALSE(Black(im.At(strip, row)));
  EXPECT_FALSE(Black(im.At(HALF - 2, row)));
  // Right half: black along its outer (right) edge.
  EXPECT_TRUE(Black(im.At(W - 1, row)));
  EXPECT_TRUE(Black(im.At(W - strip, row)));
  EXPECT_FALSE(Black(im.At(W - strip - 1, row)));
  EXPECT_FALSE(Black(im.At(HALF + 1, row)));
  // The bar straight ahead moves with each picture: towards the middle, by the shift.
  const auto left = WhiteCentre(im, row, 0, HALF), right = WhiteCentre(im, row, HALF, W);
  ASSERT_TRUE(left && right);
  const float leftOffset = *left - HALF / 2.0f, rightOffset = *right - (HALF + HALF / 2.0f);
  EXPECT_GT(leftOffset, strip * 0.8f) << "right of the left half's middle";
  EXPECT_LT(rightOffset, -strip * 0.8f) << "left of the right half's middle";
  EXPECT_NEAR(leftOffset, -rightOffset, 1.5f);
  // Apart by both shifts and the eyes' own parallax (about 9.4 pixels, as without the shift).
  EXPECT_NEAR(leftOffset - rightOffset, 2.0f * strip + 9.4f, 3.0f);
  // The lens centres of the layout are where the pictures' centres now lie.
  EXPECT_NEAR(HALF * LensBarrelMesh(*rig->deviceConfig).LensCentre(true).x, HALF / 2.0f + strip, 0.5f);
}

// A lens that does nothing (DEFAULT) puts each eye's picture on the screen by a framebuffer
// copy, no lens pass, multisampled as before: the same pixels as the lens pass gives, on a
// screen whose lenses sit at the halves' middles, on a wide one (the pictures move towards
// the middle) and on a narrow one (outwards). A slanted panel shows the smoothed edges.
TEST_F(StereoRenderTest, AFlatLensCopiesTheEyesStraightWithTheLensPassesPixels) {
  LensController* rig = BuildScene(Device::DEFAULT);
  ASSERT_NE(rig, nullptr);
  Quad("Slant", {-0.3f, -0.2f, 1.5f}, 0.4f, 0.4f, {0.9f, 0.3f, 0.1f, 1});
  engine::GameObject::Find("Slant")->transform()->set_rotation(engine::Quaternion::Euler(0, 0, 27));
  const struct {
    const char* screen;
    float dpi;
    int shift;  // pixels the left eye's picture moves
  } cases[] = {{"lenses at the halves' middles", 104.8f, 0}, {"wide: 162 mm", 80, 30}, {"narrow: 100 mm", 130, -31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    rig->DPI = c.dpi;
    rig->ClearDirty();
    EXPECT_EQ(rig->ConvergencePixels(true), c.shift);
    EXPECT_EQ(rig->ConvergencePixels(false), -c.shift);
    ASSERT_TRUE(rig->CopiesEyesStraight());
    engine.Step();
    ASSERT_TRUE(rig->LastCompositionCopied()) << "the GPU refused the copy";
    const engine::PixelImage copied = Frame();
    rig->copyEyesWhenFlat = false;
    engine.Step();
    EXPECT_FALSE(rig->LastCompositionCopied());
    const engine::PixelImage drawn = Frame();
    rig->copyEyesWhenFlat = true;
    int differing = 0, largest = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color32 a = copied.At(x, y), b = drawn.At(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        differing += d > 0;
        largest = std::max(largest, d);
      }
    EXPECT_EQ(differing, 0) << "largest difference " << largest;
    // Smooth edges still: the slanted panel's border has pixels between it and the wall.
    int between = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color32 p = copied.At(x, y);
        between += p.r > 150 && p.r < 210 && p.g < 110 && p.g > 80;
      }
    EXPECT_GT(between, 20) << "no blended edge pixels: not multisampled";
    // The black strips: along the outer edges on the wide screen, the inner ones on the narrow.
    const int row = H / 2 + 20;
    if (c.shift > 0) {
      EXPECT_TRUE(Black(copied.At(c.shift - 1, row)));
      EXPECT_FALSE(Black(copied.At(c.shift, row)));
    }
    if (c.shift < 0) {
      EXPECT_TRUE(Black(copied.At(HALF + c.shift, row)));
      EXPECT_FALSE(Black(copied.At(HALF + c.shift - 1, row)));
    }
  }
}

// The two eyes walk the scene once a frame between them, with a frustum that holds both
// views: a post only the right eye can see (beyond the left eye's right edge) is drawn in
// the right half.
TEST_F(StereoRenderTest, OneWalkOverTheSceneServesBothEyes) {
  LensController* rig = BuildScene(Device::DEFAULT);
  ASSERT_NE(rig, nullptr);
  // 0.92 m in front of the eyes, 42.5 degrees to each side: the left eye sees out to
  // x = 0.812, the right eye to 0.874.
  Quad("Post", {0.85f, 0, 1}, 0.02f, 3, {0, 1, 0, 1});
  engine.Step();
  EXPECT_EQ(renderer->stats().sceneWalks, 1);
  EXPECT_EQ(renderer->stats().cameras, 4) << "the blanked VR camera, both eyes and the rig's own camera still draw";
  const engine::PixelImage im = Frame();
  const int row = H / 2 + 20;
  auto green = [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (const Color32 p = im.At(x, row); p.g > 200 && p.r < 60) return true;
    return false;
  };
  EXPECT_TRUE(green(HALF + HALF * 3 / 4, W)) << "the right eye draws what only it sees";
  EXPECT_FALSE(green(0, HALF)) << "the left eye cannot see it";
  // A pair that cannot share (the eyes drawing different layers) walks twice.
  ASSERT_EQ(rig->SetStereoLayers("Default", "UI"), 0);
  engine.Step();
  EXPECT_EQ(renderer->stats().sceneWalks, 2);
}

TEST_F(StereoRenderTest, TheLensVRRuntimeSwitchesTheScreenBetweenStereoAndMono) {
  LensController::SetStartDevice(Device::CARDBOARD);
  Quad("Wall", {0, 0, 20}, 80, 80, {0.5f, 0.5f, 0.5f, 1});
  Quad("Bar", {0, 0, 1}, 0.05f, 3, engine::Color::white());
  engine::Camera* vr = MakeVRCamera({0, 0, 0});
  VRSystemLensVR runtime;
  runtime.Init(nullptr, nullptr);
  runtime.Start(vr);
  runtime.EnableVR(true);
  engine.Step();
  engine::PixelImage im = Frame();
  // The packaged rig under the VR camera, which draws nothing now: two lenses, black corners.
  auto* rig = vr->gameObject()->GetComponentInChildren<LensController>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->deviceConfig->deviceName, Device::CARDBOARD);
  EXPECT_EQ(vr->cullingMask.value, 0u);
  EXPECT_TRUE(Black(im.At(1, 1)));
  EXPECT_TRUE(Black(im.At(HALF + 1, H - 2)));
  EXPECT_TRUE(WhiteCentre(im, H / 2, 0, HALF) && WhiteCentre(im, H / 2, HALF, W));
  // Off: the camera draws the scene itself again, once, over the whole screen.
  runtime.EnableVR(false);
  engine.Step();
  im = Frame();
  EXPECT_FALSE(rig->gameObject()->activeSelf());
  EXPECT_FALSE(Black(im.At(1, 1)));
  const auto bar = WhiteCentre(im, H / 2, 0, W);
  ASSERT_TRUE(bar);
  EXPECT_NEAR(*bar, W / 2.0f, 2.0f);
  // On again: the same rig, no second one.
  runtime.EnableVR(true);
  engine.Step();
  EXPECT_EQ(vr->gameObject()->GetComponentsInChildren<LensController>(true).size(), 1u);
  EXPECT_TRUE(Black(Frame().At(1, 1)));
}

}  // namespace
}  // namespace Veyra
