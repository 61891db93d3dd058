// Fixture of the UI image tests: an offscreen GL context, an engine with the RenderSystem
// and the UI drawing installed, a camera clearing to dark grey, and a comparison of the
// frame with a golden image under golden/ (VEYRA_UPDATE_GOLDEN=1 rewrites them; a failure
// leaves <name>.actual.png and <name>.diff.png in <bin>/ui-render-failures). Without a GL
// driver a test fails in SetUp with the reason and its body does not run.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/support/scene_ref.h"

namespace engine {
class OffscreenContext;
class UIRenderSystem;
}  // namespace engine

namespace uirender {

using namespace engine;

class UIRenderTest : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 256;
  static constexpr int HEIGHT = 192;

  UIRenderTest();
  ~UIRenderTest() override;
  void SetUp() override;
  void TearDown() override;

  /// Runs one frame (cameras, canvases, OnGUI, GUI drawing) and reads it back; false without GL.
  bool RenderFrame();
  /// Renders a frame and compares it with golden/<name>.png.
  ::testing::AssertionResult FrameMatchesGolden(const std::string& name);
  /// Colour of the last frame at (x, y) from the bottom left, 0..255 per channel.
  [[nodiscard]] std::array<int, 4> PixelAt(int x, int y) const;

  /// A canvas at the root.
  Canvas* MakeCanvas(const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay, int order = 0);
  /// An element under `parent` with its lower-left corner at `position` (canvas units from the
  /// parent's lower left) and `size`.
  template <class T>
  T* Make(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go->AddComponent<T>();
  }

  Engine engine;
  veyra_test::SceneRef<Camera> camera{"camera"};
  UIRenderSystem* ui = nullptr;

 private:
  struct Gpu;
  std::unique_ptr<Gpu> gpu_;
};

}  // namespace uirender
