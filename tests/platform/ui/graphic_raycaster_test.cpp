#include "platform/engine/ui/graphic_raycaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_handlers.h"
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

  // Front covers x from 0 to 100 and back covers -150 to 150, so x = 50 lies in both and draw
  // order has to decide. The point (0, 120) is above front's top edge at 50 and leaves back alone.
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

  // Each obstacle is undone before the next is tried, so a single cause explains each result. Back
  // lies under the same point and shows that the cast goes on past front instead of stopping
  // there.
  front->raycastTarget = false;
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "not a raycast target";
  front->raycastTarget = true;
  front->set_enabled(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "disabled graphic";
  front->set_enabled(true);
  front->gameObject()->SetActive(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "inactive object";
  front->gameObject()->SetActive(true);
  // The group sits on front alone, so back, its sibling, still takes the hit.
  front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(TopAt(Screen({0, 0})), back->gameObject()) << "canvas group lets the pointer through";
  canvas->GetComponent<GraphicRaycaster>()->set_enabled(false);
  EXPECT_EQ(TopAt(Screen({0, 0})), nullptr) << "no raycaster, no hits";
}

TEST_F(RaycastTest, HigherSortingOrderWinsAcrossCanvasesAndOverlaysBeatWorldSpace) {
  TestCamera cam;
  // The world canvas gets 50, higher than both overlays, so its coming last shows that the kind of
  // canvas is compared before the sorting order.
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
  // The high image ends 20 px from the centre and the low one 50 px, so x = 30 is over the low
  // image alone.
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

  // Projecting the canvas centre gives a pixel whose ray must come back to the same world point.
  Vector3 s = cam.WorldToScreenPoint({2, 0, 0});
  PointerEventData data(es);
  data.position = {s.x, s.y};
  std::vector<RaycastResult> results;
  es->RaycastAll(data, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].gameObject, img->gameObject());
  // The distance runs along the slanted ray from the camera, sqrt(2² + 10²) or about 10.2, and is
  // not the depth of 10.
  EXPECT_NEAR(results[0].distance, Vector3::Distance(cam.position, {2, 0, 0}), 1e-3);
  EXPECT_NEAR(results[0].worldPosition.x, 2, 1e-3);

  Vector3 outside = cam.WorldToScreenPoint({-0.5f, 0, 0});  // left of the canvas's x = 0 edge
  EXPECT_EQ(TopAt({outside.x, outside.y}), nullptr);
  // The canvas covers x from 0 to 4 and y from -2 to 2 in world units, so this point is inside,
  // near the upper left corner.
  Vector3 inside = cam.WorldToScreenPoint({0.5f, 1.5f, 0});
  EXPECT_EQ(TopAt({inside.x, inside.y}), img->gameObject());

  // Seen from behind (canvas turned around), the default skips it.
  canvas->transform()->set_eulerAngles({0, 180, 0});
  // The canvas turns about its own centre, which stays at x = 2, so the old pixel still points at
  // it and just the facing has changed.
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

/// Counts the pointer's enters and exits on its object.
class Hover final : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
  int enters = 0, exits = 0;
};

// A pointer that rests: the frame raycasts no more while the UI stays as it is, and the
// first frame after any change under the pointer raycasts and sends its enter or exit.
TEST_F(RaycastTest, AStillPointerSeesEveryChangeOfTheUIUnderItAtOnce) {
  GameObject* canvas = MakeCanvas("canvas");
  auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
  Image* back = Make(canvas, "back", {-200, 0}, {100, 100});  // away from the pointer
  Image* target = Make(canvas, "target", {0, 0}, {100, 100});
  auto* hover = target->gameObject()->AddComponent<Hover>();
  auto* backHover = back->gameObject()->AddComponent<Hover>();
  MoveMouse(Screen({10, 10}));
  Step();
  ASSERT_EQ(hover->enters, 1);
  const uint64_t made = raycaster->RaycastsMade();
  Step(30);
  EXPECT_EQ(raycaster->RaycastsMade(), made) << "a still pointer over still UI raycasts no more";
  EXPECT_EQ(hover->enters, 1);
  EXPECT_EQ(hover->exits, 0);

  GameObject* group = nullptr;
  struct Case {
    const char* what;
    std::function<void()> away;  // takes the target from under the pointer
    std::function<void()> back;  // puts it back
    bool told = true;            // whether it hears its exit (an inactive object hears nothing)
  };
  const Case cases[] = {
      {"deactivated", [&] { target->gameObject()->SetActive(false); }, [&] { target->gameObject()->SetActive(true); }, false},
      {"graphic disabled", [&] { target->set_enabled(false); }, [&] { target->set_enabled(true); }},
      {"not a raycast target", [&] { target->raycastTarget = false; }, [&] { target->raycastTarget = true; }},
      {"rect moved by its layout", [&] { target->rectTransform()->anchoredPosition = {300, 0}; },
       [&] { target->rectTransform()->anchoredPosition = {0, 0}; }},
      {"rect shrunk", [&] { target->rectTransform()->sizeDelta = {4, 4}; },
       [&] { target->rectTransform()->sizeDelta = {100, 100}; }},
      {"canvas moved through its transform", [&] { target->transform()->set_localScale({0.01f, 0.01f, 1}); },
       [&] { target->transform()->set_localScale({1, 1, 1}); }},
      {"a canvas group lets the pointer through",
       [&] {
         group = GameObject::Create("group", canvas);
         RectTransform::Ensure(group)->sizeDelta = {800, 600};
         target->transform()->SetParent(group->transform(), false);
         group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       [&] { group->GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
      {"covered by a new element that is no target",
       [&] {
         Image* cover = Make(canvas, "cover", {0, 0}, {200, 200});
         cover->gameObject()->AddComponent<Hover>();
       },
       [&] { Object::Destroy(GameObject::Find("cover")); }},
      {"brought under the back one",
       [&] {
         back->rectTransform()->anchoredPosition = {0, 0};
         back->transform()->SetAsLastSibling();
       },
       [&] { back->rectTransform()->anchoredPosition = {-200, 0}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int enters = hover->enters, exits = hover->exits;
    c.away();
    Step();
    EXPECT_EQ(hover->exits, exits + (c.told ? 1 : 0)) << "the exit in the first frame after the change";
    EXPECT_NE(module->GetLastPointerEventData(PointerInputModule::MOUSE_LEFT_ID)->pointerEnter.Get(),
              target->gameObject())
        << "no longer under the pointer";
    Step(5);
    c.back();
    Step();
    EXPECT_EQ(hover->enters, enters + 1) << "the enter in the first frame after it came back";
    Step();  // what a change leaves for the end of its frame (a destroyed object goes then)
    const uint64_t settled = raycaster->RaycastsMade();
    Step(5);
    EXPECT_EQ(raycaster->RaycastsMade(), settled) << "still again";
  }
  EXPECT_GE(backHover->enters, 1) << "the back one was under the pointer on top once";
  // The pointer moving raycasts at once.
  MoveMouse(Screen({-200, 0}));
  EXPECT_EQ(hover->exits, static_cast<int>(std::size(cases)));
}

// A world-space canvas is hit through its camera's ray: a camera that moves (a head, a
// gaze) changes what is under a still pointer, frame by frame.
TEST_F(RaycastTest, AStillPointerFollowsAMovingEventCamera) {
  TestCamera cam;
  GameObject* world = MakeCanvas("world", RenderMode::WorldSpace);
  world->GetComponent<Canvas>()->worldCamera = &cam;
  RectTransform::Ensure(world)->sizeDelta = {10, 10};
  Image* img = Make(world, "img", {0, 0}, {2, 2});
  auto* hover = img->gameObject()->AddComponent<Hover>();
  MoveMouse({400, 300});  // the screen's centre looks at the canvas's centre
  ASSERT_EQ(hover->enters, 1);
  cam.position = {5, 0, -10};  // the head turns away
  Step();
  EXPECT_EQ(hover->exits, 1);
  cam.position = {0, 0, -10};
  Step();
  EXPECT_EQ(hover->enters, 2);
}

TEST_F(RaycastTest, WorldSpaceCanvasWithoutCameraWarnsOnceAndIsNotHit) {
  GameObject* canvas = MakeCanvas("world", RenderMode::WorldSpace);
  Make(canvas, "img", {0, 0}, {100, 100});
  EXPECT_EQ(TopAt(Screen({0, 0})), nullptr);
  // The second cast fails in the same way, which is what lets the count below tell one warning per
  // canvas from one per cast.
  EXPECT_EQ(TopAt(Screen({0, 0})), nullptr);
  EXPECT_EQ(Log::CapturedCount("has no event camera"), 1);
}

}  // namespace
}  // namespace uitest
