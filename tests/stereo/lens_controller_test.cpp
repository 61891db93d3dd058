// The rig: what Init builds from the packaged prefab, the layout rules (density, portrait
// screens, fixed size, tiny windows and resizes), presets, camera settings and layers.
#include "stereo/lens_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/vr/gyro_camera.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/render_texture.h"
#include "stereo/lens_accel_fall_back.h"
#include "stereo/lens_barrel_mesh.h"
#include "stereo/lens_camera.h"
#include "stereo/lens_crosshairs.h"
#include "tests/stereo/stereo_fixture.h"

namespace Veyra {
namespace {

using engine::Camera;
using engine::Rect;
using engine::Vector3;

class LensControllerTest : public testing::StereoTest {};

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.width, expected.width);
  EXPECT_FLOAT_EQ(actual.height, expected.height);
}

bool Finite(const engine::Mesh& mesh) {
  for (const Vector3& v : mesh.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  return !mesh.vertices.empty();
}

TEST_F(LensControllerTest, InitBuildsEyesTextureAndRigCameraUnderTheVRCamera) {
  engine::Screen::set_sleepTimeout(engine::Screen::SYSTEM_SETTING);
  Camera* vr = MakeVRCamera();
  LensController* rig = MakeRig(vr);
  ASSERT_NE(rig, nullptr);
  ASSERT_TRUE(rig->IsInitialised());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);

  ASSERT_NE(rig->cameraLeft, nullptr);
  ASSERT_NE(rig->cameraRight, nullptr);
  EXPECT_EQ(rig->cameraLeft->name, "CameraLeft");
  EXPECT_EQ(rig->cameraRight->name, "CameraRight");
  EXPECT_EQ(rig->cameraLeft->transform()->parent(), rig->transform());
  EXPECT_TRUE(rig->cameraLeft->GetComponent<LensCamera>()->leftEye);
  EXPECT_FALSE(rig->cameraRight->GetComponent<LensCamera>()->leftEye);
  // Eyes ILD apart, the neck's pivot-to-eye distance forward.
  const Vector3 l = rig->cameraLeft->transform()->localPosition(), r = rig->cameraRight->transform()->localPosition();
  EXPECT_NEAR(l.x, -0.031f, 1e-6f);
  EXPECT_NEAR(r.x, 0.031f, 1e-6f);
  EXPECT_NEAR(l.z, 0.08f, 1e-6f);

  // The shipped rig's texture holds the eye images texel for texel; the usual one is fixed.
  ASSERT_NE(rig->srcTex, nullptr);
  EXPECT_EQ(rig->srcTex->width(), 1280);
  EXPECT_EQ(rig->srcTex->height(), 720);
  EXPECT_EQ(rig->srcTex->depth(), 16);
  rig->sourceMatchesLayout = false;
  rig->ClearDirty();
  EXPECT_EQ(rig->srcTex->width(), 2048);
  EXPECT_EQ(rig->srcTex->height(), 1024);
  EXPECT_EQ(LensController().sourceMatchesLayout, false);
  EXPECT_EQ(rig->destTex, nullptr);
  ASSERT_NE(rig->mat, nullptr);
  EXPECT_TRUE(rig->mat->HasProperty("_CONVERGE"));

  const auto eyes = rig->GetCameras();
  auto* rigCam = rig->GetComponent<Camera>();
  for (Camera* eye : eyes) {
    EXPECT_EQ(eye->targetTexture, rig->srcTex.get());
    EXPECT_FLOAT_EQ(eye->nearClipPlane, 0.05f);
    EXPECT_FLOAT_EQ(eye->farClipPlane, 300.0f);
    EXPECT_EQ(eye->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(eye->backgroundColor, vr->backgroundColor);
    EXPECT_FLOAT_EQ(eye->fieldOfView, 85.0f);
    EXPECT_NE(eye->gameObject()->GetComponent<LensCrosshairs>(), nullptr);
  }
  EXPECT_EQ(eyes[0]->rect, (Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(eyes[1]->rect, (Rect{0.5f, 0, 0.5f, 1}));
  EXPECT_FLOAT_EQ(eyes[0]->depth, 0);
  EXPECT_FLOAT_EQ(eyes[1]->depth, 1);
  EXPECT_FLOAT_EQ(rigCam->depth, 2);
  EXPECT_EQ(rigCam->clearFlags, engine::CameraClearFlags::Nothing);
  EXPECT_EQ(rigCam->cullingMask.value, 0u);
  EXPECT_EQ(rigCam->eventMask.value, 0u);
  EXPECT_TRUE(rigCam->orthographic);
  EXPECT_EQ(rigCam->renderingPath, engine::RenderingPath::Forward);
  EXPECT_FALSE(rigCam->useOcclusionCulling);
  EXPECT_FLOAT_EQ(rigCam->aspect(), 1.0f);
  EXPECT_FLOAT_EQ(rigCam->nearClipPlane, 0.05f);
  // The phone has a gyroscope: the head follows it. Nobody had ears: the rig has them.
  EXPECT_NE(vr->gameObject()->GetComponent<GyroCamera>(), nullptr);
  EXPECT_EQ(vr->gameObject()->GetComponent<LensAccelFallBack>(), nullptr);
  EXPECT_NE(rig->GetComponent<engine::AudioListener>(), nullptr);
  // Once only.
  rig->Init();
  EXPECT_EQ(rig->gameObject()->GetComponentsInChildren<LensCamera>().size(), 2u);
}

// The eye texture's resolution: a scale of the eye images' pixels (1280 x 720 on this
// screen), made again on a change; out-of-range values are taken to the nearer end, said
// once. Only the shipped scale of 1 with a lens that does nothing copies the eyes straight.
TEST_F(LensControllerTest, TheEyeTextureScaleSizesTheTextureAndOnlyAFlatLensAtOneCopiesStraight) {
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  EXPECT_FLOAT_EQ(rig->eyeTextureScale, 1.0f);
  engine::Log::BeginCapture();
  const struct {
    float scale, taken;
    int width, height;
  } cases[] = {{1, 1, 1280, 720},     {0.75f, 0.75f, 960, 540}, {0.5f, 0.5f, 640, 360},
               {3, 2, 2560, 1440},    {0.1f, 0.25f, 320, 180},  {std::nanf(""), 0.25f, 320, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    for (Device d : {Device::DEFAULT, Device::CARDBOARD}) {
      rig->SetDevice(d);
      rig->eyeTextureScale = c.scale;
      rig->ClearDirty();
      EXPECT_FLOAT_EQ(rig->eyeTextureScale, c.taken);
      EXPECT_EQ(rig->srcTex->width(), c.width);
      EXPECT_EQ(rig->srcTex->height(), c.height);
      EXPECT_EQ(rig->CopiesEyesStraight(), d == Device::DEFAULT && c.taken == 1.0f);
    }
  }
  EXPECT_EQ(engine::Log::CapturedCount("eyeTextureScale"), 1) << "said once";
  // The usual fixed texture keeps its size whatever the scale, and is drawn through the lens.
  rig->SetDevice(Device::DEFAULT);
  rig->eyeTextureScale = 1;
  rig->sourceMatchesLayout = false;
  rig->ClearDirty();
  EXPECT_EQ(rig->srcTex->width(), 2048);
  EXPECT_FALSE(rig->CopiesEyesStraight());
  // A rig starts with the command line's scale.
  LensController::SetStartEyeTextureScale(0.5f);
  EXPECT_FLOAT_EQ(LensController().eyeTextureScale, 0.5f);
  LensController::SetStartEyeTextureScale(1.0f);
  engine::Log::EndCapture();
}

TEST_F(LensControllerTest, HeadTrackingFallsBackToTheAccelerometerAndAHeadIsMadeWhenNoneIsGiven) {
  engine::SystemInfo::set_supportsGyroscope(false);
  engine::GameObject* listenerHost = engine::GameObject::Create("Ears");
  listenerHost->AddComponent<engine::AudioListener>();
  engine::GameObject* rigObject = engine::InstantiatePrefab("LensCamera");
  ASSERT_NE(rigObject, nullptr);
  auto* rig = rigObject->GetComponent<LensController>();
  rig->Init();
  ASSERT_NE(rig->head, nullptr);
  EXPECT_EQ(rig->head->name, "LensHead");
  EXPECT_EQ(rig->head->transform()->parent(), rig->transform());
  EXPECT_NE(rig->head->GetComponent<LensAccelFallBack>(), nullptr);
  EXPECT_EQ(rig->head->GetComponent<GyroCamera>(), nullptr);
  EXPECT_EQ(rig->GetComponent<engine::AudioListener>(), nullptr);  // one exists already
}

TEST_F(LensControllerTest, LayoutRules) {
  struct Case {
    const char* name;
    int screenW, screenH;
    float dpi;  // 0: the screen reports no density
    Device device;
    bool fixed;
    Rect left, right;
    float expectedDpi;
  };
  const Case cases[] = {
      {"phone, full screen", 1280, 720, 264, Device::DEFAULT, false, {0, 0, 640, 720}, {640, 0, 640, 720}, 264},
      {"portrait is laid out on its side", 720, 1280, 264, Device::DEFAULT, false, {0, 0, 640, 720}, {640, 0, 640, 720}, 264},
      {"no density reads 96", 1280, 720, 0, Device::ALTERGAZE, false, {0, 0, 640, 720}, {640, 0, 640, 720}, 96},
      // Cardboard without a fixed size still takes the whole screen.
      {"cardboard full screen", 1920, 1080, 264, Device::CARDBOARD, false, {0, 0, 960, 1080}, {960, 0, 960, 1080}, 264},
      // 128 x 75 mm at 264 dpi: 1330 x 779 pixels about the middle.
      {"cardboard fixed size", 1920, 1080, 264, Device::CARDBOARD, true, {295, 150.5f, 665, 779}, {960, 150.5f, 665, 779}, 264},
      // A preset without a physical size keeps the full screen even when asked for a fixed one.
      {"fixed size on a 0 x 0 preset", 1280, 720, 264, Device::DEFAULT, true, {0, 0, 640, 720}, {640, 0, 640, 720}, 264},
      {"a 1 x 1 window", 1, 1, 264, Device::FIREFLY, false, {0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, 264},
  };
  Camera* vr = MakeVRCamera();
  LensController* rig = MakeRig(vr);
  ASSERT_NE(rig, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetResolution(c.screenW, c.screenH);
    rig->SetDevice(c.device);
    rig->DPI = c.dpi;
    rig->SetFixedSize(c.fixed);
    rig->ClearDirty();
    EXPECT_FLOAT_EQ(rig->deviceConfig->DPI, c.expectedDpi);
    EXPECT_GE(rig->deviceConfig->screenWidthPix, rig->deviceConfig->screenHeightPix);
    ExpectRect(rig->rectLeft, c.left);
    ExpectRect(rig->rectRight, c.right);
    for (engine::GameObject* eye : {rig->cameraLeft, rig->cameraRight}) {
      const LensCamera* lens = eye->GetComponent<LensCamera>();
      ASSERT_NE(lens->mesh, nullptr);
      EXPECT_TRUE(Finite(*lens->mesh));
      EXPECT_TRUE(std::isfinite(eye->GetComponent<Camera>()->aspect()));
      EXPECT_EQ(lens->deviceConfig, rig->deviceConfig);
    }
  }
}

TEST_F(LensControllerTest, PortraitAndLandscapeScreensGiveTheSameMeshes) {
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  rig->SetDevice(Device::FIREFLY);
  const auto landscape = rig->cameraLeft->GetComponent<LensCamera>()->mesh;
  engine::Screen::SetResolution(720, 1280);
  rig->ClearDirty();
  const auto portrait = rig->cameraLeft->GetComponent<LensCamera>()->mesh;
  ASSERT_NE(landscape, portrait);
  EXPECT_EQ(landscape->vertices, portrait->vertices);
}

TEST_F(LensControllerTest, AWindowResizedToOnePixelAndBackIsLaidOutAgainEachTime) {
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  rig->SetDevice(Device::CARDBOARD);
  engine.Step();
  const Rect before = rig->rectLeft;
  const auto meshBefore = rig->cameraLeft->GetComponent<LensCamera>()->mesh->vertices;
  const int layouts = rig->LayoutCount();
  engine.Step();
  EXPECT_EQ(rig->LayoutCount(), layouts);  // no change, no layout
  engine::Screen::SetResolution(1, 1);
  engine.Step();
  EXPECT_EQ(rig->LayoutCount(), layouts + 1);
  ExpectRect(rig->rectLeft, {0, 0, 0.5f, 1});
  EXPECT_TRUE(Finite(*rig->cameraLeft->GetComponent<LensCamera>()->mesh));
  EXPECT_EQ(rig->srcTex->width(), 2);
  EXPECT_EQ(rig->srcTex->height(), 1);
  engine::Screen::SetResolution(1280, 720);
  engine.Step();
  EXPECT_EQ(rig->LayoutCount(), layouts + 2);
  ExpectRect(rig->rectLeft, before);
  EXPECT_EQ(rig->srcTex->width(), 1280);
  EXPECT_EQ(rig->cameraLeft->GetComponent<LensCamera>()->mesh->vertices, meshBefore);
}

TEST_F(LensControllerTest, SetDeviceSharesTheNewPresetAndStartsFromTheChosenHeadset) {
  LensController::SetStartDevice(Device::FIREFLY);
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->deviceConfig->deviceName, Device::FIREFLY);
  const int layouts = rig->LayoutCount();
  rig->SetDevice(Device::CARDBOARD);
  EXPECT_EQ(rig->LayoutCount(), layouts + 1);
  EXPECT_EQ(rig->deviceConfig->deviceName, Device::CARDBOARD);
  EXPECT_FLOAT_EQ(rig->deviceConfig->DPI, 264);
  for (engine::GameObject* eye : {rig->cameraLeft, rig->cameraRight}) {
    EXPECT_EQ(eye->GetComponent<LensCamera>()->deviceConfig, rig->deviceConfig);
    EXPECT_EQ(eye->GetComponent<LensCrosshairs>()->deviceConfig, rig->deviceConfig);
  }
  // Only a change of the fixed-size option lays out again.
  rig->SetFixedSize(false);
  EXPECT_EQ(rig->LayoutCount(), layouts + 1);
  rig->SetFixedSize(true);
  EXPECT_EQ(rig->LayoutCount(), layouts + 2);
}

TEST_F(LensControllerTest, CrosshairsSitOnTheLensCentresAndFollowTheSwitch) {
  engine::Screen::SetResolution(2048, 1536);  // 197 mm wide: the lenses sit inside the halves
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  auto* left = rig->cameraLeft->GetComponent<LensCrosshairs>();
  auto* right = rig->cameraRight->GetComponent<LensCrosshairs>();
  ASSERT_NE(left->arc, nullptr);
  ASSERT_NE(left->bar, nullptr);
  // (int)(62 × 264 / 25.4) × 0.5 = 322 pixels each side of the middle.
  EXPECT_EQ(left->centerIPD, (engine::Vector2{1024 - 322, 768}));
  EXPECT_EQ(right->centerIPD, (engine::Vector2{1024 + 322, 768}));
  const engine::Vector2 halfArc{left->arc->width() * 0.5f, left->arc->height() * 0.5f};
  const engine::Vector2 halfBar{left->bar->width() * 0.5f, left->bar->height() * 0.5f};
  EXPECT_EQ(left->centerGUI, left->centerIPD - halfArc);
  EXPECT_EQ(left->centerGUIBar, left->centerIPD - halfBar);
  EXPECT_FALSE(left->enabled());
  rig->crosshairsEnabled = true;
  rig->ClearDirty();
  EXPECT_TRUE(left->enabled());
  EXPECT_TRUE(right->enabled());
  // The phone: IPD wider than half the screen puts them a quarter of the screen in.
  engine::Screen::SetResolution(1280, 720);
  rig->ClearDirty();
  EXPECT_EQ(left->centerIPD, (engine::Vector2{320, 360}));
  // Computed before any density is known (a crosshair built on its own): 96 dpi, never a division by 0.
  auto config = std::make_shared<LensConfig>(LensDevice::GetConfig(Device::DEFAULT));
  config->screenWidthPix = 2048;
  config->screenHeightPix = 1536;
  left->deviceConfig = config;
  left->UpdateCrosshairs();
  EXPECT_EQ(left->centerIPD, (engine::Vector2{1024 - 117, 768}));
}

// Every preset has IPD = ILD = 62 mm: a headset whose lenses sit 70 mm apart in front of eyes
// 58 mm apart shows which value drives what. The eye cameras stand the lenses' distance apart
// (ILD); the lens centres, meshes and crosshairs follow the eyes (IPD).
TEST_F(LensControllerTest, TheEyeCamerasStandTheInterLensDistanceApartAndTheLensCentresFollowTheEyes) {
  engine::Screen::SetResolution(2048, 1536);  // 197 mm wide: both lens centres inside their halves
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  rig->deviceConfig->IPD = 58;
  rig->deviceConfig->ILD = 70;
  rig->ClearDirty();
  EXPECT_NEAR(rig->cameraLeft->transform()->localPosition().x, -0.035f, 1e-6f);
  EXPECT_NEAR(rig->cameraRight->transform()->localPosition().x, 0.035f, 1e-6f);
  // (int)(58 × 264 / 25.4) × 0.5 = 301 pixels each side of the middle.
  EXPECT_EQ(rig->cameraLeft->GetComponent<LensCrosshairs>()->centerIPD, (engine::Vector2{1024 - 301, 768}));
  const int widthMm = rig->deviceConfig->Width();
  EXPECT_FLOAT_EQ(LensBarrelMesh(*rig->deviceConfig).LensCentre(true).x, 1.0f - 58.0f / static_cast<float>(widthMm));

  // An eye camera placed on its own takes the same distance.
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  eye->AddComponent<Camera>();
  auto* lens = eye->AddComponent<LensCamera>();
  lens->leftEye = false;
  lens->deviceConfig = std::make_shared<LensConfig>(Device::CARDBOARD, true, true, false, 58.0f, 70.0f, 85.0f, -1.5f,
                                                    0.5f, 0.2f, 128, 75);
  lens->Init();
  EXPECT_NEAR(eye->transform()->localPosition().x, 0.035f, 1e-6f);
  EXPECT_NEAR(eye->transform()->localPosition().z, 0.08f, 1e-6f);
}

TEST_F(LensControllerTest, CameraSettingsAreCopiedButEachEyeKeepsItsTextureHalfAndOrder) {
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  engine::GameObject* other = engine::GameObject::Create("Other");
  auto* cam = other->AddComponent<Camera>();
  engine::RenderTexture screenTarget(64, 64);
  cam->fieldOfView = 40;
  cam->farClipPlane = 77;
  cam->cullingMask = engine::LayerMask(0x13u);
  cam->backgroundColor = engine::Color::red();
  cam->targetTexture = &screenTarget;
  cam->depth = 9;
  cam->rect = {0.1f, 0.1f, 0.3f, 0.3f};
  rig->SetCameraSettings(*cam);
  const auto eyes = rig->GetCameras();
  for (Camera* eye : eyes) {
    EXPECT_FLOAT_EQ(eye->fieldOfView, 40);
    EXPECT_FLOAT_EQ(eye->farClipPlane, 77);
    EXPECT_EQ(eye->cullingMask.value, 0x13u);
    EXPECT_EQ(eye->backgroundColor, engine::Color::red());
    EXPECT_EQ(eye->targetTexture, rig->srcTex.get());
  }
  EXPECT_FLOAT_EQ(eyes[0]->depth, 0);
  EXPECT_FLOAT_EQ(eyes[1]->depth, 1);
  EXPECT_EQ(eyes[0]->rect, (Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(eyes[1]->rect, (Rect{0.5f, 0, 0.5f, 1}));
}

TEST_F(LensControllerTest, StereoLayersSplitTheEyesOrChangeNothing) {
  ASSERT_TRUE(engine::LayerMask::SetLayerName(20, "LeftOnly"));
  ASSERT_TRUE(engine::LayerMask::SetLayerName(21, "RightOnly"));
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  const auto eyes = rig->GetCameras();
  const uint32_t before = eyes[0]->cullingMask.value;
  EXPECT_EQ(rig->SetStereoLayers("LeftOnly", "NoSuchLayer"), -1);
  EXPECT_EQ(rig->SetStereoLayers("NoSuchLayer", "RightOnly"), -1);
  EXPECT_EQ(eyes[0]->cullingMask.value, before);
  EXPECT_EQ(eyes[1]->cullingMask.value, before);
  EXPECT_EQ(rig->SetStereoLayers("LeftOnly", "RightOnly"), 0);
  EXPECT_TRUE(eyes[0]->cullingMask.Contains(20));
  EXPECT_FALSE(eyes[0]->cullingMask.Contains(21));
  EXPECT_TRUE(eyes[1]->cullingMask.Contains(21));
  EXPECT_FALSE(eyes[1]->cullingMask.Contains(20));
  EXPECT_TRUE(eyes[0]->cullingMask.Contains(0));  // the rest stays
}

TEST_F(LensControllerTest, PointOfViewAndForwardDirection) {
  Camera* vr = MakeVRCamera({2, 1, -5});
  LensController* rig = MakeRig(vr);
  ASSERT_NE(rig, nullptr);
  const Vector3 pov = rig->PointOfView();
  EXPECT_NEAR(pov.x, 2, 1e-5f);
  EXPECT_NEAR(pov.y, 1.12f, 1e-5f);
  EXPECT_NEAR(pov.z, -4.92f, 1e-5f);
  vr->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
  const Vector3 f = rig->ForwardDirection();
  EXPECT_NEAR(f.x, 1, 1e-5f);
  EXPECT_NEAR(f.z, 0, 1e-5f);
  EXPECT_EQ(rig->GetCameras()[0], rig->cameraLeft->GetComponent<Camera>());
  EXPECT_EQ(rig->GetCameras()[1], rig->cameraRight->GetComponent<Camera>());
}

}  // namespace
}  // namespace Veyra
