// Cameras drawing scenes: viewports and depth order, clear modes, culling masks, fog,
// transparency order, lighting, sky, render texture targets, batching and the engine system.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/texture2d.h"
#include "platform/gfx/render/render_system.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

using CameraRenderTest = RenderTest;

// Builds small scenes in the fixture's engine, draws them through cameras and judges the result by
// single pixels, golden images and frame counters. Most tests follow one path: make objects and
// cameras, call RenderCamera or RenderCameras, then read the screen back with Frame. Where
// counters are checked on the fixture's renderer, BeginFrame comes first so that they cover only
// the draw that follows. Fog, sky and ambient light go through static RenderSettings calls instead
// of the camera. The last test leaves the fixture's renderer aside and drives the one inside
// RenderSystem through engine.Step.
const Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255};

TEST_F(CameraRenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  MakeObject("red box", Mesh::Box(), Colored("Unlit/Color", Color::red()), {0, 0, 0});
  MakeObject("green ball", Mesh::Sphere(), Colored("Unlit/Color", Color::green()), {0, 0, 3});
  Camera* left = MakeCamera("left");
  // On the 128 pixel wide screen this view takes columns 0 to 63 and the right one 64 to 127, so
  // the probes at (32, 48) and (96, 48) are the centres of the two views.
  left->rect = {0, 0, 0.5f, 1};
  left->backgroundColor = Color(0, 0, 0.5f, 1);
  // From z 10 looking back, the ball at z 3 is 7 units away and the box 10, the reverse of what
  // the left camera sees.
  Camera* right = MakeCamera("right", {0, 0, 10});
  right->transform()->set_rotation(Quaternion::Euler(0, 180, 0));  // looks back along -z
  right->rect = {0.5f, 0, 0.5f, 1};
  right->backgroundColor = Color(0.5f, 0, 0, 1);
  // Drawn last (highest depth), over the left view's corner, clearing only depth.
  Camera* inset = MakeCamera("inset", {0, 6, 0});
  inset->transform()->set_rotation(Quaternion::Euler(90, 0, 0));  // looks down
  // This covers columns 0 to about 38 and rows from about 58 up, so the left view's probes at rows
  // 48 and 2 stay clear of it.
  inset->rect = {0, 0.6f, 0.3f, 0.4f};
  inset->depth = 5;
  inset->clearFlags = CameraClearFlags::Depth;
  inset->orthographic = true;
  inset->orthographicSize = 3;
  // Lower depth draws first: right (-1), left (1), inset (5). The inset must follow the left
  // camera, whose solid clear would otherwise wipe the shared corner.
  left->depth = 1;
  right->depth = -1;

  renderer.BeginFrame();
  renderer.RenderCameras();
  EXPECT_EQ(renderer.frameStats().cameras, 3);
  PixelImage img = Frame();
  EXPECT_TRUE(Near(PixelFromBottom(img, 32, 48), RED)) << "left view: box in front of the ball";
  EXPECT_TRUE(Near(PixelFromBottom(img, 96, 48), GREEN)) << "right view from behind: ball in front";
  EXPECT_TRUE(Near(PixelFromBottom(img, 2, 2), Color32{0, 0, 128, 255}));
  EXPECT_TRUE(Near(PixelFromBottom(img, 126, 2), Color32{128, 0, 0, 255}));
  ExpectGolden("cameras_viewports_depth_order", img);
}

TEST_F(CameraRenderTest, ClearModesTable) {
  struct Case {
    CameraClearFlags flags;
    Color32 corner;  // what is left where no object is, over a yellow screen
  };
  const Case cases[] = {
      {CameraClearFlags::SolidColor, {0, 0, 255, 255}},
      {CameraClearFlags::Skybox, {0, 0, 255, 255}},  // no skybox material: background colour
      {CameraClearFlags::Depth, {255, 255, 0, 255}},
      {CameraClearFlags::Nothing, {255, 255, 0, 255}},
  };
  MakeObject("box", Mesh::Box(), Colored("Unlit/Color", Color::red()), {0, 0, 0});
  Camera* cam = MakeCamera("cam");
  cam->backgroundColor = Color::blue();
  for (const Case& c : cases) {
    renderer.SetRenderTarget(nullptr);
    // Yellow is none of the colours the camera or box can produce, so a yellow corner proves that
    // the camera left the colour buffer alone. Depth is cleared as well, or the box of the
    // previous case would leave its depth behind for the Nothing case.
    renderer.Clear(true, true, Color(1, 1, 0, 1));
    cam->clearFlags = c.flags;
    renderer.RenderCamera(*cam);
    PixelImage img = Frame();
    EXPECT_TRUE(Near(img.At(1, 1), c.corner)) << "clear flags " << static_cast<int>(c.flags);
    EXPECT_TRUE(Near(img.At(WIDTH / 2, HEIGHT / 2), RED)) << "clear flags " << static_cast<int>(c.flags);
  }
}

TEST_F(CameraRenderTest, CullingMaskSkipsLayersAndFrustumCullingSkipsWhatIsOutOfView) {
  MakeObject("default", Mesh::Box(), Colored("Unlit/Color", Color::red()), {-1.5f, 0, 0}, 0);
  MakeObject("hidden", Mesh::Box(), Colored("Unlit/Color", Color::green()), {1.5f, 0, 0}, 8);
  MakeObject("behind", Mesh::Box(), Colored("Unlit/Color", Color::blue()), {0, 0, -20}, 0);
  Camera* cam = MakeCamera("cam");
  // Clears bit 8 only, so objects on layer 0 still pass and the green box on layer 8 does not.
  cam->cullingMask = LayerMask(~(1u << 8));
  renderer.BeginFrame();
  renderer.RenderCamera(*cam);
  EXPECT_EQ(renderer.frameStats().renderersDrawn, 1);
  // The counter takes in both reasons for skipping: the green box fails the mask, and the blue one
  // at z -20 lies behind the camera at z -10.
  EXPECT_EQ(renderer.frameStats().renderersCulled, 2);
  PixelImage masked = Frame();
  ExpectGolden("culling_mask", masked);
  // Column 78 falls on the green box. While that is masked out, the probe finds the camera's 0.1
  // grey background (25.5, rounded to 26); the second render, with the mask opened, shows green at
  // the same place.
  int rightX = WIDTH / 2 + 14;
  EXPECT_TRUE(Near(PixelFromBottom(masked, rightX, HEIGHT / 2), Color32{26, 26, 26, 255}));
  cam->cullingMask = LayerMask::Everything();
  renderer.RenderCamera(*cam);
  EXPECT_TRUE(Near(PixelFromBottom(Frame(), rightX, HEIGHT / 2), GREEN));
}

// Fog over an unlit white quad filling the view at a known distance: the pixel is the fog
// colour mixed in by RenderSettings::FogFactor of that distance (the shader's formula is ours).
TEST_F(CameraRenderTest, FogModesMixTheFogColourByDistance) {
  struct Case {
    const char* name;
    FogMode mode;
    float density, start, end;
  };
  const Case cases[] = {
      {"linear", FogMode::Linear, 0, 2, 30},
      {"exponential", FogMode::Exponential, 0.06f, 0, 0},
      {"exponential_squared", FogMode::ExponentialSquared, 0.07f, 0, 0},
  };
  auto wall = MakeObject("wall", Mesh::Quad(40, 40), Colored("Unlit/Color", Color::white()), {0, 0, 0});
  (void)wall;
  // The boxes sit at y -1.5, below the line of sight, so the centre pixel still belongs to the
  // wall.
  for (float z : {-8.0f, -5.0f, -2.0f}) {
    // Boxes at other distances in front of the wall give each golden a range of fog.
    static int n = 0;
    // The offset spreads the boxes sideways: z -8, -5 and -2 give x -2.2, -1 and 0.2, so that they
    // do not line up behind one another.
    MakeObject("box" + std::to_string(n++), Mesh::Box(), Colored("Lit/Fog", Color::red()), {z * 0.4f + 1, -1.5f, z});
  }
  Camera* cam = MakeCamera("cam", {0, 0, -10});
  cam->backgroundColor = Color(0, 0, 0, 1);
  Color fogColor(0.1f, 0.4f, 0.6f, 1);
  for (const Case& c : cases) {
    RenderSettings::set_fog(true);
    RenderSettings::set_fogMode(c.mode);
    RenderSettings::set_fogColor(fogColor);
    RenderSettings::set_fogDensity(c.density);
    RenderSettings::set_fogStartDistance(c.start);
    RenderSettings::set_fogEndDistance(c.end);
    renderer.RenderCamera(*cam);
    PixelImage img = Frame();
    // The centre of the wall is 10 units straight ahead.
    float fog = RenderSettings::FogFactor(10.0f);
    // With a fog near 0 the expected colour would be almost plain white, and a shader that ignored
    // fog could pass. FogFactor reads the settings made just above, so it has to be called after
    // them.
    ASSERT_GT(fog, 0.1f) << c.name;
    // The factor is the share of fog colour: a value of 0.25, for instance, would take red from 1
    // to 1 - 0.25 * 0.9 = 0.775.
    Color expected = Color::Lerp(Color::white(), fogColor, fog);
    EXPECT_TRUE(Near(img.At(WIDTH / 2, HEIGHT / 2), Color32::FromColor(expected), 2)) << c.name << " fog " << fog;
    ExpectGolden(std::string("fog_") + c.name, img);
  }
  // The scene is otherwise unchanged, so a return to pure white shows that the tint came from the
  // fog setting and not from the wall's material.
  RenderSettings::set_fog(false);
  renderer.RenderCamera(*cam);
  EXPECT_TRUE(Near(Frame().At(WIDTH / 2, HEIGHT / 2), Color32{255, 255, 255, 255})) << "fog off";
}

// Three half-transparent quads found in a scrambled order must blend back to front.
TEST_F(CameraRenderTest, TransparentObjectsBlendBackToFrontAfterOpaqueOnes) {
  auto tint = [](Color c) {
    auto m = std::make_shared<Material>("UI/Default");
    m->set_color(c);
    return m;
  };
  // The distances from the camera at z -10 are 8 for green, 12 for red, 15 for the wall and 10 for
  // blue, so creation order is neither front to back nor back to front. The three tinted quads all
  // cover the centre pixel, where their blending is checked.
  MakeObject("near green", Mesh::Quad(3, 3), tint(Color(0, 1, 0, 0.5f)), {0.4f, 0.4f, -2});
  MakeObject("far red", Mesh::Quad(3, 3), tint(Color(1, 0, 0, 0.5f)), {-0.4f, -0.4f, 2});
  MakeObject("opaque white wall", Mesh::Quad(20, 20), Colored("Unlit/Color", Color::white()), {0, 0, 5});
  MakeObject("middle blue", Mesh::Quad(3, 3), tint(Color(0, 0, 1, 0.5f)), {0, 0, 0});
  Camera* cam = MakeCamera("cam");
  renderer.RenderCamera(*cam);
  PixelImage img = Frame();
  // white, then red, blue, green each at half: ((1*.5+1*.5)*.5 + 0)*.5 ... per channel.
  auto over = [](float dst, float src) { return src * 0.5f + dst * 0.5f; };
  // Red goes 1, 1, 0.5, 0.25; green 1, 0.5, 0.25, 0.625; blue 1, 0.5, 0.75, 0.375. The last quad
  // drawn weighs most, so swapping any two of them changes the result.
  float r = over(over(over(1, 1), 0), 0), g = over(over(over(1, 0), 0), 1), b = over(over(over(1, 0), 1), 0);
  EXPECT_TRUE(Near(img.At(WIDTH / 2, HEIGHT / 2), Color32::FromColor({r, g, b, 1}), 3));
  ExpectGolden("transparency_order", img);
}

TEST_F(CameraRenderTest, LitSceneWithDirectionalAndPointLightsAndSky) {
  auto sky = std::make_shared<Texture2D>(64, 32);
  // Red rises from 0 to 1 across the columns and green up the rows, so a sky pixel tells which
  // direction was sampled.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) sky->SetPixel(x, y, Color(x / 63.0f, y / 31.0f, 0.5f, 1));
  // SetPixel changes only the texture's own pixels; Apply is what marks them for upload.
  sky->Apply();
  auto skyMat = std::make_shared<Material>("Skybox/Equirect");
  skyMat->set_mainTexture(sky);
  RenderSettings::set_skybox(skyMat);
  RenderSettings::set_ambientLight(Color(0.1f, 0.1f, 0.15f, 1));

  GameObject* sun = GameObject::Create("sun");
  sun->transform()->set_rotation(Quaternion::Euler(40, 30, 0));
  sun->AddComponent<Light>()->intensity = 0.8f;
  GameObject* lamp = GameObject::Create("lamp");
  lamp->transform()->set_position({1.5f, 1, -1.5f});
  auto* point = lamp->AddComponent<Light>();
  point->type = LightType::Point;
  point->color = Color(1, 0.6f, 0.2f, 1);
  point->range = 5;
  point->intensity = 1.5f;

  MakeObject("ball", Mesh::Sphere(1), Colored("Lit/Fog", Color(0.8f, 0.8f, 0.8f, 1)), {-1, 0, 0});
  auto shiny = Colored("Lit/Fog", Color(0.2f, 0.4f, 0.9f, 1));
  shiny->SetFloat("_Glossiness", 0.9f);
  GameObject* box = MakeObject("box", Mesh::Box(), shiny, {1.3f, 0, 0.5f});
  box->transform()->set_rotation(Quaternion::Euler(20, 35, 0));
  Camera* cam = MakeCamera("cam", {0, 1, -6});
  cam->transform()->set_rotation(Quaternion::Euler(10, 0, 0));
  cam->clearFlags = CameraClearFlags::Skybox;
  renderer.RenderCamera(*cam);
  PixelImage img = Frame();
  ExpectGolden("lit_scene_sky", img);
  // Straight ahead the sky shows the middle of the image: red ~0.5; looking 10° down, green < 0.5.
  Color32 corner = img.At(WIDTH / 2, 2);
  EXPECT_NEAR(corner.r, 128, 12);
  EXPECT_GT(corner.g, 100) << "top of the view sees above the horizon";

  // A light whose mask leaves the layer out does not light it.
  Color32 lit = img.At(40, HEIGHT / 2);
  // ~1 drops bit 0, the layer MakeObject gives the ball and the box by default. Ambient light
  // remains, so the probe gets darker and need not turn black; the sum of its channels must fall
  // by more than 60.
  sun->GetComponent<Light>()->cullingMask = ~1;
  point->cullingMask = ~1;
  renderer.RenderCamera(*cam);
  Color32 unlit = Frame().At(40, HEIGHT / 2);
  EXPECT_LT(unlit.r + unlit.g + unlit.b, lit.r + lit.g + lit.b - 60);
  // Takes the sky material out of the settings again. ClearModesTable counts on there being none
  // when it expects the background colour from a Skybox clear.
  RenderSettings::set_skybox(nullptr);
}

TEST_F(CameraRenderTest, CameraIntoRenderTextureThenShownOnAQuad) {
  auto rt = std::make_shared<RenderTexture>(64, 48);
  // The box is on layer 9 and the quad on layer 0, though both stand at the origin. The masks keep
  // them apart: main must not see the box directly, or the green check would prove nothing, and
  // the texture camera must not draw the quad that samples its own target.
  MakeObject("box", Mesh::Box(), Colored("Unlit/Color", Color::green()), {0, 0, 0}, 9);
  Camera* rtCam = MakeCamera("rt cam", {0, 0, -3});
  // The camera gets a bare pointer, so the shared pointer here has to outlive the rendering.
  rtCam->targetTexture = rt.get();
  rtCam->cullingMask = LayerMask(1u << 9);
  rtCam->backgroundColor = Color::red();
  // The low depth puts this camera early in the order, as the texture must be filled before main
  // samples it.
  rtCam->depth = -1;
  auto screenMat = std::make_shared<Material>("Unlit/Texture");
  screenMat->set_mainTexture(rt);
  MakeObject("screen", Mesh::Quad(4, 3), screenMat, {0, 0, 0}, 0);
  Camera* main = MakeCamera("main", {0, 0, -4});
  main->cullingMask = LayerMask(1u << 0);
  renderer.RenderCameras();
  PixelImage img = Frame();
  EXPECT_TRUE(Near(img.At(WIDTH / 2, HEIGHT / 2), GREEN)) << "the box seen through the render texture";
  // Red can only come from the texture camera's background, since main clears to grey.
  EXPECT_TRUE(Near(img.At(WIDTH / 2 - 30, HEIGHT / 2), RED));
  ExpectGolden("render_texture_camera", img);
  Texture2D copy(1, 1);
  // The 1x1 copy takes on the target's 64x48 size, so (32, 24) is its centre, on the box, and (1,
  // 1) a corner showing background.
  ASSERT_TRUE(renderer.ReadPixels(*rt, copy));
  EXPECT_EQ(copy.GetPixel32(32, 24), GREEN);
  EXPECT_EQ(copy.GetPixel32(1, 1), RED);
}

TEST_F(CameraRenderTest, UnchangedStateIsNotSentAgainBetweenDraws) {
  struct Case {
    const char* what;
    int materials, meshes;
    int64_t maxStateChanges;
  };
  // One material and mesh: a fixed set-up per pass and nothing per draw. Mixed ones: at
  // most a program, a material and a vertex array per draw (front-to-back order mixes them).
  const Case cases[] = {{"shared", 1, 1, 20}, {"mixed", 3, 2, 20 + 3 * 300}};
  for (const Case& c : cases) {
    Engine scene;  // a fresh scene per case
    Engine::Scope in(scene);
    std::vector<std::shared_ptr<Material>> mats = {Colored("Lit/Fog", Color::red()), Colored("Lit/Fog", Color::green()),
                                                   Colored("Unlit/Color", Color::blue())};
    std::shared_ptr<Mesh> meshes[2] = {Mesh::Box(), Mesh::Sphere()};
    for (int i = 0; i < 300; ++i)
      MakeObject("o" + std::to_string(i), meshes[i % c.meshes], mats[size_t(i % c.materials)],
                 {float(i % 20) - 10, float((i / 20) % 15) - 7, float(i % 7) * 2});
    Camera* cam = MakeCamera("cam", {0, 0, -25});
    renderer.BeginFrame();
    renderer.RenderCamera(*cam);
    const RenderStats& s = renderer.frameStats();
    EXPECT_EQ(s.renderersDrawn + s.renderersCulled, 300) << c.what;
    EXPECT_GT(s.renderersDrawn, 200) << c.what;
    EXPECT_EQ(s.drawCalls, s.renderersDrawn) << c.what;
    EXPECT_LE(s.stateChanges, c.maxStateChanges) << c.what;
  }
}

TEST_F(CameraRenderTest, RenderSystemDrawsEachFrameOnceInitialised) {
  MakeObject("box", Mesh::Box(), Colored("Unlit/Color", Color::red()), {0, 0, 0});
  MakeCamera("cam");
  // The system has a renderer of its own, separate from the fixture's, so SetUp has not
  // initialised it and the first Step has nothing to draw with.
  auto& system = engine.System<RenderSystem>();
  engine.Step();
  EXPECT_EQ(system.stats().cameras, 0) << "no renderer yet: nothing drawn";
  ASSERT_TRUE(system.renderer().Initialise());
  system.renderer().SetScreenFramebuffer(0, WIDTH, HEIGHT);
  engine.Step();
  EXPECT_EQ(system.stats().cameras, 1);
  EXPECT_EQ(system.stats().drawCalls, 1);
  EXPECT_TRUE(Near(system.renderer().ReadFramebuffer(WIDTH / 2, HEIGHT / 2, 1, 1).At(0, 0), RED));
  // TearDown shuts down only the fixture's renderer and then destroys the context, so this one
  // must release its GL objects while the context is still there.
  system.renderer().Shutdown();
}

}  // namespace
}  // namespace engine::testing
