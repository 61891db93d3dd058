// Test fixture for GL tests: an offscreen context and an initialised renderer, an engine for
// scenes, and helpers to make objects and cameras and to compare frames with golden images.
// Without a GL driver the test fails in SetUp with the reason, and its body does not run.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/image_compare.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/quad_batch.h"
#include "platform/gfx/render/renderer.h"

namespace engine::testing {

inline std::string GoldenPath(const std::string& name) {
  const char* src = std::getenv("VEYRA_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/platform/gfx/render/golden/" + name + ".png";
}

inline std::string FailureDir() {
  const char* bin = std::getenv("VEYRA_BIN_DIR");
  return std::string(bin ? bin : ".") + "/render-failures";
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 128;
  static constexpr int HEIGHT = 96;

  void SetUp() override {
    Screen::SetResolution(WIDTH, HEIGHT);
    ASSERT_TRUE(context.Create(WIDTH, HEIGHT)) << "no OpenGL 3.3 core context for render tests: " << context.error();
    ASSERT_TRUE(renderer.Initialise()) << "renderer did not initialise on " << context.Description();
    renderer.SetScreenFramebuffer(0, WIDTH, HEIGHT);
    renderer.SetRenderTarget(nullptr);
    renderer.quads().SetProjection(QuadBatch::PixelProjection(WIDTH, HEIGHT));
  }

  void TearDown() override {
    if (renderer.IsInitialised()) renderer.Shutdown();
    context.Destroy();
  }

  /// An object with a mesh and a material at a position.
  GameObject* MakeObject(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         Vector3 position, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->set_position(position);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::move(material));
    return go;
  }

  /// A camera at `position` looking along +z.
  Camera* MakeCamera(const std::string& name, Vector3 position = {0, 0, -10}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(position);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    return cam;
  }

  static std::shared_ptr<Material> Colored(const std::string& shader, Color c) {
    auto m = std::make_shared<Material>(shader);
    m->set_color(c);
    return m;
  }

  /// The whole screen as an image.
  PixelImage Frame() { return renderer.ReadFramebuffer(0, 0, WIDTH, HEIGHT); }

  /// Pixel at (x, y) counted from the bottom left, as the GL viewport counts.
  Color32 PixelFromBottom(const PixelImage& img, int x, int y) { return img.At(x, img.height - 1 - y); }

  void ExpectGolden(const std::string& name, const PixelImage& actual, ImageTolerance tolerance = {}) {
    ImageComparison c = CompareWithGolden(actual, GoldenPath(name), FailureDir(), tolerance);
    EXPECT_TRUE(c.match) << name << ": " << c.message;
  }

  Engine engine;
  OffscreenContext context;
  Renderer renderer;
};

/// True when two colours differ by at most `tolerance` in every channel.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 2) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
      d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
                                       << int(actual.a) << "), expected (" << int(expected.r) << "," << int(expected.g)
                                       << "," << int(expected.b) << "," << int(expected.a) << ")";
}

}  // namespace engine::testing
