#include "platform/engine/ui/graphic_raycaster.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/canvas_group.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace uitest {
namespace {

class RaycastTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    es = MakeEventSystem();
  }
  GameObject* TopAt(Vector2 screen) {
    PointerEventData data(es);
    data.position = screen;
    std::vector<RaycastResult> results;
    es->RaycastAll(data, results);
    return results.empty() ? nullptr : results.front().gameObject;
  }
  veyra_test::SceneRef<EventSystem> es{"es"};
};

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreOnTop) {
  GameObject* canvas = MakeCanvas("canvas");
  Image* back = Make(canvas, "back", {0, 0}, {300, 300});
  Image* front = Make(canvas, "front", {50, 0}, {100, 100});
  Image* child = Make(back->gameObject(), "backChild", {-100, 0}, {50, 50});

  EXPECT_EQ(TopAt(Screen({50, 0})), front->gameObject());
  EXPECT_EQ(TopAt(Screen({-100, 0})), child->gameObject()) << "a child draws over its parent";
  EXPECT_EQ(TopAt(Screen({0, 120})), back->gameObject());
  EXPECT_EQ(TopAt(Screen({0, 200})), nullptr) << "outside every rect";

  front->transform()->SetAsFirstSibling();
  EXPECT_EQ(TopAt(Screen({50, 0})), back->gameObject()) << "moved below back in draw order";
}

TEST_F(RaycastTest, SkipsWhatCannotBeHit) {
  GameObject* canvas = MakeCanvas("canvas");
  Image* back = Make(canvas, "back", {0, 0}, {300, 300});
  Image* front = Make(canvas, "front", {0, 0}, {100, 100});

  front->raycastTarget = false;
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "not a raycast target";
  front->raycastTarget = true;
  front->set_enabled(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "disabled graphic";
  front->set_enabled(true);
  front->gameObject()->SetActive(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "inactive object";
  front->gameObject()->SetActive(true);
  front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "canvas group lets the pointer through";
  canvas->GetComponent<GraphicRaycaster>()->set_enabled(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), nullptr) << "no raycaster, no hits";
}

TEST_F(RaycastTest, HigherSortingOrderWinsAcrossCanvasesAndOverlaysBeatWorldSpace) {
  TestCamera cam;
  GameObject* world = MakeCanvas("world", RenderMode::WorldSpace, 50);
  world->GetComponent<Canvas>()->worldCamera = &cam;
  world->GetComponent<RectTransform>()->sizeDelta = {100, 100};
  world->transform()->set_position({0, 0, 0});
  world->transform()->set_localScale({0.1f, 0.1f, 0.1f});  // 10 x 10 world units in front of the camera
  Image* worldImg = Make(world, "worldImg", {0, 0}, {100, 100});

  GameObject* low = MakeCanvas("low", RenderMode::ScreenSpaceOverlay, 0);
  Image* lowImg = Make(low, "lowImg", {0, 0}, {100, 100});
  GameObject* high = MakeCanvas("high", RenderMode::ScreenSpaceOverlay, 5);
  Image* highImg = Make(high, "highImg", {0, 0}, {40, 40});

  EXPECT_EQ(TopAt(Screen({0, 0})), highImg->gameObject());
  EXPECT_EQ(TopAt(Screen({30, 0})), lowImg->gameObject());
  high->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(TopAt(Screen({0, 0})), lowImg->gameObject()) << "sorting order, not creation order, decides";
  low->SetActive(false);
  high->SetActive(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), worldImg->gameObject()) << "the world canvas is hit once overlays are gone";
}

TEST_F(RaycastTest, WorldSpaceCanvasIsHitThroughTheCameraRay) {
  TestCamera cam;  // at (0, 0, -10) looking along +z
  GameObject* canvas = MakeCanvas("world", RenderMode::WorldSpace);
  canvas->GetComponent<Canvas>()->worldCamera = &cam;
  canvas->GetComponent<RectTransform>()->sizeDelta = {400, 400};
  canvas->transform()->set_position({2, 0, 0});
  canvas->transform()->set_localScale({0.01f, 0.01f, 0.01f});  // 4 x 4 units centred at x = 2
  Image* img = Make(canvas, "img", {0, 0}, {400, 400});

  Vector3 s = cam.WorldToScreenPoint({2, 0, 0});
  PointerEventData data(es);
  data.position = {s.x, s.y};
  std::vector<RaycastResult> results;
  es->RaycastAll(data, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].gameObject, img->gameObject());
  EXPECT_NEAR(results[0].distance, Vector3::Distance(cam.position, {2, 0, 0}), 1e-3);
  EXPECT_NEAR(results[0].worldPosition.x, 2, 1e-3);

  Vector3 outside = cam.WorldToScreenPoint({-0.5f, 0, 0});  // left of the canvas's x = 0 edge
  EXPECT_EQ(TopAt({outside.x, outside.y}), nullptr);
  Vector3 inside = cam.WorldToScreenPoint({0.5f, 1.5f, 0});
  EXPECT_EQ(TopAt({inside.x, inside.y}), img->gameObject());

  // Seen from behind (canvas turned around), the default skips it.
  canvas->transform()->set_eulerAngles({0, 180, 0});
  EXPECT_EQ(TopAt({s.x, s.y}), nullptr);
  canvas->GetComponent<GraphicRaycaster>()->ignoreReversedGraphics = false;
  EXPECT_EQ(TopAt({s.x, s.y}), img->gameObject());
}

// A camera's event mask decides which canvases it takes pointer events for: none at all
// with an empty mask (the stereo rig's own camera), else those on its layers.
TEST_F(RaycastTest, CanvasesSeenThroughACameraTakeEventsOnlyOnItsEventMaskLayers) {
  TestCamera cam;
  GameObject* world = MakeCanvas("world", RenderMode::WorldSpace);
  world->GetComponent<Canvas>()->worldCamera = &cam;
  world->GetComponent<RectTransform>()->sizeDelta = {400, 400};
  world->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  world->layer = 5;
  Image* img = Make(world, "img", {0, 0}, {400, 400});
  GameObject* plane = MakeCanvas("plane", RenderMode::ScreenSpaceCamera, 1);
  plane->GetComponent<Canvas>()->worldCamera = &cam;
  plane->layer = 5;
  Image* onPlane = Make(plane, "on plane", {0, 0}, {50, 50});  // centred on the screen
  GameObject* overlay = MakeCanvas("overlay", RenderMode::ScreenSpaceOverlay);
  Image* hud = Make(overlay, "hud", {300, 250}, {50, 50});
  const Vector3 s = cam.WorldToScreenPoint({1, 1, 0});
  struct Case {
    uint32_t mask;
    bool cameraCanvasesHit;
  };
  for (Case c : {Case{0xFFFFFFFFu, true}, Case{1u << 5, true}, Case{1u << 4, false}, Case{0u, false}}) {
    cam.eventMask = c.mask;
    EXPECT_EQ(TopAt({s.x, s.y}), c.cameraCanvasesHit ? img->gameObject() : nullptr) << "mask " << c.mask;
    EXPECT_EQ(TopAt({400, 300}), c.cameraCanvasesHit ? onPlane->gameObject() : nullptr) << "mask " << c.mask;
    EXPECT_EQ(TopAt({700, 550}), hud->gameObject()) << "overlays take no camera's mask";
  }
}

TEST_F(RaycastTest, WorldSpaceCanvasWithoutCameraWarnsOnceAndIsNotHit) {
  GameObject* canvas = MakeCanvas("world", RenderMode::WorldSpace);
  Make(canvas, "img", {0, 0}, {100, 100});
  EXPECT_EQ(TopAt(Screen({0, 0})), nullptr);
  EXPECT_EQ(TopAt(Screen({0, 0})), nullptr);
  EXPECT_EQ(Log::CapturedCount("has no event camera"), 1);
}

}  // namespace
}  // namespace uitest
