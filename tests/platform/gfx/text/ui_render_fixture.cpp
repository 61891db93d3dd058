/*
 * Runs the UI image tests against a GL context of its own: SetUp builds context, renderer, UI
 * drawing and camera in that order, and TearDown undoes it with the context last. RenderFrame
 * steps the engine and keeps the pixels it reads back. FrameMatchesGolden and PixelAt then work on
 * that one stored frame, so PixelAt shows what the latest RenderFrame saw, not the engine's
 * present state.
 */
#include "tests/platform/gfx/text/ui_render_fixture.h"

#include <cstdlib>

#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/ui/gui.h"
#include "platform/engine/ui/ui_display.h"
#include "platform/gfx/render/image_compare.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/text/font_text_metrics.h"
#include "platform/gfx/text/ui_render_system.h"

namespace uirender {

struct UIRenderTest::Gpu {
  // The context is the one the renderer draws with, so TearDown shuts the renderer down first.
  // `renders` points to a system that belongs to the engine; it stays null when SetUp stops at the
  // context.
  OffscreenContext context;
  RenderSystem* renders = nullptr;
  engine::PixelImage frame;
};

UIRenderTest::UIRenderTest() : gpu_(std::make_unique<Gpu>()) {}
UIRenderTest::~UIRenderTest() = default;

void UIRenderTest::SetUp() {
  Log::BeginCapture();
  Screen::SetResolution(WIDTH, HEIGHT);
  ASSERT_TRUE(gpu_->context.Create(WIDTH, HEIGHT))
      << "no OpenGL 3.3 core context for UI render tests: " << gpu_->context.error();
  gpu_->renders = &engine.System<RenderSystem>();
  Renderer& r = gpu_->renders->renderer();
  ASSERT_TRUE(r.Initialise()) << "renderer did not initialise on " << gpu_->context.Description();
  r.SetScreenFramebuffer(0, WIDTH, HEIGHT);
  ui = &UIRenderSystem::Install(engine);
  ASSERT_NE(FontTextMetrics::Installed(), nullptr) << "DejaVu Sans (fonts-dejavu-core) is needed";
  GameObject* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  go->transform()->set_position({0, 0, -10});
  camera = go->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.12f, 0.12f, 0.14f, 1);
}

void UIRenderTest::TearDown() {
  // Objects (and the textures they hold) go before the context they were drawn with.
  for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(s);
  // GoogleTest runs TearDown even after a fatal failure in SetUp, so `renders` may still be null
  // here, or its renderer may not have been initialised.
  if (gpu_->renders && gpu_->renders->renderer().IsInitialised()) gpu_->renders->renderer().Shutdown();
  gpu_->context.Destroy();
  Log::EndCapture();
}

bool UIRenderTest::RenderFrame() {
  if (!gpu_->context.IsValid()) return false;
  engine.Step();
  Renderer& r = gpu_->renders->renderer();
  r.SetRenderTarget(nullptr);
  gpu_->frame = r.ReadFramebuffer(0, 0, WIDTH, HEIGHT);
  return !gpu_->frame.empty();
}

::testing::AssertionResult UIRenderTest::FrameMatchesGolden(const std::string& name) {
  if (!RenderFrame()) return ::testing::AssertionFailure() << "no frame: no GL context or read-back failed";
  const char* src = std::getenv("VEYRA_SOURCE_DIR");
  const char* bin = std::getenv("VEYRA_BIN_DIR");
  const std::string golden = std::string(src ? src : ".") + "/tests/platform/gfx/text/golden/" + name + ".png";
  const std::string failures = std::string(bin ? bin : ".") + "/ui-render-failures";
  ImageComparison c = CompareWithGolden(gpu_->frame, golden, failures);
  if (c.match) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << c.message;
}

std::array<int, 4> UIRenderTest::PixelAt(int x, int y) const {
  // Callers count y from the bottom, while the stored frame has its top row first: with HEIGHT
  // 192, y = 20 reads row 192 - 1 - 20 = 171.
  const Color32 c = gpu_->frame.At(x, HEIGHT - 1 - y);
  return {c.r, c.g, c.b, c.a};
}

Canvas* UIRenderTest::MakeCanvas(const std::string& name, RenderMode mode, int order) {
  GameObject* go = GameObject::Create(name);
  Canvas* c = go->AddComponent<Canvas>();
  c->renderMode = mode;
  c->sortingOrder = order;
  return c;
}

}  // namespace uirender
