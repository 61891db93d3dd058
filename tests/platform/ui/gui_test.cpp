#include "platform/engine/ui/gui.h"

#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace uitest {
namespace {

/// A debug overlay: a box, a label and a button; counts the button's clicks.
class Overlay final : public Behaviour {
 public:
  void OnGUI() override {
    GUI::Box(Rect{5, 5, 200, 40}, "AX:0.120");
    GUI::Label(Rect{5, 50, 200, 40}, "fps 60");
    if (GUI::Button(Rect{10, 100, 120, 30}, "Reset")) ++clicks;
  }
  int clicks = 0;
};

class GUITest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    engine.System<GUISystem>();
    overlay = GameObject::Create("overlay")->AddComponent<Overlay>();
  }
  // GUI rects are top-left based; the mouse is fed bottom-left based on the 600 px screen.
  static Vector2 FromTopLeft(float x, float y) { return {x, 600 - y}; }
  veyra_test::SceneRef<Overlay> overlay{"overlay"};
};

TEST_F(GUITest, ButtonIsTrueExactlyOnceForAClick) {
  Press(FromTopLeft(20, 110));
  EXPECT_EQ(overlay->clicks, 0) << "pressing is not clicking";
  EXPECT_NE(GUI::hotControl(), 0);
  Step(3);  // held
  EXPECT_EQ(overlay->clicks, 0);
  Release(FromTopLeft(20, 110));
  EXPECT_EQ(overlay->clicks, 1);
  EXPECT_EQ(GUI::hotControl(), 0);
  Step(5);
  EXPECT_EQ(overlay->clicks, 1) << "no repeat on later frames";

  Press(FromTopLeft(20, 110));  // pressed on it, released off it
  Release(FromTopLeft(300, 300));
  EXPECT_EQ(overlay->clicks, 1);
  Press(FromTopLeft(300, 300));  // pressed off it, released on it
  Release(FromTopLeft(20, 110));
  EXPECT_EQ(overlay->clicks, 1);

  input.FeedTouch(0, TouchPhase::Began, FromTopLeft(50, 115));  // a tap clicks too
  Step();
  input.FeedTouch(0, TouchPhase::Ended, FromTopLeft(50, 115));
  Step();
  EXPECT_EQ(overlay->clicks, 2);

  GUI::set_enabled(false);
  Click(FromTopLeft(20, 110));
  EXPECT_EQ(overlay->clicks, 2) << "disabled GUI does not react";
}

TEST_F(GUITest, DrawListHoldsThisFrameControlsWithStyleAndState) {
  MoveMouse(FromTopLeft(20, 110));
  const auto& list = GUI::DrawList();
  ASSERT_EQ(list.size(), 3u) << "cleared every frame, not accumulated";
  EXPECT_EQ(list[0].kind, GUIControlKind::Box);
  EXPECT_EQ(list[0].text, "AX:0.120");
  EXPECT_EQ(list[0].rect, (Rect{5, 5, 200, 40}));
  EXPECT_EQ(list[0].style.name, "box");
  EXPECT_EQ(list[0].contentRect, (Rect{9, 9, 192, 32})) << "the box style's 4 px padding";
  EXPECT_EQ(list[1].kind, GUIControlKind::Label);
  EXPECT_EQ(list[1].background, Color::clear());
  EXPECT_EQ(list[2].kind, GUIControlKind::Button);
  EXPECT_EQ(list[2].state, GUIControlState::Hover);
  EXPECT_EQ(list[2].style.alignment, TextAnchor::MiddleCenter);

  Press(FromTopLeft(20, 110));
  EXPECT_EQ(GUI::DrawList()[2].state, GUIControlState::Active);
  Release(FromTopLeft(20, 110));

  // GUI::color tints, and a skin of our own replaces the styles.
  GUISkin skin = GUISkin::Default();
  skin.label.fontSize = 22;
  skin.label.normal.textColor = Color::yellow();
  GUI::set_skin(&skin);
  GUI::set_color(Color{1, 1, 1, 0.5f});
  MoveMouse(FromTopLeft(400, 400));
  const GUIDrawCommand& label = GUI::DrawList()[1];
  EXPECT_EQ(label.style.fontSize, 22);
  EXPECT_EQ(label.textColor, (Color{1, 0.92f, 0.016f, 0.5f}));
  EXPECT_EQ(GUI::DrawList()[2].state, GUIControlState::Normal);
}

}  // namespace
}  // namespace uitest
