// What the UI keeps (canvases, raycasters, selectables, event systems, the display size, the
// immediate-mode GUI and the text metrics) belongs to one engine: a second engine in the
// process starts empty, the first keeps its own, and nothing is left for the next engine.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/gui.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_display.h"

namespace engine {
namespace {

/// Every character as wide as the font size: unlike the built-in approximation.
class WideMetrics final : public TextMetrics {
 public:
  [[nodiscard]] float Advance(char32_t, int fontSize) const override { return static_cast<float>(fontSize); }
};

// Moves each piece of UI state off its starting value, so that ExpectChanged can tell a kept value
// from a reset one. The order matters in one place: the GUI is disabled before the label is
// issued, because the recorded draw command carries the enabled flag that ExpectChanged later
// reads as false.
void ChangeEverything(const TextMetrics& metrics) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  GameObject* button = GameObject::Create("Button");
  button->transform()->SetParent(canvas->transform(), false);
  button->AddComponent<Button>();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  UIDisplay::SetSize({800, 600});
  GUI::set_color(Color{1, 0, 0, 1});
  GUI::set_enabled(false);
  GUI::Label(Rect{0, 0, 100, 20}, "fps");
  // Installed by address, so the metrics object must outlive the engine that uses it. The fixture
  // member does, as it outlives the locals of the test body.
  TextMetrics::Install(&metrics);
}

// The same expectations serve a fresh engine and the state with no engine at all, so the getters
// must answer with these defaults in both situations.
void ExpectUsual(const char* where) {
  SCOPED_TRACE(where);
  EXPECT_TRUE(Canvas::AllCanvases().empty());
  EXPECT_TRUE(BaseRaycaster::All().empty());
  EXPECT_TRUE(Selectable::allSelectables().empty());
  EXPECT_EQ(EventSystem::current(), nullptr);
  EXPECT_EQ(UIDisplay::Size(), (Vector2{1280, 720}));
  EXPECT_EQ(GUI::color(), Color::white());
  EXPECT_TRUE(GUI::enabled());
  EXPECT_EQ(GUI::skin(), nullptr);
  EXPECT_TRUE(GUI::DrawList().empty());
  EXPECT_EQ(GUI::hotControl(), 0);
  // A pointer dynamic_cast yields null on a type mismatch, so this shows that WideMetrics is not
  // current without naming the built-in type.
  EXPECT_EQ(dynamic_cast<const WideMetrics*>(&TextMetrics::Current()), nullptr) << "the built-in metrics";
}

// The sizes are asserted before indexing, since element 0 of an empty list would be undefined
// behaviour. A failed ASSERT leaves this helper but not the calling test.
void ExpectChanged(const char* where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(Canvas::AllCanvases().size(), 1u);
  EXPECT_EQ(Canvas::AllCanvases()[0]->name(), "Canvas");
  EXPECT_EQ(BaseRaycaster::All().size(), 1u);
  ASSERT_EQ(Selectable::allSelectables().size(), 1u);
  EXPECT_EQ(Selectable::allSelectables()[0]->name(), "Button");
  ASSERT_NE(EventSystem::current(), nullptr);
  EXPECT_EQ(UIDisplay::Size(), (Vector2{800, 600}));
  EXPECT_EQ(GUI::color(), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(GUI::enabled());
  ASSERT_EQ(GUI::DrawList().size(), 1u);
  EXPECT_EQ(GUI::DrawList()[0].text, "fps");
  EXPECT_FALSE(GUI::DrawList()[0].enabled);
  EXPECT_NE(dynamic_cast<const WideMetrics*>(&TextMetrics::Current()), nullptr);
}

class UIEngineStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  void TearDown() override { Log::EndCapture(); }
  WideMetrics metrics;
};

TEST_F(UIEngineStateTest, TwoEnginesInOneProcessKeepTheirOwn) {
  auto first = std::make_unique<Engine>();
  ChangeEverything(metrics);
  ExpectChanged("first engine");
  {
    Engine second;
    Engine::Scope inSecond(second);
    ExpectUsual("second engine, made while the first lives");
    GameObject::Create("Other canvas")->AddComponent<Canvas>();
    UIDisplay::SetSize({320, 240});
    GUI::set_color(Color{0, 0, 1, 1});
    GUI::Box(Rect{0, 0, 10, 10}, "other");
    EXPECT_EQ(Canvas::AllCanvases().size(), 1u);
  }
  ExpectChanged("first engine again, after the second ended");
  first.reset();
  ExpectUsual("no engine");
  Engine next;
  ExpectUsual("the next engine");
}

TEST_F(UIEngineStateTest, WithoutAnEngineNothingIsDrawnOrKept) {
  UIDisplay::SetSize({640, 480});
  GUI::set_color(Color{1, 0, 0, 1});
  GUI::Label(Rect{0, 0, 100, 20}, "fps");
  EXPECT_FALSE(GUI::Button(Rect{0, 0, 100, 20}, "Restart"));
  TextMetrics::Install(&metrics);
  GUI::Reset();
  ExpectUsual("no engine");
  // SetSize, set_color and Install account for the three messages, so the label, the button and
  // Reset must add none with this text.
  EXPECT_EQ(Log::CapturedCount("without an engine"), 3) << "display size, GUI colour and text metrics";
  Engine engine;
  ExpectUsual("an engine made afterwards");
}

}  // namespace
}  // namespace engine
