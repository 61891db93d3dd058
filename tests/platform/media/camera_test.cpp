#include "platform/engine/media/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/screen.h"

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged", float depth = 0) {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    auto* cam = go->AddComponent<Camera>();
    // The camera has already joined the list when its depth is set, so allCameras has to order by
    // the value it finds when asked.
    cam->depth = depth;
    return cam;
  }

  Engine engine;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* ui = MakeCamera("UI Camera");
  EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are never main";
  Camera* first = MakeCamera("Main Camera", "MainCamera");
  Camera* second = MakeCamera("Other Main", "MainCamera");
  EXPECT_EQ(Camera::main(), first);
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr) << "inactive objects do not count";
  first->set_enabled(true);
  EXPECT_EQ(Camera::main(), first);
  Object::Destroy(first->gameObject());
  engine.Step();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  EXPECT_EQ(Camera::allCameras().front(), ui);
}

TEST_F(CameraTest, AllCamerasAreOrderedByDepthThenEnableOrder) {
  Camera* hud = MakeCamera("Hud", "Untagged", 10);
  Camera* world = MakeCamera("World", "MainCamera", -1);
  Camera* left = MakeCamera("Left", "Untagged", 0);
  Camera* right = MakeCamera("Right", "Untagged", 0);
  // left and right tie at depth 0, so the order in which they were enabled decides; depth -1 comes
  // before them and 10 after.
  std::vector<Camera*> expected = {world, left, right, hud};
  EXPECT_EQ(Camera::allCameras(), expected);
  left->set_enabled(false);
  expected = {world, right, hud};
  EXPECT_EQ(Camera::allCameras(), expected);
}

struct PoseCase {
  const char* label;
  Vector3 position;
  Vector3 euler;
  bool orthographic;
  Rect rect;
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  const PoseCase poses[] = {
      {"at the origin", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
      {"moved and turned", {3, 1.5f, -20}, {10, 35, 5}, false, {0, 0, 1, 1}},
      {"left eye viewport", {0, 0, 0}, {0, -20, 0}, false, {0, 0, 0.5f, 1}},
      {"orthographic", {2, 2, -5}, {0, 90, 0}, true, {0.25f, 0.25f, 0.5f, 0.5f}},
  };
  // These are in the camera's own space with z above 0, so whatever the pose they lie in front of
  // it, where the projection can be undone.
  const Vector3 points[] = {{0, 0, 10}, {1, 2, 5}, {-3, 1, 30}, {0.5f, -0.5f, 2}};
  Camera* cam = MakeCamera("Cam", "MainCamera");
  for (const PoseCase& p : poses) {
    SCOPED_TRACE(p.label);
    cam->transform()->set_position(p.position);
    cam->transform()->set_eulerAngles(p.euler);
    cam->orthographic = p.orthographic;
    cam->rect = p.rect;
    for (Vector3 local : points) {
      Vector3 world = cam->transform()->TransformPoint(local);  // always in front
      Vector3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the view";
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f, "screen");
      Vector3 viewport = cam->WorldToViewportPoint(world);
      ExpectNear(cam->ViewportToWorldPoint(viewport), world, 2e-3f, "viewport");
      ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f, "viewport to screen");
      Ray ray = cam->ScreenPointToRay(screen);
      // Measured from the ray's own origin rather than the camera position, which makes the check
      // fit orthographic cameras too, whose rays are parallel and start apart.
      Vector3 toPoint = world - ray.origin;
      EXPECT_NEAR(Vector3::Angle(ray.direction, toPoint), 0.0f, 0.05f) << "the ray passes through the point";
    }
  }
}

TEST_F(CameraTest, ProjectionMapsTheFrustumEdgesToTheScreenEdges) {
  Camera* cam = MakeCamera("Cam");
  // 60 degrees vertical: the top edge at distance d is d * tan(30).
  float d = 10, top = d * std::tan(30 * DEG2RAD), side = top * cam->aspect();
  // At d = 10 top is about 5.77 and side about 10.26, which is top * 1280 / 720.
  EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, d}), {640, 360, d}, 1e-3f, "centre");
  ExpectNear(cam->WorldToScreenPoint({0, top, d}), {640, 720, d}, 1e-2f, "top");
  ExpectNear(cam->WorldToScreenPoint({-side, -top, d}), {0, 0, d}, 1e-2f, "bottom left");
  Ray ray = cam->ScreenPointToRay({640, 360, 0});
  ExpectNear(ray.origin, {0, 0, 0.3f}, 1e-5f, "from the near plane");
  ExpectNear(ray.direction, {0, 0, 1}, 1e-5f);

  // The matrices agree with the point functions (GL clip space, left-handed view).
  Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  // MultiplyPoint divides by w, so the top edge of the view comes out at 1; the near and far
  // planes come out at -1 and 1.
  Vector3 ndc = vp.MultiplyPoint({0, top, d});
  EXPECT_NEAR(ndc.y, 1.0f, 1e-4f);
  EXPECT_NEAR(vp.MultiplyPoint({0, 0, cam->nearClipPlane}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(vp.MultiplyPoint({0, 0, cam->farClipPlane}).z, 1.0f, 1e-3f);

  cam->orthographic = true;
  // The size in use is 5, so y = 5 is the top edge, and distance plays no part in that.
  ExpectNear(cam->WorldToScreenPoint({0, 5, d}), {640, 720, d}, 1e-2f, "orthographic size is half the height");
  ExpectNear(cam->ScreenPointToRay({0, 0, 0}).direction, {0, 0, 1}, 1e-5f);
}

TEST_F(CameraTest, ViewportRectAndTargetSetThePixelRect) {
  Camera* cam = MakeCamera("Right Eye");
  cam->rect = {0.5f, 0, 0.5f, 1};
  // Half of 1280 starts at 640. The centre of the view is then pixel 640 + 320 = 960, while
  // viewport coordinates are relative to the rectangle and stay at 0.5.
  EXPECT_EQ(cam->pixelRect(), Rect(640, 0, 640, 720));
  EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 960.0f, 1e-3f);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 5}).x, 0.5f, 1e-6f);

  cam->rect = {0.75f, -0.5f, 1, 1};
  // Uncut, this would span x from 960 to 2240 and y from -360 to 360; the part on the screen is
  // 320 wide and 360 high.
  EXPECT_EQ(cam->pixelRect(), Rect(960, 0, 320, 360)) << "cut to the screen";

  Screen::SetResolution(1920, 1080);
  cam->rect = {0, 0, 1, 1};
  EXPECT_EQ(cam->pixelWidth(), 1920);
  RenderTexture eye(512, 256);
  cam->targetTexture = &eye;
  EXPECT_EQ(cam->pixelRect(), Rect(0, 0, 512, 256));
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  // A set aspect stays in force until ResetAspect goes back to deriving it from the pixel
  // rectangle, here 512 / 256 = 2.
  cam->set_aspect(1.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST(Screen, HasPhoneLikeDefaultsAndRefusesBadValues) {
  Engine engine;
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_GT(Screen::dpi(), 200.0f);
  // The two setters treat bad input differently: a dpi of -1 gives the default, while a width of 0
  // is raised to 1.
  Screen::SetDpi(-1);
  EXPECT_FLOAT_EQ(Screen::dpi(), Screen::DEFAULT_DPI);
  Screen::SetResolution(0, 400);
  EXPECT_EQ(Screen::width(), 1);
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1280);
}

TEST(RenderTexture, TracksCreationAndSize) {
  RenderTexture rt(256, 128, 16);
  EXPECT_FALSE(rt.IsCreated());
  EXPECT_EQ(rt.depth(), 16);
  EXPECT_TRUE(rt.Create());
  EXPECT_TRUE(rt.IsCreated());
  EXPECT_TRUE(rt.SetSize(512, 512));
  EXPECT_FALSE(rt.IsCreated()) << "resizing releases the surfaces";
  EXPECT_EQ(rt.width(), 512);
  EXPECT_FALSE(rt.SetSize(0, 10));
  rt.Create();
  rt.Release();
  EXPECT_FALSE(rt.IsCreated());
  EXPECT_FALSE(rt.contentsDiscarded());
  rt.DiscardContents();
  EXPECT_TRUE(rt.contentsDiscarded()) << "until the renderer draws into it again";
}

// Eye cameras take every setting of the camera they stand in for, but stay where they are
// and keep their own enabled flag.
TEST_F(CameraTest, CopyFromTakesEverySettingButNotTheEnabledFlagOrThePose) {
  RenderTexture target(64, 32);
  Camera* source = MakeCamera("VR Camera", "MainCamera", 3);
  source->fieldOfView = 85;
  source->nearClipPlane = 0.05f;
  source->farClipPlane = 250;
  source->rect = {0.1f, 0.2f, 0.5f, 0.6f};
  source->clearFlags = CameraClearFlags::SolidColor;
  source->backgroundColor = Color(0.2f, 0.3f, 0.4f, 1);
  source->cullingMask = LayerMask(0x0F);
  source->orthographic = true;
  source->orthographicSize = 2.5f;
  source->targetTexture = &target;
  source->allowMSAA = false;
  source->eventMask = LayerMask::Nothing();
  source->useOcclusionCulling = false;
  source->renderingPath = RenderingPath::Deferred;
  source->set_aspect(0.75f);
  source->transform()->set_position({1, 2, 3});
  source->set_enabled(false);

  Camera* eye = MakeCamera("CameraLeft");
  eye->transform()->set_position({-0.031f, 0, 0.08f});
  eye->CopyFrom(*source);
  EXPECT_EQ(eye->fieldOfView, 85);
  EXPECT_EQ(eye->nearClipPlane, 0.05f);
  EXPECT_EQ(eye->farClipPlane, 250);
  EXPECT_EQ(eye->rect.x, 0.1f);
  EXPECT_EQ(eye->rect.height, 0.6f);
  EXPECT_EQ(eye->depth, 3);
  EXPECT_EQ(eye->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(eye->backgroundColor.b, 0.4f);
  EXPECT_EQ(eye->cullingMask.value, 0x0Fu);
  EXPECT_TRUE(eye->orthographic);
  EXPECT_EQ(eye->orthographicSize, 2.5f);
  EXPECT_EQ(eye->targetTexture, &target);
  EXPECT_FALSE(eye->allowMSAA);
  EXPECT_EQ(eye->eventMask.value, 0u);
  EXPECT_FALSE(eye->useOcclusionCulling);
  EXPECT_EQ(eye->renderingPath, RenderingPath::Deferred);
  EXPECT_EQ(eye->aspect(), 0.75f);
  EXPECT_TRUE(eye->enabled()) << "the enabled flag is not a setting";
  ExpectNear(eye->transform()->position(), {-0.031f, 0, 0.08f}, 1e-6f, "the eye keeps its place");

  // A fresh camera's new settings: MSAA allowed, every layer's events, forward by default.
  Camera* plain = MakeCamera("plain");
  EXPECT_TRUE(plain->allowMSAA);
  EXPECT_EQ(plain->eventMask.value, LayerMask::Everything().value);
  EXPECT_TRUE(plain->useOcclusionCulling);
  EXPECT_EQ(plain->renderingPath, RenderingPath::UsePlayerSettings);
  source->ResetAspect();
  plain->CopyFrom(*source);
  EXPECT_NEAR(plain->aspect(), 64.0f * 0.5f / (32.0f * 0.6f), 1e-5f) << "no fixed aspect: it follows the viewport";
}

}  // namespace
}  // namespace engine
