// A UI test scene: an engine on the simulated clock, an Input the frame latches, an
// 800x600 screen, and helpers that build canvases and elements and drive the pointer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/ui_camera.h"
#include "platform/engine/ui/ui_display.h"
#include "tests/support/scene_ref.h"

namespace uitest {

using namespace engine;

/// Latches the test's Input at the start of every frame, as the input system will.
class LatchInput final : public EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -100; }
  void OnFrameBegin() override {
    if (input) input->BeginFrame(1.0 / 60);
  }
  Input* input = nullptr;
};

/// A pinhole camera at `position` looking along +z (left-handed, y up), for world-space canvases.
class TestCamera final : public UICamera {
 public:
  Vector3 position{0, 0, -10};
  float fovY = 60;
  Vector2 screen{800, 600};
  /// Layers it takes pointer events for (bits), as a camera's eventMask.
  uint32_t eventMask = 0xFFFFFFFFu;
  [[nodiscard]] bool TakesEventsOn(int layer) const override {
    return layer >= 0 && layer < 32 && ((eventMask >> layer) & 1u);
  }
  [[nodiscard]] UIRay ScreenPointToRay(Vector2 p) const override {
    float h = std::tan(fovY * DEG2RAD / 2);
    float aspect = screen.x / screen.y;
    float x = (p.x / screen.x * 2 - 1) * h * aspect;
    float y = (p.y / screen.y * 2 - 1) * h;
    return {position, Vector3{x, y, 1}.Normalized()};
  }
  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 w) const override {
    Vector3 d = w - position;
    float h = std::tan(fovY * DEG2RAD / 2);
    float aspect = screen.x / screen.y;
    return {(d.x / d.z / (h * aspect) + 1) / 2 * screen.x, (d.y / d.z / h + 1) / 2 * screen.y, d.z};
  }
};

class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::BeginCapture();
    UIDisplay::SetSize({800, 600});
    ASSERT_TRUE(input.LoadConfig(InputConfig::DefaultPath()));
    Input::SetCurrent(&input);
    engine.InstallSystem(std::make_unique<LatchInput>()).input = &input;
  }
  void TearDown() override {
    Input::SetCurrent(nullptr);
    Log::EndCapture();
  }

  GameObject* MakeCanvas(const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay, int order = 0) {
    GameObject* go = GameObject::Create(name);
    Canvas* c = go->AddComponent<Canvas>();
    c->renderMode = mode;
    c->sortingOrder = order;
    go->AddComponent<GraphicRaycaster>();
    return go;
  }
  /// A point-anchored element centred at `center` (parent units from the parent's centre).
  template <class T = Image>
  T* Make(GameObject* parent, const std::string& name, Vector2 center, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return go->AddComponent<T>();
  }
  EventSystem* MakeEventSystem() {
    GameObject* go = GameObject::Create("EventSystem");
    EventSystem* es = go->AddComponent<EventSystem>();
    module = go->AddComponent<StandaloneInputModule>();
    return es;
  }
  /// Screen point of an element's centre on an overlay canvas of the 800x600 screen.
  static Vector2 Screen(Vector2 fromCentre) { return {400 + fromCentre.x, 300 + fromCentre.y}; }

  void Step(int frames = 1) { engine.Run(frames); }
  void MoveMouse(Vector2 p) {
    input.FeedMouseMove(p);
    Step();
  }
  void Press(Vector2 p) {
    input.FeedMouseMove(p);
    input.FeedMouseButton(0, true);
    Step();
  }
  void Release(Vector2 p) {
    input.FeedMouseMove(p);
    input.FeedMouseButton(0, false);
    Step();
  }
  void Click(Vector2 p) {
    Press(p);
    Release(p);
  }
  void Key(KeyCode key, bool down) {
    input.FeedKey(key, down);
    Step();
  }
  void Tap(KeyCode key) {
    Key(key, true);
    Key(key, false);
  }

  Engine engine;
  Input input;
  veyra_test::SceneRef<StandaloneInputModule> module{"module"};
};

}  // namespace uitest
