// Renderer basics: read-back orientation, clears in viewports, the 2D quad batch, caches,
// DrawMeshNow with face culling, blits and render texture round trips.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/texture2d.h"
#include "platform/gfx/render/texture_cache.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

// Drives the renderer directly, without cameras: clears, queued quads, immediate mesh draws, blits
// and read-backs, checked through pixels, counters and captured log messages. Quads wait in the
// batch until a flush or a read-back submits them, while textures and meshes reach the GPU on
// first use and again only after a change is signalled. BeginFrame restarts the counters, so the
// upload tests call it before each draw. Projection, viewport and cull mode are state kept in the
// renderer; a test that changes the target has to set a matching projection itself.
const Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, GREY{26, 26, 26, 255};

using RendererTest = RenderTest;

TEST_F(RendererTest, ReadFramebufferGivesRowsTopToBottomAndClearsStayInTheViewport) {
  renderer.Clear(true, true, Color(0.1f, 0.1f, 0.1f, 1));
  // In plain OpenGL a clear ignores the viewport and is limited only by the scissor, so the
  // renderer has to confine it. The edge is checked from both sides: row 47 from the bottom stays
  // grey and row 48 is red.
  renderer.SetViewport({0, HEIGHT / 2, WIDTH, HEIGHT / 2});  // the top half
  renderer.Clear(true, true, Color::red());
  renderer.SetViewport({0, 0, WIDTH, HEIGHT});
  PixelImage img = Frame();
  ASSERT_EQ(img.width, WIDTH);
  ASSERT_EQ(img.height, HEIGHT);
  EXPECT_TRUE(Near(img.At(5, 0), RED)) << "image row 0 is the top of the screen";
  EXPECT_TRUE(Near(img.At(5, HEIGHT - 1), GREY));
  EXPECT_TRUE(Near(PixelFromBottom(img, 5, HEIGHT / 2 - 1), GREY));
  EXPECT_TRUE(Near(PixelFromBottom(img, 5, HEIGHT / 2), RED));
  // A sub-area reads the same pixels.
  PixelImage part = renderer.ReadFramebuffer(4, HEIGHT / 2 - 2, 3, 4);
  ASSERT_EQ(part.height, 4);
  EXPECT_TRUE(Near(part.At(0, 0), RED));
  EXPECT_TRUE(Near(part.At(0, 3), GREY));
}

TEST_F(RendererTest, ReadFramebufferRefusesAreasOutsideTheTarget) {
  Log::BeginCapture();
  struct Case {
    int x, y, w, h;
  };
  // The cases are an empty width, a negative start, columns 126 to 129 on a 128 wide target, and a
  // first row just above the top. Each must give an empty image; the log check needs only one
  // matching message among them.
  for (Case c : {Case{0, 0, 0, 10}, Case{-1, 0, 4, 4}, Case{WIDTH - 2, 0, 4, 4}, Case{0, HEIGHT, 1, 1}})
    EXPECT_TRUE(renderer.ReadFramebuffer(c.x, c.y, c.w, c.h).empty()) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  EXPECT_TRUE(Log::CapturedContains("not inside", LogLevel::Error));
  Log::EndCapture();
}

TEST_F(RendererTest, QuadsDrawInCallOrderAndShareDrawCallsPerTexture) {
  // Neither texture is painted, yet the tints are expected back unchanged, which relies on a new
  // Texture2D being white.
  Texture2D a(2, 2), b(2, 2);
  QuadBatch& q = renderer.quads();
  renderer.Clear(true, true, Color::black());
  renderer.BeginFrame();
  q.DrawQuad(Rect{0, 0, 64, 96}, Rect{0, 0, 1, 1}, Color::red());
  q.DrawQuad(Rect{32, 0, 64, 96}, Rect{0, 0, 1, 1}, Color::green());    // over the red one
  q.DrawQuad(Rect{64, 0, 64, 96}, Rect{0, 0, 1, 1}, Color::blue(), &a);  // new texture: new run
  q.DrawQuad(Rect{96, 0, 32, 48}, Rect{0, 0, 1, 1}, Color::red(), &a);
  q.DrawQuad(Rect{0, 0, 8, 8}, Rect{0, 0, 1, 1}, Color::green(), &b);
  // Nothing has been sent to GL at this point; the quads are only queued, and Flush turns them
  // into one draw call per run of equal texture.
  EXPECT_EQ(q.pendingQuads(), 5u);
  q.Flush();
  EXPECT_EQ(q.pendingQuads(), 0u);
  EXPECT_EQ(renderer.frameStats().drawCalls, 3) << "runs: white x2, a x2, b x1";
  PixelImage img = Frame();
  EXPECT_TRUE(Near(PixelFromBottom(img, 10, 50), RED));
  EXPECT_TRUE(Near(PixelFromBottom(img, 40, 50), GREEN)) << "a later quad covers an earlier one";
  // Three quads matter here: column 80 lies in the green quad (32 to 95) and in the later blue one
  // (64 to 127), so blue must win.
  EXPECT_TRUE(Near(PixelFromBottom(img, 80, 50), BLUE));
  EXPECT_TRUE(Near(PixelFromBottom(img, 100, 20), RED));
  EXPECT_TRUE(Near(PixelFromBottom(img, 2, 2), GREEN));
}

TEST_F(RendererTest, QuadsBlendByAlphaTakeTextureColoursAndObeyTheScissor) {
  Texture2D checker(2, 1);
  // Point sampling keeps the two texels pure; blending between neighbours could mix red and blue
  // at the probes.
  checker.filterMode = FilterMode::Point;
  checker.SetPixel(0, 0, Color::red());
  checker.SetPixel(1, 0, Color(0, 0, 1, 1));
  checker.Apply();
  QuadBatch& q = renderer.quads();
  renderer.Clear(true, true, Color::black());
  q.DrawQuad(Rect{0, 0, 64, 32}, Rect{0, 0, 1, 1}, Color::white(), &checker);
  q.DrawQuad(Rect{0, 48, 128, 48}, Rect{0, 0, 1, 1}, Color(1, 1, 1, 0.5f));  // half white over black
  // The scissor may affect only quads added from here on. The checker quad is still queued and
  // lies left of column 64, so clipping the whole batch would lose it.
  q.SetScissor({64, 0, 64, 96});
  q.DrawQuad(Rect{0, 0, 128, 40}, Rect{0, 0, 1, 1}, Color::green());  // only the right half shows
  q.ClearScissor();
  PixelImage img = Frame();
  EXPECT_TRUE(Near(PixelFromBottom(img, 8, 16), RED)) << "left texel";
  EXPECT_TRUE(Near(PixelFromBottom(img, 56, 16), BLUE)) << "right texel";
  EXPECT_TRUE(Near(PixelFromBottom(img, 30, 70), Color32{128, 128, 128, 255}, 3));
  EXPECT_TRUE(Near(PixelFromBottom(img, 100, 10), GREEN));
  // Row 36 is above the checker (rows 0 to 31) and below the half-white band (from 48), so only
  // the green quad could colour this pixel.
  EXPECT_TRUE(Near(PixelFromBottom(img, 20, 36), Color32{0, 0, 0, 255})) << "scissored away";
}

TEST_F(RendererTest, TexturesUploadOnceAndAgainOnlyAfterApply) {
  auto tex = std::make_shared<Texture2D>(1, 1);
  tex->filterMode = FilterMode::Point;
  tex->SetPixel(0, 0, Color::red());
  tex->Apply();
  auto draw = [&] {
    // Restarting the counters makes the returned number the uploads of this one draw.
    renderer.BeginFrame();
    renderer.quads().DrawQuad(Rect{0, 0, WIDTH, HEIGHT}, Rect{0, 0, 1, 1}, Color::white(), tex.get());
    renderer.quads().Flush();
    return renderer.frameStats().textureUploads;
  };
  EXPECT_EQ(draw(), 1);
  EXPECT_EQ(draw(), 0) << "unchanged texture is not sent again";
  tex->SetPixel(0, 0, Color::green());
  EXPECT_EQ(draw(), 0) << "SetPixel alone does not upload";
  // The old red on screen confirms that the GPU copy is still the one from before SetPixel.
  EXPECT_TRUE(Near(Frame().At(1, 1), RED));
  tex->Apply();
  EXPECT_EQ(draw(), 1);
  EXPECT_TRUE(Near(Frame().At(1, 1), GREEN));
  // A new size counts as a change by itself, with no Apply. The cache keeps a single entry for the
  // texture, as the size check below shows.
  tex->Reinitialize(3, 2);  // new size, white
  EXPECT_EQ(draw(), 1);
  EXPECT_TRUE(Near(Frame().At(1, 1), Color32{255, 255, 255, 255}));
  EXPECT_EQ(renderer.textures().size(), 1u);
  // The quad batch was given a bare pointer, which cannot tell when the texture dies, so the entry
  // is dropped by hand.
  renderer.textures().Release(tex.get());
  EXPECT_EQ(renderer.textures().size(), 0u);
}

TEST_F(RendererTest, WatchedTexturesAreFreedWhenTheyDie) {
  auto tex = std::make_shared<Texture2D>(2, 2);
  std::shared_ptr<Texture> base = tex;
  // Passing a shared pointer lets the cache notice the end of the texture's life. Both owners,
  // base and tex, have to go before EndFrame can drop the entry.
  EXPECT_NE(renderer.textures().Get(base), 0u);
  EXPECT_EQ(renderer.textures().size(), 1u);
  base.reset();
  tex.reset();
  renderer.EndFrame();
  EXPECT_EQ(renderer.textures().size(), 0u);
}

// Adds a view from z -5 along +z and a quad to draw, on top of the base set-up. The quad is made
// with the fixture object, before a GL context exists, which works because a mesh is uploaded only
// when first drawn.
class DrawMeshNowTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function. Without this return the calls
    // below would run with no usable context.
    if (HasFatalFailure()) return;
    // The view matrix is the inverse of the camera's pose: it moves the world by +5 in z, so the
    // origin ends up 5 units ahead.
    Matrix4x4 view = Matrix4x4::TRS({0, 0, -5}, Quaternion::identity(), Vector3::one()).Inverse();
    renderer.SetViewProjection(view, Matrix4x4::Perspective(60, float(WIDTH) / HEIGHT, 0.3f, 100));
    renderer.Clear(true, true, Color::black());
  }
  // Whether the centre pixel shows the quad after drawing it facing the camera or away.
  bool CentreLit(bool facingAway, CullMode mode) {
    // Clears the previous draw, so that a culled quad leaves black at the centre instead of an
    // earlier red.
    renderer.Clear(true, true, Color::black());
    renderer.SetCullMode(mode);
    // Half a turn about y shows the camera the back of the quad; unrotated, its front faces the
    // camera.
    Quaternion turn = facingAway ? Quaternion::Euler(0, 180, 0) : Quaternion::identity();
    renderer.DrawMeshNow(*quad, Matrix4x4::TRS({0, 0, 0}, turn, {2, 2, 2}), *Colored("Unlit/Color", Color::red()));
    return Near(Frame().At(WIDTH / 2, HEIGHT / 2), RED);
  }
  std::shared_ptr<Mesh> quad = Mesh::Quad();
};

TEST_F(DrawMeshNowTest, FaceCullingFollowsTheCullMode) {
  struct Case {
    bool facingAway;
    CullMode mode;
    bool visible;
  };
  // Pairs both facings with each mode: Back hides the turned quad, Front the unturned one and Off
  // neither.
  const Case cases[] = {
      {false, CullMode::Back, true}, {true, CullMode::Back, false}, {false, CullMode::Front, false},
      {true, CullMode::Front, true}, {false, CullMode::Off, true},  {true, CullMode::Off, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CentreLit(c.facingAway, c.mode), c.visible)
        << "facing away " << c.facingAway << ", cull mode " << static_cast<int>(c.mode);
}

TEST_F(DrawMeshNowTest, DrawsIntoTheGivenViewportWithDepth) {
  auto box = Mesh::Box();
  renderer.SetViewport({0, 0, WIDTH / 2, HEIGHT});
  // Replaces the projection from SetUp, whose 128:96 aspect would squeeze the boxes in this 64 by
  // 96 viewport.
  renderer.SetViewProjection(Matrix4x4::TRS({0, 0, -5}, Quaternion::identity(), Vector3::one()).Inverse(),
                             Matrix4x4::Perspective(60, float(WIDTH / 2) / HEIGHT, 0.3f, 100));
  renderer.DrawMeshNow(*box, Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {1, 1, 1}), *Colored("Unlit/Color", Color::red()));
  // Farther and larger, drawn after: the near red box stays in front.
  renderer.DrawMeshNow(*box, Matrix4x4::TRS({0, 0, 3}, Quaternion::identity(), {2, 2, 1}), *Colored("Unlit/Color", Color::blue()));
  renderer.SetViewport({0, 0, WIDTH, HEIGHT});
  PixelImage img = Frame();
  EXPECT_TRUE(Near(PixelFromBottom(img, WIDTH / 4, HEIGHT / 2), RED));
  // Taking the box as a unit cube, the red front face is 4.5 units away and reaches about 9 pixels
  // from the centre; the blue one, twice as large at 7.5 units, reaches about 11. An offset of 10
  // lands between the two edges.
  EXPECT_TRUE(Near(PixelFromBottom(img, WIDTH / 4 + 10, HEIGHT / 2 + 10), BLUE)) << "blue shows around the red box";
  EXPECT_TRUE(Near(PixelFromBottom(img, WIDTH * 3 / 4, HEIGHT / 2), Color32{0, 0, 0, 255})) << "nothing right of the viewport";
  ExpectGolden("draw_mesh_now_viewport", img);
}

TEST_F(DrawMeshNowTest, MeshesUploadOnceAndAgainWhenChanged) {
  auto mat = Colored("Unlit/Color", Color::red());
  auto draw = [&] {
    renderer.BeginFrame();
    renderer.DrawMeshNow(*quad, Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {2, 2, 2}), *mat);
    return renderer.frameStats().meshUploads;
  };
  EXPECT_EQ(draw(), 1);
  EXPECT_EQ(draw(), 0);
  for (Vector3& v : quad->vertices) v = v * 0.01f;  // shrink to nearly nothing
  // The vertices are a plain container, so writing to them notifies nobody; MarkChanged is what
  // makes the next draw upload again.
  quad->MarkChanged();
  EXPECT_EQ(draw(), 1);
  EXPECT_TRUE(Near(Frame().At(10, 10), Color32{0, 0, 0, 255}));
}

TEST_F(DrawMeshNowTest, BadMeshesAndMissingSubMeshesAreLoggedNotDrawn) {
  Log::BeginCapture();
  Mesh broken;
  broken.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Streams must match in length, as each vertex takes its normal by the same index; a mismatch is
  // an error and the mesh is skipped. The sub-mesh index out of range further down gives only a
  // warning.
  broken.normals = {{0, 0, -1}};  // one normal for three vertices
  broken.set_triangles({0, 1, 2});
  renderer.BeginFrame();
  renderer.DrawMeshNow(broken, Matrix4x4::Identity(), *Colored("Unlit/Color", Color::red()));
  renderer.DrawMeshNow(*quad, Matrix4x4::Identity(), *Colored("Unlit/Color", Color::red()), 3);
  EXPECT_EQ(renderer.frameStats().drawCalls, 0);
  EXPECT_TRUE(Log::CapturedContains("vertex streams of different lengths", LogLevel::Error));
  EXPECT_TRUE(Log::CapturedContains("has no sub-mesh 3", LogLevel::Warning));
  Log::EndCapture();
}

TEST_F(RendererTest, RenderTextureRoundTripThroughReadPixelsAndBlit) {
  RenderTexture rt(32, 16);
  rt.name = "round-trip";
  Texture2D back(1, 1);
  Log::BeginCapture();
  EXPECT_FALSE(renderer.ReadPixels(rt, back)) << "never drawn to";
  EXPECT_TRUE(Log::CapturedContains("never drawn to", LogLevel::Error));
  Log::EndCapture();

  // Selecting the texture as target is what creates it on the GPU; until then ReadPixels has
  // nothing to read and returns false.
  ASSERT_TRUE(renderer.SetRenderTarget(&rt));
  EXPECT_EQ(renderer.targetWidth(), 32);
  EXPECT_TRUE(rt.IsCreated());
  renderer.Clear(true, true, Color::blue());
  // The projection must follow the target's size. With the 128x96 one from SetUp, the 16x8 quad
  // would shrink to about 4x1 pixels and miss the probe at (2, 2).
  renderer.quads().SetProjection(QuadBatch::PixelProjection(32, 16));
  renderer.quads().DrawQuad(Rect{0, 0, 16, 8}, Rect{0, 0, 1, 1}, Color(1, 0, 0, 1));  // bottom-left quarter
  // No Flush comes before this, so ReadPixels has to submit the waiting quad itself. It also
  // resizes the 1x1 destination to 32x16.
  ASSERT_TRUE(renderer.ReadPixels(rt, back));
  EXPECT_EQ(back.width(), 32);
  EXPECT_EQ(back.height(), 16);
  EXPECT_EQ(back.GetPixel32(2, 2), (Color32{255, 0, 0, 255})) << "row 0 of the texture is the bottom";
  EXPECT_EQ(back.GetPixel32(2, 12), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(back.GetPixel32(20, 2), (Color32{0, 0, 255, 255}));

  ASSERT_TRUE(renderer.SetRenderTarget(nullptr));
  renderer.Clear(true, true, Color::black());
  // The red quarter of 16x8 becomes 32x24, covering columns 64 to 95 and rows 48 to 71, so (70,
  // 52) is red and (120, 90) blue. The copy drawn below is stretched to the same size from the
  // origin, so both paths must agree on which way is up.
  renderer.Blit(&rt, {64, 48, 64, 48});  // the top-right quarter of the screen, scaled x2
  renderer.quads().SetProjection(QuadBatch::PixelProjection(WIDTH, HEIGHT));
  renderer.quads().DrawQuad(Rect{0, 0, 64, 48}, Rect{0, 0, 1, 1}, Color::white(), &back);  // the copy, bottom left
  PixelImage img = Frame();
  EXPECT_TRUE(Near(PixelFromBottom(img, 70, 52), RED));
  EXPECT_TRUE(Near(PixelFromBottom(img, 120, 90), BLUE));
  EXPECT_TRUE(Near(PixelFromBottom(img, 4, 4), RED));
  EXPECT_TRUE(Near(PixelFromBottom(img, 60, 44), BLUE));
  ExpectGolden("render_texture_round_trip", img);
}

// A white square turned 20 degrees on black, drawn into a 64 x 64 render texture: without
// multisampling every pixel is either in or out; with 4 samples the edge pixels are partly
// covered (greys), in the read-back, when it is sampled onto the screen, and when the bound
// target is read. The drawing goes into the multisampled surface, resolved on use.
TEST_F(RendererTest, AMultisampledRenderTextureHasSmoothEdgesWhereverItIsUsed) {
  auto greys = [](auto at, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int r = at(x, y);
        n += r > 20 && r < 235;
      }
    return n;
  };
  auto draw = [&](RenderTexture& rt) {
    ASSERT_TRUE(renderer.SetRenderTarget(&rt));
    renderer.Clear(true, true, Color::black());
    renderer.quads().SetProjection(QuadBatch::PixelProjection(64, 64));
    const float c = std::cos(20 * DEG2RAD) * 20, s = std::sin(20 * DEG2RAD) * 20;
    renderer.quads().DrawQuad(std::array<Vector3, 4>{Vector3{32 - c + s, 32 - s - c, 0}, Vector3{32 - c - s, 32 - s + c, 0},
                                                     Vector3{32 + c - s, 32 + s + c, 0}, Vector3{32 + c + s, 32 + s - c, 0}},
                              Rect{0, 0, 1, 1}, Color::white());
  };
  RenderTexture plain(64, 64), smooth(64, 64);
  smooth.antiAliasing = 4;
  Texture2D back(1, 1);

  draw(plain);
  ASSERT_TRUE(renderer.ReadPixels(plain, back));
  EXPECT_EQ(greys([&](int x, int y) { return back.GetPixel32(x, y).r; }, 64, 64), 0) << "aliased: in or out";
  EXPECT_EQ(renderer.textures().Samples(&plain), 1);

  draw(smooth);
  ASSERT_GE(renderer.textures().Samples(&smooth), 2) << "the driver multisamples render textures";
  const PixelImage bound = renderer.ReadFramebuffer(0, 0, 64, 64);
  EXPECT_GT(greys([&](int x, int y) { return bound.At(x, y).r; }, 64, 64), 40) << "the bound target read back";
  ASSERT_TRUE(renderer.ReadPixels(smooth, back));
  const int edge = greys([&](int x, int y) { return back.GetPixel32(x, y).r; }, 64, 64);
  EXPECT_GT(edge, 40) << "partly covered pixels along the edges";
  EXPECT_EQ(back.GetPixel32(32, 32), (Color32{255, 255, 255, 255})) << "the inside stays white";
  EXPECT_EQ(back.GetPixel32(1, 1), (Color32{0, 0, 0, 255}));

  // Sampled onto the screen one texel per pixel: the resolved, smooth picture.
  ASSERT_TRUE(renderer.SetRenderTarget(nullptr));
  renderer.Clear(true, true, Color::black());
  renderer.Blit(&smooth, {0, 0, 64, 64});
  PixelImage img = Frame();
  EXPECT_GT(greys([&](int x, int y) { return img.At(x, HEIGHT - 64 + y).r; }, 64, 64), 40);

  // Drawn again after it was sampled: the new drawing is what the next use resolves.
  ASSERT_TRUE(renderer.SetRenderTarget(&smooth));
  renderer.Clear(true, true, Color::blue());
  ASSERT_TRUE(renderer.ReadPixels(smooth, back));
  EXPECT_EQ(back.GetPixel32(32, 32), (Color32{0, 0, 255, 255}));
  ASSERT_TRUE(renderer.SetRenderTarget(nullptr));
}

TEST_F(RendererTest, NoContextMeansInitialiseFailsWithAReason) {
  // A second renderer is needed because SetUp has already initialised the fixture's own.
  Renderer spare;
  context.Destroy();  // nothing is current now
  Log::BeginCapture();
  EXPECT_FALSE(spare.Initialise());
  EXPECT_TRUE(Log::CapturedContains("needs a current OpenGL context", LogLevel::Error));
  Log::EndCapture();
  EXPECT_FALSE(spare.IsInitialised());
  // Our own renderer lost its context: it must not touch GL in TearDown either.
  ASSERT_TRUE(context.Create(WIDTH, HEIGHT));
}

}  // namespace
}  // namespace engine::testing
