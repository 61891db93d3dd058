// Stereo drawing: the lens program's formula, OnPostRender after each camera (and a rig-like
// composition from it), the "split" and "cardboard" XR devices, and targets of one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/engine/media/lens_mesh.h"
#include "platform/gfx/render/texture_cache.h"
#include "render_fixture.h"
#include "tests/support/scene_ref.h"

namespace engine::testing {
namespace {

const Color32 RED{255, 0, 0, 255}, BLACK{0, 0, 0, 255};

// ---------------------------------------------------------------- the lens program

// A side-by-side source whose pixels say where they are: left half r = b = u, g = v; right
// half r = 1 - u, g = v, b = 1 (u, v: 0..1 across that half). Bilinear reads of it give
// those values at any point away from the edges.
std::shared_ptr<Texture2D> PositionTexture() {
  constexpr int HALF = 32, H = 32;
  auto t = std::make_shared<Texture2D>(2 * HALF, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < 2 * HALF; ++x) {
      const float u = ((x % HALF) + 0.5f) / HALF, v = (y + 0.5f) / H;
      t->SetPixel(x, y, x < HALF ? Color(u, v, u, 1) : Color(1 - u, v, 1, 1));
    }
  t->Apply();
  return t;
}

struct LensParams {
  float shift = 0;
  Vector2 converge;
  float aberration = 0;
  Vector2 center{0.5f, 0.5f};
};

// What the lens program must give at mesh coordinate (u, v) of the flat grid, from the
// formula and PositionTexture's values.
Color Expected(const LensParams& p, float u, float v) {
  const Vector2 e{u - p.converge.x, v - p.converge.y};
  const float w[3] = {1, 0, -1};
  float out[3];
  for (int c = 0; c < 3; ++c) {
    const float s = 1 + p.aberration * w[c] * 0.01f;
    const Vector2 ec{p.center.x + (e.x - p.center.x) * s, p.center.y + (e.y - p.center.y) * s};
    if (ec.x < 0 || ec.x > 1 || ec.y < 0 || ec.y > 1) {
      out[c] = 0;
      continue;
    }
    const bool right = p.shift >= 0.5f;
    const float value[3] = {right ? 1 - ec.x : ec.x, ec.y, right ? 1.0f : ec.x};
    out[c] = value[c];
  }
  return {out[0], out[1], out[2], 1};
}

class LensProgramTest : public RenderTest {
 protected:
  // Draws the flat grid over the whole screen through the lens program.
  PixelImage Draw(const LensParams& p) {
    Material m("Hidden/LensDistortion");
    m.set_mainTexture(source);
    m.SetVector("_SHIFT", {p.shift, 0, 0, 0});
    m.SetVector("_CONVERGE", {p.converge.x, p.converge.y, 0, 0});
    m.SetFloat("_AberrationOffset", p.aberration);
    m.SetVector("_Center", {p.center.x, p.center.y, 0, 0});
    renderer.SetRenderTarget(nullptr);
    renderer.Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1));
    renderer.SetViewProjection(Matrix4x4::Identity(), Matrix4x4::Identity());
    renderer.SetCullMode(CullMode::Off);
    renderer.DrawMeshNow(*grid, Matrix4x4::Identity(), m);
    renderer.SetCullMode(CullMode::Back);
    return Frame();
  }

  std::shared_ptr<Texture2D> source = PositionTexture();
  std::shared_ptr<Mesh> grid = MakeLensMesh(8, 8, LensProfile{});
};

TEST_F(LensProgramTest, FollowsTheFormulaForShiftConvergenceAberrationAndTheOutside) {
  struct Case {
    const char* what;
    LensParams params;
  };
  const Case cases[] = {
      {"zero parameters: the left half, stretched over the viewport", {}},
      {"_SHIFT 0.5: the right half", {0.5f, {}, 0, {0.5f, 0.5f}}},
      {"convergence moves the image (left and up here) and leaves black beyond 1", {0, {-0.3f, 0.1f}, 0, {0.5f, 0.5f}}},
      {"aberration reads red and blue apart about the centre", {0, {}, 12, {0.5f, 0.5f}}},
      {"aberration about another centre, right eye", {0.5f, {}, -8, {0.35f, 0.5f}}},
  };
  // Points of the screen as (column, row from the bottom), away from texel edges.
  const int points[][2] = {{10, 10}, {40, 70}, {64, 48}, {90, 20}, {110, 80}, {120, 48}, {6, 88}};
  for (const Case& c : cases) {
    PixelImage img = Draw(c.params);
    for (const auto& pt : points) {
      const float u = (pt[0] + 0.5f) / WIDTH, v = (pt[1] + 0.5f) / HEIGHT;
      const Color32 want = Color32::FromColor(Expected(c.params, u, v));
      EXPECT_TRUE(Near(PixelFromBottom(img, pt[0], pt[1]), want, 4)) << c.what << " at " << pt[0] << "," << pt[1];
    }
  }
  // The two cases that matter most, said plainly.
  PixelImage apart = Draw(cases[3].params);
  const Color32 nearEdge = PixelFromBottom(apart, 112, 48);
  EXPECT_GT(nearEdge.r, nearEdge.b + 15) << "right of the centre red is read further out than blue";
  PixelImage outside = Draw(cases[2].params);
  EXPECT_TRUE(Near(PixelFromBottom(outside, 120, 48), BLACK, 1)) << "e.x beyond 1 is black";
}

TEST_F(LensProgramTest, TheLeftEyeNeverReadsTheRightHalfAtItsEdge) {
  // A source that is black on the left and white on the right: the left eye's right edge
  // must stay black although bilinear reads there sit on the seam.
  auto seam = std::make_shared<Texture2D>(8, 2);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 2; ++y) seam->SetPixel(x, y, x < 4 ? Color::black() : Color::white());
  seam->Apply();
  source = seam;
  PixelImage img = Draw({});
  EXPECT_TRUE(Near(PixelFromBottom(img, WIDTH - 1, HEIGHT / 2), BLACK, 1));
  EXPECT_TRUE(Near(PixelFromBottom(img, 0, HEIGHT / 2), BLACK, 1)) << "nor the far side through wrapping";
}

// ---------------------------------------------------------------- OnPostRender

// Notes its calls in a shared log, with the screen's centre pixel as it is at that moment.
class PostRenderProbe final : public Behaviour {
 public:
  ENGINE_COMPONENT(PostRenderProbe)
  void OnPostRender() override {
    Renderer* r = Renderer::Current();
    r->SetRenderTarget(nullptr);
    const Color32 centre = r->ReadFramebuffer(64, 48, 1, 1).At(0, 0);
    log->push_back(label + (centre == RED ? " saw red" : " saw other"));
    if (switchOff) switchOff->set_enabled(false);
    if (destroyNow) Object::DestroyImmediate(std::exchange(destroyNow, nullptr));
  }
  std::string label;
  std::vector<std::string>* log = nullptr;
  Camera* switchOff = nullptr;
  GameObject* destroyNow = nullptr;
};

TEST_F(RenderTest, OnPostRenderFollowsEachCameraInDepthOrderForEnabledBehavioursOnly) {
  std::vector<std::string> log;
  auto probe = [&](Camera* cam, const std::string& label) {
    auto* p = cam->gameObject()->AddComponent<PostRenderProbe>();
    p->label = label;
    p->log = &log;
    return p;
  };
  Camera* first = MakeCamera("first");
  first->depth = -1;
  first->backgroundColor = Color::red();
  Camera* second = MakeCamera("second");
  second->backgroundColor = Color::blue();
  Camera* third = MakeCamera("third");
  third->depth = 4;
  probe(first, "first");
  probe(first, "first, off")->set_enabled(false);
  probe(second, "second")->switchOff = third;
  probe(third, "third");
  Camera* gone = MakeCamera("gone");
  gone->depth = 9;
  probe(gone, "gone");
  probe(first, "first, destroying")->destroyNow = gone->gameObject();
  Camera* idle = MakeCamera("idle");
  probe(idle, "idle camera");
  idle->set_enabled(false);
  renderer.BeginFrame();
  renderer.RenderCameras();
  const std::vector<std::string> want = {"first saw red", "first, destroying saw red", "second saw other"};
  EXPECT_EQ(log, want) << "after its own camera, before the next; the third was switched off by the second "
                          "and the last destroyed by the first";
  EXPECT_EQ(renderer.frameStats().cameras, 2);
}

// What the framework's stereo rig does: an eye camera draws into a texture, a camera that
// draws nothing comes last, and a behaviour on it composes the texture from OnPostRender.
class Composer final : public Behaviour {
 public:
  ENGINE_COMPONENT(Composer)
  void OnPostRender() override {
    Renderer* r = Renderer::Current();
    r->SetRenderTarget(nullptr);
    r->SetViewport({0, 0, 128, 96});
    r->Clear(true, false, Color::black());
    for (int eye = 0; eye < 2; ++eye) {
      r->SetViewport({eye * 64, 0, 64, 96});
      material->SetVector("_SHIFT", {eye * 0.5f, 0, 0, 0});
      r->SetViewProjection(Matrix4x4::Identity(), Matrix4x4::Identity());
      r->SetCullMode(CullMode::Off);
      r->DrawMeshNow(*mesh, Matrix4x4::Identity(), *material);
    }
    source->DiscardContents();
  }
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<RenderTexture> source;
};

TEST_F(RenderTest, ACompositionFromOnPostRenderShowsWhatTheEyeCamerasDrew) {
  auto eyes = std::make_shared<RenderTexture>(128, 64, 16);
  Camera* left = MakeCamera("CameraLeft");
  left->targetTexture = eyes.get();
  left->rect = {0, 0, 0.5f, 1};
  left->backgroundColor = Color::red();
  Camera* right = MakeCamera("CameraRight");
  right->targetTexture = eyes.get();
  right->rect = {0.5f, 0, 0.5f, 1};
  right->backgroundColor = Color::green();
  right->depth = 1;
  Camera* rig = MakeCamera("LensCamera");
  rig->depth = 2;
  rig->cullingMask = LayerMask::Nothing();
  rig->clearFlags = CameraClearFlags::Nothing;
  auto* composer = rig->gameObject()->AddComponent<Composer>();
  composer->material = std::make_shared<Material>("Hidden/LensDistortion");
  composer->material->set_mainTexture(eyes);
  composer->mesh = MakeLensMesh(20, 20, {0.5f, 0.2f, 0});
  composer->source = eyes;
  renderer.RenderCameras();
  PixelImage img = Frame();
  EXPECT_TRUE(Near(PixelFromBottom(img, 32, 48), RED)) << "the left eye's image on the left";
  EXPECT_TRUE(Near(PixelFromBottom(img, 96, 48), Color32{0, 255, 0, 255})) << "the right eye's on the right";
  EXPECT_TRUE(Near(PixelFromBottom(img, 1, 1), BLACK)) << "outside the bent grid";
  EXPECT_TRUE(eyes->contentsDiscarded());
  ASSERT_TRUE(renderer.SetRenderTarget(eyes.get()));
  EXPECT_FALSE(eyes->contentsDiscarded()) << "drawing into it again takes the discard back";
}

// ---------------------------------------------------------------- XR devices

class StereoDeviceTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    // A red box close in front of a camera with a white background.
    MakeObject("box", Mesh::Box({0.3f, 0.3f, 0.3f}), Colored("Unlit/Color", Color::red()), {0, 0, 0});
    camera = MakeCamera("Main Camera", {0, 0, -1.5f});
    camera->backgroundColor = Color::white();
  }
  void TearDown() override {
    UseDevice("None");
    RenderTest::TearDown();
  }
  void UseDevice(const std::string& name) {
    XRSettings::LoadDeviceByName(name);
    engine.Step();  // devices load between frames
    XRSettings::set_enabled(name != "None");
  }
  PixelImage Draw() {
    renderer.BeginFrame();
    renderer.RenderCameras();
    renderer.EndFrame();
    return Frame();
  }
  // Red run of a row within [from, to): its centre (x) and its length; -1 and 0 when none.
  static std::pair<float, int> RedRun(const PixelImage& img, int row, int from, int to) {
    float sum = 0;
    int n = 0;
    for (int x = from; x < to; ++x) {
      Color32 c = img.At(x, img.height - 1 - row);
      if (c.r > 200 && c.g < 80 && c.b < 80) {
        sum += static_cast<float>(x);
        ++n;
      }
    }
    return {n ? sum / static_cast<float>(n) : -1.0f, n};
  }
  static int RedHeight(const PixelImage& img, int column) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      Color32 c = img.At(column, y);
      n += c.r > 200 && c.g < 80 && c.b < 80;
    }
    return n;
  }
  veyra_test::SceneRef<Camera> camera{"camera"};
};

TEST_F(StereoDeviceTest, SplitDrawsTwoEyesSideBySideWithHorizontalParallax) {
  PixelImage mono = Draw();
  auto [monoX, monoWidth] = RedRun(mono, HEIGHT / 2, 0, WIDTH);
  ASSERT_GT(monoWidth, 10);
  EXPECT_NEAR(monoX, 63.5f, 0.6f);
  const int monoHeight = RedHeight(mono, 64);

  UseDevice("split");
  EXPECT_EQ(XRSettings::stereoMode(), XRStereoMode::SideBySide);
  renderer.BeginFrame();
  PixelImage split = Draw();
  EXPECT_EQ(renderer.stats().cameras, 2) << "one pass per eye";
  auto [leftX, leftWidth] = RedRun(split, HEIGHT / 2, 0, WIDTH / 2);
  auto [rightX, rightWidth] = RedRun(split, HEIGHT / 2, WIDTH / 2, WIDTH);
  ASSERT_GT(leftWidth, 5);
  ASSERT_GT(rightWidth, 5);
  // The left eye sits 32 mm to the left, so the box lies right of its centre; 1.5 m away
  // with 83 pixels of focal length that is about 1.8 pixels each way.
  const float leftShift = leftX - 31.5f, rightShift = rightX - 95.5f;
  EXPECT_GT(leftShift, 1.0f);
  EXPECT_LT(rightShift, -1.0f);
  EXPECT_NEAR(leftShift, -rightShift, 0.6f);
  EXPECT_NEAR(leftShift, 48.0f / std::tan(30 * DEG2RAD) * 0.032f / 1.5f, 0.6f);
  EXPECT_EQ(RedHeight(split, static_cast<int>(leftX)), monoHeight) << "the same field of view";
  EXPECT_NEAR(leftWidth, monoWidth, 2) << "each eye has its half's aspect, so nothing is squeezed";
  EXPECT_TRUE(Near(PixelFromBottom(split, 2, 2), Color32{255, 255, 255, 255}));

  XRSettings::set_eyeSeparation(0);
  PixelImage together = Draw();
  EXPECT_NEAR(RedRun(together, HEIGHT / 2, 0, WIDTH / 2).first, 31.5f, 0.6f) << "no separation, no parallax";

  // A camera drawing into a texture stays mono; switching the device off gives mono again.
  auto rt = std::make_shared<RenderTexture>(32, 32);
  camera->targetTexture = rt.get();
  renderer.BeginFrame();
  (void)Draw();
  EXPECT_EQ(renderer.stats().cameras, 1);
  camera->targetTexture = nullptr;
  XRSettings::set_enabled(false);
  EXPECT_EQ(XRSettings::stereoMode(), XRStereoMode::Mono);
  EXPECT_NEAR(RedRun(Draw(), HEIGHT / 2, 0, WIDTH).first, 63.5f, 0.6f);
}

TEST_F(StereoDeviceTest, CardboardBendsEachEyeThroughTheLensWithBlackCorners) {
  UseDevice("split");
  const int flatWidth = RedRun(Draw(), HEIGHT / 2, 0, WIDTH / 2).second;
  UseDevice("cardboard");
  EXPECT_EQ(XRSettings::stereoMode(), XRStereoMode::SideBySideLens);
  PixelImage bent = Draw();
  for (int x : {0, 63, 64, 127})
    for (int y : {0, 95}) EXPECT_TRUE(Near(PixelFromBottom(bent, x, y), BLACK, 1)) << "corner " << x << "," << y;
  // The lens grid reaches the middle of each edge (yellowish there: blue is read beyond it).
  for (auto [x, y] : {std::pair{2, 48}, std::pair{61, 48}, std::pair{32, 93}, std::pair{96, 2}}) {
    const Color32 c = PixelFromBottom(bent, x, y);
    EXPECT_GT(c.r, 200) << "edge " << x << "," << y;
    EXPECT_GT(c.g, 200) << "edge " << x << "," << y;
  }
  // The middle of each eye is magnified (the grid is pulled in at the corners, then scaled
  // out to the edges), and the two eyes still differ by their parallax.
  auto [leftX, leftWidth] = RedRun(bent, HEIGHT / 2, 0, WIDTH / 2);
  auto [rightX, rightWidth] = RedRun(bent, HEIGHT / 2, WIDTH / 2, WIDTH);
  EXPECT_GT(leftWidth, flatWidth * 1.08f);
  EXPECT_NEAR(leftWidth, rightWidth, 1);
  EXPECT_GT(leftX - 31.5f, 1.0f);
  EXPECT_LT(rightX - 95.5f, -1.0f);
  std::shared_ptr<RenderTexture> eyes = renderer.eyeTexture();
  ASSERT_NE(eyes, nullptr);
  EXPECT_EQ(eyes->width(), WIDTH);
  EXPECT_EQ(eyes->height(), HEIGHT);
  EXPECT_TRUE(eyes->contentsDiscarded()) << "let go once composed";
  ExpectGolden("cardboard_device", bent);
  EXPECT_TRUE(renderer.textures().Contains(eyes.get()));
  UseDevice("None");
  (void)Draw();
  EXPECT_FALSE(renderer.textures().Contains(eyes.get())) << "mono frees the eye texture's GPU memory";
}

TEST_F(StereoDeviceTest, OnePixelScreensAndViewportsDrawWithoutDividingByZero) {
  renderer.SetScreenFramebuffer(0, 1, 1);
  Screen::SetResolution(1, 1);
  camera->backgroundColor = Color::blue();
  camera->transform()->set_position({5, 0, -1.5f});  // the box is out of view
  auto tiny = std::make_shared<RenderTexture>(1, 1);
  Camera* intoTexture = MakeCamera("into texture");
  intoTexture->targetTexture = tiny.get();
  Camera* empty = MakeCamera("empty");
  empty->rect = {0.5f, 0.5f, 0, 0};
  for (const char* device : {"None", "split", "cardboard"}) {
    UseDevice(device);
    renderer.BeginFrame();
    renderer.RenderCameras();
    renderer.EndFrame();
    const Color32 c = renderer.ReadFramebuffer(0, 0, 1, 1).At(0, 0);
    EXPECT_TRUE(Near(c, Color32{0, 0, 255, 255}, 2)) << device << ": the one pixel shows the camera's view";
  }
  Screen::SetResolution(WIDTH, HEIGHT);
}

}  // namespace
}  // namespace engine::testing
