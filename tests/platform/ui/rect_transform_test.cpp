#include "platform/engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/vertical_layout_group.h"

#include "platform/engine/ui/canvas_scaler.h"
#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

// The cases fill this aggregate by position, so reordering the fields would silently change the
// meaning of those with the same type.
struct LayoutCase {
  const char* what;
  Vector2 parentSize, parentPivot;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectRect;        // local rect (relative to own pivot)
  Vector2 expectPosition; // pivot in the parent's local space (relative to the parent's pivot)
};

// UIFixture supplies the gtest fixture and the parameter interface adds GetParam, so each case
// runs with a fixture of its own.
class RectLayout : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, PlacesTheRectInItsParent) {
  const LayoutCase& c = GetParam();
  GameObject* parent = GameObject::Create("parent");
  RectTransform* prt = parent->AddComponent<RectTransform>();
  prt->sizeDelta = c.parentSize;
  prt->pivot = c.parentPivot;
  GameObject* child = GameObject::Create("child", parent);
  RectTransform* rt = child->AddComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.anchoredPosition;
  rt->sizeDelta = c.sizeDelta;

  // The size is the anchor span times the parent size plus the size delta, and the origin is minus
  // the pivot times that size. With 20 px margins the width is 400 * 1 - 40 = 360, so x = -0.5 *
  // 360 = -180.
  Rect r = rt->rect();
  EXPECT_FLOAT_EQ(r.x, c.expectRect.x) << c.what;
  EXPECT_FLOAT_EQ(r.y, c.expectRect.y) << c.what;
  EXPECT_FLOAT_EQ(r.width, c.expectRect.width) << c.what;
  EXPECT_FLOAT_EQ(r.height, c.expectRect.height) << c.what;
  // The position starts from the parent's lower left corner, goes to the point that the pivot
  // picks between the two anchors, and adds the anchored position. For the bottom-left case that
  // is -200 + 0 + 5 = -195 and -100 + 0 + 5 = -95. In the fractional case pivot 0 picks the lower
  // anchor, giving -200 + 0.25 * 400 = -100.
  Vector2 p = rt->LayoutPosition();
  EXPECT_FLOAT_EQ(p.x, c.expectPosition.x) << c.what;
  EXPECT_FLOAT_EQ(p.y, c.expectPosition.y) << c.what;
  // LayoutPosition is a pure result; this call is what carries it over to the transform's local
  // position.
  rt->ApplyLayout();
  EXPECT_FLOAT_EQ(child->transform()->localPosition().x, c.expectPosition.x) << c.what;
  EXPECT_FLOAT_EQ(child->transform()->localPosition().y, c.expectPosition.y) << c.what;
}

// gtest requires unique test names without spaces or punctuation, so the generator uses the index
// and the readable description appears in the failure messages instead.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{"point anchors at the centre", {400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                   {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
        LayoutCase{"point anchor bottom-left, pivot bottom-left", {400, 200}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0},
                   {5, 5}, {100, 50}, {0, 0, 100, 50}, {-195, -95}},
        LayoutCase{"point anchor top-right, pivot top-right", {400, 200}, {0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1},
                   {-10, -10}, {80, 40}, {-80, -40, 80, 40}, {190, 90}},
        LayoutCase{"full stretch with zero size delta fills the parent", {400, 200}, {0.5f, 0.5f}, {0, 0}, {1, 1},
                   {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
        LayoutCase{"stretch with 20 px margins (negative size delta)", {400, 200}, {0.5f, 0.5f}, {0, 0}, {1, 1},
                   {0.5f, 0.5f}, {0, 0}, {-40, -40}, {-180, -80, 360, 160}, {0, 0}},
        LayoutCase{"horizontal stretch, fixed height along the top", {400, 200}, {0.5f, 0.5f}, {0, 1}, {1, 1},
                   {0.5f, 1}, {0, 0}, {0, 30}, {-200, -30, 400, 30}, {0, 100}},
        LayoutCase{"parent pivot bottom-left moves the parent rect", {400, 200}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f},
                   {0.5f, 0.5f}, {0, 0}, {10, 10}, {-5, -5, 10, 10}, {200, 100}},
        LayoutCase{"fractional anchors: the middle half", {400, 200}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.75f},
                   {0, 0}, {0, 0}, {0, 0}, {0, 0, 200, 100}, {-100, -50}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(UIFixture, OffsetsMoveOneCornerAndKeepTheOther) {
  GameObject* parent = GameObject::Create("parent");
  parent->AddComponent<RectTransform>()->sizeDelta = {400, 200};
  RectTransform* rt = GameObject::Create("child", parent)->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  // An offset is the distance of a corner from its anchor, so setting one has to adjust both the
  // size delta and the anchored position to hold the opposite corner still. After both calls the
  // size delta is (-30 - 10, -40 - 20) = (-40, -60), which makes the rect 360 x 140.
  rt->set_offsetMin({10, 20});
  rt->set_offsetMax({-30, -40});
  EXPECT_FLOAT_EQ(rt->offsetMin().x, 10);
  EXPECT_FLOAT_EQ(rt->offsetMin().y, 20);
  EXPECT_FLOAT_EQ(rt->offsetMax().x, -30);
  EXPECT_FLOAT_EQ(rt->offsetMax().y, -40);
  auto corners = rt->GetWorldCorners();  // parent at the origin, pivot centre: parent spans -200..200, -100..100
  // Corner 0 is the lower left and corner 2 the upper right: -200 + 10 = -190 and -100 + 20 = -80,
  // then 200 - 30 = 170 and 100 - 40 = 60.
  EXPECT_FLOAT_EQ(corners[0].x, -190);
  EXPECT_FLOAT_EQ(corners[0].y, -80);
  EXPECT_FLOAT_EQ(corners[2].x, 170);
  EXPECT_FLOAT_EQ(corners[2].y, 60);

  // The anchors still span the parent's 400, so reaching a width of 100 takes a size delta of -300
  // and not 100.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(rt->rect().width, 100);
}

TEST_F(UIFixture, OverlayCanvasMapsWorldToScreenPixelsThroughItsScale) {
  GameObject* canvas = MakeCanvas("canvas");
  Image* img = Make(canvas, "img", {0, 0}, {100, 50});
  RectTransform* rt = img->rectTransform();
  // The pivot moves along with the anchors. With a centred pivot, half of the image would stick
  // out past the screen corner.
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};  // top-right corner of the screen
  auto corners = rt->GetWorldCorners();
  EXPECT_FLOAT_EQ(corners[2].x, 800);
  EXPECT_FLOAT_EQ(corners[2].y, 600);
  EXPECT_FLOAT_EQ(corners[0].x, 700);
  EXPECT_FLOAT_EQ(corners[0].y, 550);

  // Scaling to a 400x300 reference on the 800x600 screen doubles every element.
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 300};
  // 800 / 400 and 600 / 300 both give 2, so the match setting has no influence yet. The canvas
  // itself shrinks to 800 / 2 = 400 units, while the image doubles to 200 x 100 px and its lower
  // left corner moves to (600, 500).
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2);
  EXPECT_FLOAT_EQ(canvas->GetComponent<RectTransform>()->rect().width, 400);
  corners = rt->GetWorldCorners();
  EXPECT_FLOAT_EQ(corners[0].x, 600);
  EXPECT_FLOAT_EQ(corners[0].y, 500);

  // A screen of another shape: matching the height follows the height only.
  UIDisplay::SetSize({1600, 600});
  // The width ratio is now 1600 / 400 = 4 and the height ratio 600 / 300 = 2, so 1 selects the
  // height and 0 the width.
  scaler->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2);
  scaler->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 4);
}

TEST_F(UIFixture, WorldSpaceCornersFollowTheCanvasTransform) {
  GameObject* canvas = MakeCanvas("world", RenderMode::WorldSpace);
  canvas->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  canvas->transform()->set_position({5, 0, 10});
  canvas->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  canvas->transform()->set_eulerAngles({0, 90, 0});  // turned to face +x
  Image* img = Make(canvas, "img", {50, 0}, {20, 20});
  auto corners = img->rectTransform()->GetWorldCorners();
  // Local +x of the canvas now points along world -z; 0.01 world units per canvas unit.
  Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  // The image is 50 * 0.01 = 0.5 units along the canvas's x axis. The quarter turn sends that
  // offset into -z, so x stays at 5 and z becomes 9.5.
  EXPECT_NEAR(centre.x, 5, 1e-4);
  EXPECT_NEAR(centre.y, 0, 1e-4);
  EXPECT_NEAR(centre.z, 10 - 0.5f, 1e-4);
  // Corners 0 and 1 are neighbours, so their distance is one side of the image: 20 * 0.01 = 0.2.
  EXPECT_NEAR(Vector3::Distance(corners[0], corners[1]), 0.2f, 1e-4);
}

TEST_F(UIFixture, BadCanvasScaleIsRefusedAndLogged) {
  Canvas* c = MakeCanvas("canvas")->GetComponent<Canvas>();
  c->set_scaleFactor(0);
  // The refused value leaves the former scale in place. The canvas size is the screen size divided
  // by this scale, so zero could not be used.
  EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
  EXPECT_TRUE(Log::CapturedContains("scale factor must be positive", LogLevel::Warning));
}


// A vertical stack in an 80-high button: a 40-high label over a 28-high line, 2 apart, in
// the middle. Hiding the line centres the label alone; a child that ignores layout stays.
TEST_F(UIFixture, AVerticalLayoutGroupCentresItsShownChildrenAndGivesHiddenOnesNoRoom) {
  GameObject* canvas = MakeCanvas("canvas");
  Image* button = Make(canvas, "button", {0, 0}, {460, 80});
  auto* group = button->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->childAlignment = TextAnchor::MiddleCenter;
  group->spacing = 2;
  Image* label = Make(button->gameObject(), "label", {0, 30}, {440, 40});
  Image* line = Make(button->gameObject(), "line", {0, -20}, {440, 28});
  Image* mark = Make(button->gameObject(), "mark", {0, -37}, {400, 6});
  mark->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  auto centreY = [](Image* i) {
    auto c = i->rectTransform()->GetWorldCorners();
    return (c[0].y + c[1].y) * 0.5f;
  };
  auto heightOf = [](Image* i) { return i->rectTransform()->rect().height; };
  const float middle = centreY(button), markAt = centreY(mark);
  Step();
  // Stack of 70: from 5 below the top edge to 5 above the bottom one.
  EXPECT_NEAR(centreY(label), middle + 40 - 5 - 20, 1e-3f);
  EXPECT_NEAR(centreY(line), middle - 40 + 5 + 14, 1e-3f);
  EXPECT_FLOAT_EQ(heightOf(label), 40);
  EXPECT_FLOAT_EQ(heightOf(line), 28);
  EXPECT_NEAR(centreY(mark), markAt, 1e-3f) << "left where it was";

  line->gameObject()->SetActive(false);
  Step();
  EXPECT_NEAR(centreY(label), middle, 1e-3f) << "alone: in the middle";
  line->gameObject()->SetActive(true);
  group->childAlignment = TextAnchor::UpperCenter;
  Step();
  EXPECT_NEAR(centreY(label), middle + 40 - 20, 1e-3f);
  group->childAlignment = TextAnchor::LowerCenter;
  Step();
  EXPECT_NEAR(centreY(line), middle - 40 + 14, 1e-3f);
}

}  // namespace
}  // namespace uitest
