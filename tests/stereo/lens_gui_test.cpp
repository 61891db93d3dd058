// The device menu: swipes of the first touch open and close it (150 pixels, not 149), the
// slide ends at any frame rate, it draws its texts with the skin, and a press on a preset
// lays the rig out again at once.
#include "stereo/lens_gui.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ui/gui.h"
#include "stereo/lens_resources.h"
#include "tests/stereo/stereo_fixture.h"

namespace Veyra {
namespace {

using engine::Vector2;

class LensGUITest : public testing::StereoTest {
 protected:
  LensGUI* MakeMenu() {
    engine::GameObject* go = engine::GameObject::Create("Menu");
    auto* menu = go->AddComponent<LensGUI>();
    engine.Step();  // its first frame
    return menu;
  }
  void StepUntilStill(LensGUI* menu, int maxFrames = 200) {
    for (int i = 0; i < maxFrames && (menu->showing || menu->hiding); ++i) engine.Step();
  }
};

TEST_F(LensGUITest, FirstFrameHidesTheMenuOffTheLeftEdge) {
  LensGUI* menu = MakeMenu();
  EXPECT_FLOAT_EQ(menu->maxOffset, -320);
  EXPECT_FALSE(menu->GUIVisible || menu->showing || menu->hiding);
  for (const engine::GUIStyle* s : {&menu->LensSkin.box, &menu->LensSkin.button}) {
    EXPECT_EQ(s->overflow.right, -321);
    EXPECT_EQ(s->contentOffset, (Vector2{-321, 0}));
  }
  // The skin came from its file, not the built-in one.
  EXPECT_NE(menu->LensSkin.box.fontSize, engine::GUISkin::Default().box.fontSize);
}

TEST_F(LensGUITest, SwipesOfTheFirstTouchOpenAndCloseAt150Pixels) {
  LensGUI* menu = MakeMenu();
  Drag({100, 300}, {249, 300});
  EXPECT_FALSE(menu->GUIVisible);
  Drag({100, 300}, {250, 300});
  EXPECT_TRUE(menu->GUIVisible);
  StepUntilStill(menu);
  EXPECT_FALSE(menu->showing);
  EXPECT_EQ(menu->LensSkin.box.overflow.right, 0);
  EXPECT_EQ(menu->LensSkin.button.contentOffset, (Vector2{0, 0}));
  Drag({600, 300}, {451, 300});
  EXPECT_FALSE(menu->hiding);
  Drag({600, 300}, {450, 300});
  EXPECT_TRUE(menu->hiding);
  StepUntilStill(menu);
  EXPECT_FALSE(menu->GUIVisible);
  EXPECT_EQ(menu->LensSkin.box.overflow.right, -321);
  // A left swipe on a hidden menu, a right one on a shown one: nothing.
  Drag({600, 300}, {300, 300});
  EXPECT_FALSE(menu->GUIVisible || menu->hiding);
}

TEST_F(LensGUITest, AResizedWindowMovesTheHiddenPlaceAndKeepsAShownMenuShown) {
  LensGUI* menu = MakeMenu();
  engine::Screen::SetResolution(640, 360);
  engine.Step();
  EXPECT_FLOAT_EQ(menu->maxOffset, -160);
  EXPECT_EQ(menu->LensSkin.box.overflow.right, -161);
  menu->SwipeRight();
  StepUntilStill(menu);
  engine::Screen::SetResolution(1280, 720);
  engine.Step();
  EXPECT_TRUE(menu->GUIVisible);
  EXPECT_EQ(menu->LensSkin.box.overflow.right, 0);
  menu->SwipeLeft();
  StepUntilStill(menu);
  EXPECT_EQ(menu->LensSkin.button.overflow.right, -321);
}

TEST(LensGUISlide, EndsAtAnyFrameRateAndScreenWidth) {
  RegisterStereoComponents();
  for (double fps : {30.0, 60.0, 240.0, 1000.0, 10000.0}) {
    for (int width : {1280, 200}) {
      SCOPED_TRACE("fps " + std::to_string(fps) + ", width " + std::to_string(width));
      engine::Engine engine(engine::ClockMode::Simulated, fps);
      engine::Screen::SetResolution(width, 720);
      auto* menu = engine::GameObject::Create("Menu")->AddComponent<LensGUI>();
      engine.Step();
      menu->SwipeRight();
      // About 0.3 s, or a pixel a frame where that is slower.
      const int bound = static_cast<int>(0.3 * fps) + width / 4 + 4;
      int frames = 0;
      while (menu->showing && frames < bound) engine.Step(), ++frames;
      EXPECT_FALSE(menu->showing) << "still sliding after " << frames << " frames";
      menu->SwipeLeft();
      frames = 0;
      while (menu->hiding && frames < bound) engine.Step(), ++frames;
      EXPECT_FALSE(menu->hiding);
      EXPECT_FALSE(menu->GUIVisible);
    }
  }
}

TEST_F(LensGUITest, DrawsTheDeviceListAndAPressLaysTheRigOutAgain) {
  LensController* rig = MakeRig(MakeVRCamera());
  ASSERT_NE(rig, nullptr);
  LensGUI* menu = rig->GetComponent<LensGUI>();
  ASSERT_NE(menu, nullptr);
  engine.Step();
  menu->SwipeRight();
  StepUntilStill(menu);
  engine.Step();
  std::vector<std::string> texts;
  for (const engine::GUIDrawCommand& c : engine::GUI::DrawList()) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Choose a device", "Default", "Altergaze", "Cardboard", "Firefly VR"}));
  const int layouts = rig->LayoutCount();
  // "Cardboard": x 0..320, y 324..432 from the top; touches count from the bottom.
  const Vector2 onCardboard{160, 720 - 378};
  input().FeedTouch(0, engine::TouchPhase::Began, onCardboard);
  engine.Step();
  input().FeedTouch(0, engine::TouchPhase::Ended, onCardboard);
  engine.Step();
  EXPECT_EQ(rig->deviceConfig->deviceName, Device::CARDBOARD);
  EXPECT_EQ(rig->LayoutCount(), layouts + 1);
  EXPECT_EQ(LensController::StartDevice(), Device::CARDBOARD);  // later scenes' rigs keep it
  EXPECT_TRUE(menu->GUIVisible);  // a tap is no swipe
}

TEST(LensSkin, MalformedSkinsFallBackToTheBuiltInOne) {
  engine::Engine engine;
  engine::GUISkin skin;
  engine::Log::BeginCapture();
  EXPECT_FALSE(LoadGUISkin("NoSuchSkin", skin));
  EXPECT_EQ(skin.box.fontSize, engine::GUISkin::Default().box.fontSize);
  EXPECT_TRUE(engine::Log::CapturedContains("GUI skin NoSuchSkin is missing"));
  EXPECT_FALSE(LoadGUISkin("../outside", skin));
  engine::Log::EndCapture();
  EXPECT_TRUE(LoadGUISkin(LensGUI::SKIN_RESOURCE, skin));
  EXPECT_EQ(skin.button.alignment, engine::TextAnchor::MiddleCenter);
}

}  // namespace
}  // namespace Veyra
