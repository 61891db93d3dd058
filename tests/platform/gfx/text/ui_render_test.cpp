#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/gui.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/text.h"
#include "platform/gfx/render/pixel_image.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/text/camera_ui_adapter.h"
#include "platform/gfx/text/ui_render_system.h"
#include "tests/platform/gfx/text/ui_render_fixture.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/temp_folder.h"

namespace uirender {
namespace {

// A checkerboard of two colours, 8x8 texels.
std::shared_ptr<Texture2D> Checker(Color a, Color b) {
  // Halving x and y as integers makes squares of 2x2 texels: (0, 0) gives 0 and takes `b`, (2, 0)
  // gives 1 and takes `a`. Point filtering keeps their edges sharp when the image is enlarged.
  auto t = std::make_shared<Texture2D>(8, 8);
  t->filterMode = FilterMode::Point;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? a : b);
  t->Apply();
  return t;
}

// Compares red, green and blue and leaves alpha out. The expected channel is rounded to a byte, so
// 0.12 becomes 30.6 + 0.5, cut to 31, and a pixel from 25 to 37 passes at the default tolerance.
bool Near(std::array<int, 4> px, Color c, int tolerance = 6) {
  return std::abs(px[0] - static_cast<int>(c.r * 255 + 0.5f)) <= tolerance &&
         std::abs(px[1] - static_cast<int>(c.g * 255 + 0.5f)) <= tolerance &&
         std::abs(px[2] - static_cast<int>(c.b * 255 + 0.5f)) <= tolerance;
}

TEST_F(UIRenderTest, TextInSizesAlignmentsLinesAndScripts) {
  GameObject* canvas = MakeCanvas("HUD")->gameObject();
  struct Line {
    const char* text;
    int size;
    TextAnchor anchor;
    Vector2 position, extent;
    Color color;
  };
  // Each row differs in size, anchor and colour, and the boxes are larger than their text so that
  // the anchor decides where it lands. One row needs glyphs beyond ASCII, another has a line
  // break.
  const Line lines[] = {
      {"Veyra Runner", 12, TextAnchor::UpperLeft, {4, 160}, {140, 28}, Color::white()},
      {"Score 1280", 20, TextAnchor::MiddleCenter, {0, 112}, {256, 40}, Color(1, 0.85f, 0.2f, 1)},
      {"Größe – 水", 16, TextAnchor::LowerRight, {96, 64}, {156, 40}, Color(0.5f, 0.9f, 1, 1)},
      {"two\nlines", 14, TextAnchor::UpperRight, {150, 150}, {100, 40}, Color(0.6f, 1, 0.6f, 1)},
      {"AVAWAY", 28, TextAnchor::LowerLeft, {6, 4}, {200, 50}, Color::white()},
  };
  for (const Line& l : lines) {
    Text* t = Make<Text>(canvas, l.text, l.position, l.extent);
    t->text = l.text;
    t->fontSize = l.size;
    t->alignment = l.anchor;
    t->color = l.color;
  }
  EXPECT_TRUE(FrameMatchesGolden("ui_text"));
}

TEST_F(UIRenderTest, ImageFillsSpritesGroupsAndSortingOrder) {
  GameObject* canvas = MakeCanvas("Bars")->gameObject();
  struct Fill {
    Image::FillMethod method;
    float amount;
    int origin;
    bool clockwise;
    Color color;
  };
  const Fill fills[] = {
      {Image::FillMethod::Horizontal, 0.3f, Image::ORIGIN_LEFT, true, Color(0.9f, 0.3f, 0.3f, 1)},
      {Image::FillMethod::Horizontal, 0.6f, Image::ORIGIN_RIGHT, true, Color(0.3f, 0.9f, 0.3f, 1)},
      {Image::FillMethod::Vertical, 0.6f, Image::ORIGIN_TOP, true, Color(0.3f, 0.5f, 1, 1)},
      {Image::FillMethod::Radial90, 0.5f, 0, true, Color(1, 0.8f, 0.2f, 1)},
      {Image::FillMethod::Radial180, 0.75f, 0, false, Color(0.8f, 0.4f, 1, 1)},
      {Image::FillMethod::Radial360, 0.4f, 2, true, Color(0.2f, 0.9f, 0.9f, 1)},
      {Image::FillMethod::Radial360, 0.85f, 0, false, Color(1, 1, 1, 1)},
  };
  for (size_t i = 0; i < std::size(fills); ++i) {
    // Four cells to a row, 60 units apart and 52 wide, so 8 units stay free between them. The
    // integer division i / 4 picks the row: i = 5 lands at x = 68, y = 72. The seven fills leave
    // the eighth cell, (188, 72), to the sprite below.
    Image* img = Make<Image>(canvas, "fill", {8 + 60.0f * (i % 4), 132 - 60.0f * (i / 4)}, {52, 52});
    img->type = Image::Type::Filled;
    img->fillMethod = fills[i].method;
    img->set_fillAmount(fills[i].amount);
    img->fillOrigin = fills[i].origin;
    img->fillClockwise = fills[i].clockwise;
    img->color = fills[i].color;
  }
  // A textured image and a tiled one, from a sprite put in the cache by name.
  ui->sprites().Put("checker", Checker(Color(1, 1, 1, 1), Color(0.2f, 0.2f, 0.6f, 1)));
  Image* sprite = Make<Image>(canvas, "sprite", {188, 72}, {32, 32});
  sprite->sprite = "checker";
  Image* tiled = Make<Image>(canvas, "tiled", {8, 8}, {64, 16});
  tiled->sprite = "checker";
  tiled->type = Image::Type::Tiled;
  // Half-transparent red through a CanvasGroup over a white block.
  Image* under = Make<Image>(canvas, "under", {84, 8}, {40, 24});
  (void)under;
  // It lies exactly over the white block, so a group alpha of 0.5 mixes the two evenly: 0.5 red +
  // 0.5 white = (1, 0.5, 0.5), the colour probed at (104, 20).
  Image* faded = Make<Image>(canvas, "faded", {84, 8}, {40, 24});
  faded->color = Color(1, 0, 0, 1);
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // The canvas with the higher order covers the other, whichever came first.
  GameObject* top = MakeCanvas("Top", RenderMode::ScreenSpaceOverlay, 5)->gameObject();
  // Made after "Top" but with the lower order, so creation order alone would give the wrong
  // picture. The two images share x 150 to 170 and y 12 to 32: the probe (160, 20) lies in both,
  // (175, 30) only in the green one.
  GameObject* low = MakeCanvas("Low", RenderMode::ScreenSpaceOverlay, 1)->gameObject();
  Make<Image>(top, "top", {140, 8}, {30, 24})->color = Color(0, 0, 1, 1);
  Make<Image>(low, "low", {150, 12}, {30, 24})->color = Color(0, 1, 0, 1);

  EXPECT_TRUE(FrameMatchesGolden("ui_fills"));
  EXPECT_TRUE(Near(PixelAt(104, 20), Color(1, 0.5f, 0.5f, 1))) << "half red over white";
  EXPECT_TRUE(Near(PixelAt(160, 20), Color(0, 0, 1, 1))) << "sorting order 5 over 1";
  EXPECT_TRUE(Near(PixelAt(175, 30), Color(0, 1, 0, 1)));
  // The first bar starts at x = 8 and fills 0.3 of 52 units, that is up to x = 23.6. So x = 10 is
  // filled, and x = 40 lies inside the element but past the fill, where the camera's clear colour
  // shows.
  EXPECT_TRUE(Near(PixelAt(10, 150), fills[0].color)) << "left 30 % of the first bar";
  EXPECT_TRUE(Near(PixelAt(40, 150), Color(0.12f, 0.12f, 0.14f, 1))) << "right of the fill stays clear";
}

// A 120x40 picture made in code: a red third, a green third with a yellow square in its
// middle, a blue third.
std::shared_ptr<Texture2D> Banded() {
  auto t = std::make_shared<Texture2D>(120, 40);
  t->filterMode = FilterMode::Point;
  t->wrapMode = TextureWrapMode::Clamp;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      Color c = x < 40 ? Color(0.9f, 0.2f, 0.2f, 1) : x < 80 ? Color(0.2f, 0.7f, 0.3f, 1) : Color(0.2f, 0.3f, 0.9f, 1);
      if (x >= 50 && x < 70 && y >= 10 && y < 30) c = Color(1, 0.9f, 0.1f, 1);
      t->SetPixel(x, y, c);
    }
  t->Apply();
  return t;
}

TEST_F(UIRenderTest, RawImagesShowTexturesMadeAtRunTimeCroppedAndUploadedAgainWhenChanged) {
  const Color red(0.9f, 0.2f, 0.2f, 1), green(0.2f, 0.7f, 0.3f, 1), blue(0.2f, 0.3f, 0.9f, 1),
      yellow(1, 0.9f, 0.1f, 1), magenta(0.9f, 0.1f, 0.9f, 1), orange(1, 0.5f, 0.1f, 1);
  GameObject* canvas = MakeCanvas("Tiles")->gameObject();
  std::shared_ptr<Texture2D> made = Banded();
  // The middle third, cropped to the square image's shape.
  RawImage* square = Make<RawImage>(canvas, "square", {16, 100}, {64, 64});
  square->SetTexture(made);
  square->uvRect = CenterCropUV(made->width(), made->height(), 1.0f);
  // The whole picture.
  RawImage* whole = Make<RawImage>(canvas, "whole", {96, 120}, {144, 48});
  whole->SetTexture(made);
  // The same picture through a PNG file's bytes, as a download arrives, cropped to 3:2.
  engine::testing::TempFolder folder;
  const std::string png = folder.Path() + "/banded.png";
  ASSERT_TRUE(PixelImage::FromTexture(*made).SavePng(png));
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = std::make_shared<Texture2D>(1, 1);
  decoded->filterMode = FilterMode::Point;
  ASSERT_TRUE(decoded->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_EQ(decoded->width(), 120);
  RawImage* tile = Make<RawImage>(canvas, "tile", {96, 40}, {90, 60});
  tile->SetTexture(decoded);
  tile->uvRect = CenterCropUV(decoded->width(), decoded->height(), 1.5f);
  // No texture at all: a plain rectangle of its colour.
  Make<RawImage>(canvas, "plain", {200, 40}, {40, 40})->color = orange;

  EXPECT_TRUE(FrameMatchesGolden("ui_raw_image"));
  EXPECT_TRUE(Near(PixelAt(18, 102), green)) << "the square's corner is the middle third, not red";
  EXPECT_TRUE(Near(PixelAt(78, 162), green)) << "the square's far corner is not blue";
  EXPECT_TRUE(Near(PixelAt(48, 132), yellow));
  EXPECT_TRUE(Near(PixelAt(100, 144), red));
  EXPECT_TRUE(Near(PixelAt(168, 144), yellow));
  EXPECT_TRUE(Near(PixelAt(236, 144), blue));
  EXPECT_TRUE(Near(PixelAt(98, 70), red)) << "3:2 keeps 60 texels from x = 30: a strip of red";
  EXPECT_TRUE(Near(PixelAt(141, 70), yellow));
  EXPECT_TRUE(Near(PixelAt(184, 70), blue));
  EXPECT_TRUE(Near(PixelAt(220, 60), orange));

  // New pixels in the same texture reach the screen on the next frame.
  for (int y = 0; y < 40; ++y)
    for (int x = 40; x < 80; ++x) made->SetPixel(x, y, magenta);
  made->Apply();
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(Near(PixelAt(48, 132), magenta)) << "changed pixels are uploaded again";
  EXPECT_TRUE(Near(PixelAt(168, 144), magenta));
  EXPECT_TRUE(Near(PixelAt(141, 70), yellow)) << "the decoded copy is its own texture";
  // Another texture set in its place shows at once; taking it away leaves the plain colour.
  square->SetTexture(Banded());
  tile->SetTexture(nullptr);
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(Near(PixelAt(48, 132), yellow));
  EXPECT_TRUE(Near(PixelAt(141, 70), Color::white())) << "no texture: the image's own white";
}

// Adds a hand-fed Input to the render fixture. The base SetUp must come first because the engine
// and its context have to exist before the input system is installed in it.
class UIRenderInputTest : public UIRenderTest {
 protected:
  void SetUp() override {
    UIRenderTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // set-up would go on with no context.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(input.LoadConfig(InputConfig::DefaultPath()));
    Input::SetCurrent(&input);
    engine.InstallSystem(std::make_unique<uitest::LatchInput>()).input = &input;
  }
  void TearDown() override {
    // The current Input is global state and `input` ends with this fixture, so the pointer is
    // cleared before anything else is taken down.
    Input::SetCurrent(nullptr);
    UIRenderTest::TearDown();
  }
  // Only feeds the position and the left button's state; the test has to run a frame afterwards
  // for the UI to react to them.
  void Mouse(Vector2 p, bool down) {
    input.FeedMouseMove(p);
    input.FeedMouseButton(0, down);
  }
  Input input;
};

TEST_F(UIRenderInputTest, ButtonShowsNormalHighlightedAndPressedTints) {
  GameObject* es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  es->AddComponent<StandaloneInputModule>();
  Canvas* canvas = MakeCanvas("Menu");
  canvas->gameObject()->AddComponent<GraphicRaycaster>();
  Image* face = Make<Image>(canvas->gameObject(), "Play", {68, 66}, {120, 60});
  face->color = Color(0.4f, 0.6f, 1, 1);
  Button* button = face->gameObject()->AddComponent<Button>();
  button->colors.highlightedColor = Color(1, 1, 0.5f, 1);
  button->colors.pressedColor = Color(0.5f, 0.25f, 0.25f, 1);
  button->colors.fadeDuration = 0;
  // Not navigable, so the mouse moved onto it hovers it without selecting it.
  button->navigation.mode = Navigation::Mode::None;
  Text* label = Make<Text>(face->gameObject(), "Label", {0, 0}, {120, 60});
  label->text = "Play";
  label->fontSize = 24;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color(0.1f, 0.1f, 0.2f, 1);
  label->raycastTarget = false;

  Mouse({10, 10}, false);
  EXPECT_TRUE(FrameMatchesGolden("ui_button_normal"));
  EXPECT_TRUE(Near(PixelAt(75, 70), Color(0.4f, 0.6f, 1, 1)));
  Mouse({128, 96}, false);
  engine.Step();  // the pointer enters this frame; the tint shows on the next
  EXPECT_TRUE(FrameMatchesGolden("ui_button_highlighted"));
  EXPECT_TRUE(Near(PixelAt(75, 70), Color(0.4f, 0.6f, 0.5f, 1)));
  Mouse({128, 96}, true);
  engine.Step();
  EXPECT_TRUE(FrameMatchesGolden("ui_button_pressed"));
  EXPECT_TRUE(Near(PixelAt(75, 70), Color(0.2f, 0.15f, 0.25f, 1)));
}

TEST_F(UIRenderTest, WorldSpaceCanvasSeenThroughTheCamera) {
  Canvas* canvas = MakeCanvas("Sign", RenderMode::WorldSpace);
  canvas->worldCamera = engine.System<CameraUIAdapters>().For(camera);
  GameObject* go = canvas->gameObject();
  RectTransform* rt = go->GetComponent<RectTransform>();
  // Canvas units become world units through the scale below: 200 x 100 at 0.02 makes a sign of 4 x
  // 2, centred half a unit above the origin while the camera stands at z = -10.
  rt->sizeDelta = {200, 100};
  go->transform()->set_position({0, 0.5f, 0});
  go->transform()->set_localScale({0.02f, 0.02f, 0.02f});
  go->transform()->set_rotation(Quaternion::Euler(0, 35, 0));
  Image* panel = Make<Image>(go, "panel", {0, 0}, {200, 100});
  panel->color = Color(0.1f, 0.4f, 0.6f, 1);
  Image* bar = Make<Image>(go, "bar", {10, 10}, {180, 20});
  bar->type = Image::Type::Filled;
  bar->set_fillAmount(0.7f);
  bar->color = Color(0.3f, 1, 0.4f, 1);
  Text* title = Make<Text>(go, "title", {10, 40}, {180, 50});
  title->text = "Depth 42 m";
  title->fontSize = 28;
  title->alignment = TextAnchor::MiddleCenter;
  // A red box in front of the sign's left edge hides that part of it (the sign is depth tested).
  GameObject* box = GameObject::Create("Box");
  box->transform()->set_position({-0.8f, 0.5f, -2});
  box->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({0.8f, 3, 0.5f});
  auto red = std::make_shared<Material>("Unlit/Color");
  red->set_color(Color(0.8f, 0.1f, 0.1f, 1));
  box->AddComponent<MeshRenderer>()->set_sharedMaterial(red);
  EXPECT_TRUE(FrameMatchesGolden("ui_world_canvas"));
  EXPECT_TRUE(Near(PixelAt(130, 94), Color(0.3f, 1, 0.4f, 1))) << "the fill bar, seen in perspective";
  EXPECT_TRUE(Near(PixelAt(110, 94), Color(0.8f, 0.1f, 0.1f, 1))) << "the box in front covers the sign";
  Object::Destroy(box);

  // A camera that does not draw the canvas's layer leaves it out.
  engine.Step();
  // The layer belongs to each object, so the canvas and its direct children are all moved; the
  // mask below has every bit set but bit 5.
  go->layer = 5;
  for (size_t i = 0; i < go->ChildCount(); ++i) go->GetChild(i)->layer = 5;
  camera->cullingMask = LayerMask(~(1u << 5));
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(Near(PixelAt(128, 110), Color(0.12f, 0.12f, 0.14f, 1)));
}

TEST_F(UIRenderTest, ScreenSpaceCameraCanvasSitsAtItsPlaneDistance) {
  Canvas* canvas = MakeCanvas("Plane", RenderMode::ScreenSpaceCamera);
  canvas->worldCamera = engine.System<CameraUIAdapters>().For(camera);
  // The camera is at z = -10 and looks along +z, so the plane lies at z = -5, between the two
  // boxes made below.
  canvas->planeDistance = 5;
  Make<Image>(canvas->gameObject(), "left", {0, 0}, {128, 192})->color = Color(0, 0.8f, 0, 1);
  Make<Image>(canvas->gameObject(), "right", {128, 0}, {128, 192})->color = Color(0, 0, 0.8f, 1);
  auto red = std::make_shared<Material>("Unlit/Color");
  red->set_color(Color(0.8f, 0.1f, 0.1f, 1));
  // Two boxes straddling the screen's middle: one nearer than the plane, one behind it.
  for (float z : {-7.0f, 0.0f}) {
    GameObject* box = GameObject::Create("Box");
    // The height depends on the depth so that the boxes show at separate pixels: the one at z = -7
    // is probed at (128, 118), the one at z = 0 would show at (128, 63).
    box->transform()->set_position({0, z < -5 ? 0.4f : -2.0f, z});
    box->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({0.3f, 0.3f, 0.3f});
    box->AddComponent<MeshRenderer>()->set_sharedMaterial(red);
  }
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(Near(PixelAt(40, 96), Color(0, 0.8f, 0, 1))) << "laid out over the whole view, as an overlay";
  EXPECT_TRUE(Near(PixelAt(220, 96), Color(0, 0, 0.8f, 1)));
  EXPECT_TRUE(Near(PixelAt(128, 118), Color(0.8f, 0.1f, 0.1f, 1))) << "the nearer box is in front of the plane";
  // The negated check takes a wide tolerance of 40 on purpose: the pixel must not be even roughly
  // red, which is a stricter demand than missing the exact shade.
  EXPECT_FALSE(Near(PixelAt(128, 63), Color(0.8f, 0.1f, 0.1f, 1), 40)) << "the farther box is behind it";
}

// A world-space sign 4 x 2 units at the origin, facing the cameras, on `layer`.
Canvas* MakeSign(UIRenderTest& t, int layer, Color color) {
  (void)t;
  GameObject* go = GameObject::Create("Sign");
  Canvas* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  go->layer = layer;
  RectTransform* rt = go->GetComponent<RectTransform>();
  rt->sizeDelta = {200, 100};
  go->transform()->set_localScale({0.02f, 0.02f, 0.02f});
  GameObject* panel = GameObject::Create("panel", go);
  RectTransform* prt = panel->AddComponent<RectTransform>();
  prt->sizeDelta = {200, 100};
  panel->AddComponent<Image>()->color = color;
  return canvas;
}

// Each camera draws its world-space UI right after itself, into its own target: two cameras
// drawing into two textures both show the sign; the screen camera, whose mask lacks the
// sign's layer, shows none of it.
TEST_F(UIRenderTest, WorldSpaceUIGoesIntoEachCamerasOwnTargetAndOnlyThroughItsMask) {
  const Color signColor(0.1f, 0.4f, 0.6f, 1);
  MakeSign(*this, 5, signColor);
  camera->cullingMask = LayerMask(~(1u << 5));
  RenderTexture left(64, 48), right(64, 48);
  Camera* cams[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* go = GameObject::Create(i ? "right" : "left");
    go->transform()->set_position({i ? 1.0f : -1.0f, 0, -8});
    cams[i] = go->AddComponent<Camera>();
    cams[i]->targetTexture = i ? &right : &left;
    cams[i]->depth = -2.0f + static_cast<float>(i);
    cams[i]->clearFlags = CameraClearFlags::SolidColor;
    cams[i]->backgroundColor = Color::black();
  }
  ASSERT_TRUE(RenderFrame());
  Renderer& r = engine.System<RenderSystem>().renderer();
  for (RenderTexture* rt : {&left, &right}) {
    Texture2D copy(1, 1);
    ASSERT_TRUE(r.ReadPixels(*rt, copy));
    const Color32 centre = copy.GetPixel32(32, 24);
    EXPECT_TRUE(Near({centre.r, centre.g, centre.b, centre.a}, signColor)) << "the sign in the texture of each camera";
    const Color32 corner = copy.GetPixel32(1, 1);
    EXPECT_TRUE(Near({corner.r, corner.g, corner.b, corner.a}, Color::black()));
  }
  EXPECT_TRUE(Near(PixelAt(128, 96), Color(0.12f, 0.12f, 0.14f, 1))) << "the screen camera does not draw layer 5";

  // The left camera loses the layer: its texture keeps only its background.
  cams[0]->cullingMask = LayerMask(~(1u << 5));
  ASSERT_TRUE(RenderFrame());
  Texture2D copy(1, 1);
  ASSERT_TRUE(r.ReadPixels(left, copy));
  const Color32 centre = copy.GetPixel32(32, 24);
  EXPECT_TRUE(Near({centre.r, centre.g, centre.b, centre.a}, Color::black()));
}

// In split stereo each eye gets its own UI pass: the sign and a screen-space-camera canvas
// show in both halves; an overlay is drawn once over the whole screen.
TEST_F(UIRenderTest, EachEyeOfASplitDeviceDrawsItsOwnUI) {
  const Color signColor(0.1f, 0.4f, 0.6f, 1), planeColor(0.9f, 0.6f, 0.1f, 1), hudColor(0.2f, 0.9f, 0.3f, 1);
  MakeSign(*this, 0, signColor);
  Canvas* plane = MakeCanvas("Plane", RenderMode::ScreenSpaceCamera);
  plane->worldCamera = engine.System<CameraUIAdapters>().For(camera);
  plane->planeDistance = 5;
  Make<Image>(plane->gameObject(), "left strip", {0, 0}, {32, 192})->color = planeColor;
  Canvas* hud = MakeCanvas("HUD");
  Make<Image>(hud->gameObject(), "corner", {0, 0}, {16, 16})->color = hudColor;
  XRSettings::LoadDeviceByName("split");
  engine.Step();
  XRSettings::set_enabled(true);
  ASSERT_TRUE(RenderFrame());
  for (int half : {0, 1}) {
    const int x0 = half * WIDTH / 2;
    EXPECT_TRUE(Near(PixelAt(x0 + 64, 96), signColor)) << "the sign in eye " << half;
    EXPECT_TRUE(Near(PixelAt(x0 + 8, 96), planeColor)) << "the camera's canvas, laid out over eye " << half;
    EXPECT_FALSE(Near(PixelAt(x0 + 24, 96), planeColor)) << "the display is laid into the eye: 32 units are 16 pixels";
  }
  EXPECT_TRUE(Near(PixelAt(4, 4), hudColor)) << "the overlay over the screen";
  EXPECT_FALSE(Near(PixelAt(WIDTH / 2 + 4, 4), hudColor)) << "once, not per eye";
  XRSettings::set_enabled(false);
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(Near(PixelAt(128, 96), signColor)) << "mono again";
  EXPECT_FALSE(Near(PixelAt(8 + 128, 96), planeColor));
}

// Draws the debug overlay the way game code does, from OnGUI.
class DebugOverlay final : public Behaviour {
 public:
  ENGINE_COMPONENT(DebugOverlay)
  void OnGUI() override {
    GUI::Box(Rect{8, 8, 150, 110}, "Debug");
    // The call stands before `||` so that the button is drawn and handled on each pass. With
    // `clicked` first, short-circuiting would skip the call, and the button would vanish after the
    // first click.
    clicked = GUI::Button(Rect{18, 34, 130, 30}, "Restart") || clicked;
    (void)GUI::Button(Rect{18, 72, 130, 30}, "Quit");
    GUI::Label(Rect{170, 8, 80, 80}, "fps 60 and a wrapped label");
  }
  bool clicked = false;
};

TEST_F(UIRenderInputTest, ImmediateModeBoxButtonsAndLabelOnTop) {
  // A full-screen overlay image: the GUI must still draw over it.
  Canvas* canvas = MakeCanvas("Back", RenderMode::ScreenSpaceOverlay, 100);
  Make<Image>(canvas->gameObject(), "bg", {0, 0}, {256, 192})->color = Color(0.25f, 0.3f, 0.35f, 1);
  GameObject::Create("Overlay")->AddComponent<DebugOverlay>();
  // 86 from the top lies within "Quit", which spans 72 to 102; the same point counted from the
  // bottom is y = 106, as the mouse position wants it.
  Mouse({80, HEIGHT - 86.0f}, false);  // over "Quit" (GUI rects count from the top)
  engine.Step();
  EXPECT_TRUE(FrameMatchesGolden("gui_controls"));
  const GUISkin skin = GUISkin::Default();
  // Both probes sit 6 pixels in from the buttons' left edge, away from the captions. HEIGHT - 40
  // falls in "Restart" (34 to 64 from the top) and HEIGHT - 78 in "Quit" (72 to 102).
  EXPECT_TRUE(Near(PixelAt(24, HEIGHT - 40), skin.button.normal.background)) << "Restart, normal";
  EXPECT_TRUE(Near(PixelAt(24, HEIGHT - 78), skin.button.hover.background)) << "Quit, under the pointer";
}

}  // namespace
}  // namespace uirender
