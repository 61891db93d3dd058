// What the renderer does for a stereo rig's eyes: CopyFromTexture puts part of a render
// texture onto the target at another place with no shader pass (a multisampled one
// averaged exactly as its own resolve does), and ShareCulling lets two eyes walk the scene
// once, only while they really are one head's two views.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/gfx/render/texture_cache.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

class StereoViewsTest : public RenderTest {};

// A white square turned 20 degrees on black, into `rt` (64 x 64).
void DrawSquare(Renderer& renderer, RenderTexture& rt) {
  ASSERT_TRUE(renderer.SetRenderTarget(&rt));
  renderer.Clear(true, true, Color::black());
  renderer.quads().SetProjection(QuadBatch::PixelProjection(64, 64));
  const float c = std::cos(20 * DEG2RAD) * 20, s = std::sin(20 * DEG2RAD) * 20;
  renderer.quads().DrawQuad(std::array<Vector3, 4>{Vector3{32 - c + s, 32 - s - c, 0}, Vector3{32 - c - s, 32 - s + c, 0},
                                                   Vector3{32 + c - s, 32 + s + c, 0}, Vector3{32 + c + s, 32 + s - c, 0}},
                            Rect{0, 0, 1, 1}, Color::white());
  renderer.quads().Flush();
}

TEST_F(StereoViewsTest, CopyFromTexturePutsAPartOfItElsewhereAveragingItsSamples) {
  for (int samples : {1, 4}) {
    SCOPED_TRACE(samples);
    RenderTexture rt(64, 64);
    rt.antiAliasing = samples;
    DrawSquare(renderer, rt);
    Texture2D resolved(1, 1);
    ASSERT_TRUE(renderer.ReadPixels(rt, resolved));  // what its own resolve gives
    DrawSquare(renderer, rt);                        // drawn again: not resolved this time
    ASSERT_TRUE(renderer.SetRenderTarget(nullptr));
    renderer.Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1));
    // Columns 10..49, rows 4..59 of it, to (70, 20) on the screen.
    const PixelRect from{10, 4, 40, 56};
    ASSERT_TRUE(renderer.CopyFromTexture(rt, from, 70, 20));
    const PixelImage img = Frame();
    int greys = 0;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) {
        const Color32 got = PixelFromBottom(img, x, y);
        const bool inside = x >= 70 && x < 110 && y >= 20 && y < 76;
        const Color32 want = inside ? resolved.GetPixel32(x - 70 + from.x, y - 20 + from.y) : Color32{128, 128, 128, 255};
        ASSERT_TRUE(Near(got, want, inside ? 0 : 1)) << x << "," << y;
        greys += inside && got.r > 0 && got.r < 255;
      }
    if (samples > 1) {
      EXPECT_GT(greys, 30) << "partly covered pixels along the edges";
    }
    // Nothing to copy is no failure and changes nothing.
    EXPECT_TRUE(renderer.CopyFromTexture(rt, {0, 0, 0, 10}, 0, 0));
    EXPECT_TRUE(Near(PixelFromBottom(Frame(), 0, 0), Color32{128, 128, 128, 255}, 1));
  }
}

// Two cameras side by side drawing into the left and right halves of the screen, and a post
// only the right one sees.
class ShareCullingTest : public StereoViewsTest {
 protected:
  void SetUp() override {
    StereoViewsTest::SetUp();
    left = MakeCamera("left", {-0.03f, 0, 0});
    right = MakeCamera("right", {0.03f, 0, 0});
    left->rect = {0, 0, 0.5f, 1};
    right->rect = {0.5f, 0, 0.5f, 1};
    right->depth = 1;
    // 60 degrees of vertical view with the halves' aspect (64 x 96): 21.05 degrees to each
    // side, so at 2 m the left camera sees out to x = 0.74, the right one to 0.80.
    MakeObject("post", Mesh::Quad(0.03f, 4), Colored("Unlit/Color", Color::green()), {0.77f, 0, 2});
  }
  // Walks and whether the right half shows the post.
  std::pair<int64_t, bool> Draw() {
    renderer.BeginFrame();
    renderer.RenderCameras();
    renderer.EndFrame();
    const PixelImage img = Frame();
    bool green = false;
    for (int x = WIDTH / 2; x < WIDTH; ++x)
      if (const Color32 p = PixelFromBottom(img, x, HEIGHT / 2); p.g > 200 && p.r < 60) green = true;
    return {renderer.stats().sceneWalks, green};
  }
  Camera* left = nullptr;
  Camera* right = nullptr;
};

TEST_F(ShareCullingTest, OneHeadsTwoEyesWalkOnceAndSeeAllEachWould) {
  EXPECT_EQ(Draw(), (std::pair<int64_t, bool>{2, true})) << "unpaired: a walk each";
  renderer.ShareCulling(left, right);
  EXPECT_EQ(Draw(), (std::pair<int64_t, bool>{1, true})) << "paired: one walk, the frustum holding both views";
  renderer.ShareCulling(nullptr, nullptr);
  EXPECT_EQ(Draw(), (std::pair<int64_t, bool>{2, true})) << "the pairing ended";
}

TEST_F(ShareCullingTest, CamerasThatAreNotOneHeadsEyesWalkEachForItself) {
  struct Case {
    const char* what;
    void (*change)(Camera& left, Camera& right);
  } cases[] = {
      {"the right one turned", [](Camera&, Camera& r) { r.transform()->set_rotation(Quaternion::Euler(0, 1, 0)); }},
      {"the right one a step ahead", [](Camera&, Camera& r) { r.transform()->set_position({0.03f, 0, 0.01f}); }},
      {"the right one a step up", [](Camera&, Camera& r) { r.transform()->set_position({0.03f, 0.01f, 0}); }},
      {"other layers", [](Camera&, Camera& r) { r.cullingMask.value = 1; }},
      {"another field of view", [](Camera&, Camera& r) { r.fieldOfView = 50; }},
      {"the right one off", [](Camera&, Camera& r) { r.set_enabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    right->transform()->set_rotation(Quaternion::identity());
    right->transform()->set_position({0.03f, 0, 0});
    right->cullingMask.value = left->cullingMask.value;
    right->fieldOfView = left->fieldOfView;
    right->set_enabled(true);
    renderer.ShareCulling(left, right);
    ASSERT_EQ(Draw().first, 1);
    c.change(*left, *right);
    EXPECT_EQ(Draw().first, right->isActiveAndEnabled() ? 2 : 1);
  }
  // A camera that dies ends the pairing.
  Object::DestroyImmediate(right->gameObject());
  EXPECT_EQ(Draw().first, 1);
}

// The engine's "split" and "cardboard" devices draw one camera as two eyes: they walk the
// scene once for both too, and the right eye still draws what only it sees.
TEST_F(StereoViewsTest, TheSplitAndCardboardDevicesWalkOnceForBothEyes) {
  Camera* camera = MakeCamera("Main Camera", {0, 0, 0});
  // Eyes 32 mm either side, halves of 64 x 96 with 60 degrees of vertical view: at 2 m the
  // left eye sees out to x = 0.738, the right one to 0.802.
  MakeObject("post", Mesh::Quad(0.03f, 4), Colored("Unlit/Color", Color::green()), {0.77f, 0, 2});
  auto draw = [&](int width) {
    renderer.SetScreenFramebuffer(0, width, HEIGHT);
    renderer.BeginFrame();
    renderer.RenderCameras();
    renderer.EndFrame();
    const PixelImage img = Frame();
    bool green = false;
    for (int x = width / 2; x < width; ++x)  // the lens squeezes it towards the edge: greenish is enough
      if (const Color32 p = PixelFromBottom(img, x, HEIGHT / 2); p.g > 100 && p.g > p.r + 60) green = true;
    return std::pair<int64_t, bool>{renderer.stats().sceneWalks, green};
  };
  for (const char* device : {"split", "cardboard"}) {
    SCOPED_TRACE(device);
    XRSettings::LoadDeviceByName(device);
    engine.Step();  // devices load between frames
    XRSettings::set_enabled(true);
    EXPECT_EQ(draw(WIDTH), (std::pair<int64_t, bool>{1, true}));
    // An odd width gives the right half a column more and another projection: a walk each.
    EXPECT_EQ(draw(WIDTH - 1).first, 2);
  }
  XRSettings::LoadDeviceByName("None");
  engine.Step();
  XRSettings::set_enabled(false);
  renderer.SetScreenFramebuffer(0, WIDTH, HEIGHT);
  EXPECT_EQ(draw(WIDTH).first, 1) << "mono: one camera, one walk";
  (void)camera;
}

}  // namespace
}  // namespace engine::testing
