#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/ui/ui_display.h"
#include "platform/gfx/text/camera_ui_adapter.h"
#include "platform/gfx/text/screen_ui_display.h"
#include "platform/gfx/text/sprite_cache.h"
#include "tests/support/bad_input.h"

namespace engine {
namespace {

TEST(CameraUIAdapterTest, AnswersAsTheCameraAndOutlivesIt) {
  Engine engine;
  Screen::SetResolution(640, 480);
  GameObject* go = GameObject::Create("cam");
  go->transform()->set_position({1, 2, -5});
  // Position and rotation are both off their defaults, so an adapter that ignored the camera's
  // transform would fail the ray comparison below.
  go->transform()->set_rotation(Quaternion::Euler(10, 20, 0));
  Camera* camera = go->AddComponent<Camera>();
  CameraUIAdapters& adapters = engine.System<CameraUIAdapters>();
  CameraUIAdapter* adapter = adapters.For(camera);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapters.For(camera), adapter) << "one adapter per camera";
  EXPECT_EQ(CameraUIAdapters::CameraOf(adapter), camera);
  EXPECT_EQ(adapters.For(nullptr), nullptr);

  const Ray expected = camera->ScreenPointToRay({100, 300, 0});
  const UIRay ray = adapter->ScreenPointToRay({100, 300});
  EXPECT_LT((ray.origin - expected.origin).Magnitude(), 1e-5f);
  EXPECT_LT((ray.direction - expected.direction).Magnitude(), 1e-5f);
  const Vector3 world{0.5f, 1, 4};
  EXPECT_LT((adapter->WorldToScreenPoint(world) - camera->WorldToScreenPoint(world)).Magnitude(), 1e-3f);

  // The raw adapter pointer is used again after its camera is gone, so the adapter's lifetime must
  // belong to the CameraUIAdapters system and not to the camera.
  Object::Destroy(go);
  engine.Step();
  EXPECT_EQ(adapter->camera(), nullptr) << "the adapter lives on without its camera";
  EXPECT_EQ(CameraUIAdapters::CameraOf(adapter), nullptr);
  // With no camera to project through, the point comes back unchanged.
  EXPECT_EQ(adapter->WorldToScreenPoint(world), world);
}

TEST(ScreenUIDisplayTest, FollowsTheScreenEveryFrame) {
  Engine engine;
  (void)engine.System<ScreenUIDisplay>();
  Screen::SetResolution(1000, 500);
  engine.Step();
  EXPECT_EQ(UIDisplay::Size(), (Vector2{1000, 500}));
  // A second resolution shows that the size is refreshed by each of these steps and not just taken
  // once when the system is created.
  Screen::SetResolution(320, 240);
  engine.Step();
  EXPECT_EQ(UIDisplay::Size(), (Vector2{320, 240}));
}

TEST(SpriteCacheTest, FindsImagesByNameOnceAndReportsMissingOnesOnce) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::temp_directory_path() / ("veyra-sprites-" + std::to_string(::getpid()));
  fs::create_directories(assets / "textures");
  // The smallest valid PNG: one opaque red pixel, written as bytes.
  const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                               0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
                               0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
                               0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  std::ofstream(assets / "textures" / "coin.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
  const std::string before = Paths::AssetsFolder();
  Paths::SetAssetsFolder(assets.string());
  Log::BeginCapture();

  SpriteCache cache;
  auto coin = cache.Get("coin");
  ASSERT_TRUE(coin) << "found as textures/coin.png";
  EXPECT_EQ(coin->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(cache.Get("textures/coin.png"), cache.Get("textures/coin.png"));
  EXPECT_EQ(cache.Get("coin"), coin) << "loaded once";
  // Names come from scenes: they stay inside the assets folder and name regular files only.
  testing::UnblockingFifo fifo((assets / "textures" / "pipe.png").string());  // a wrong open never hangs
  ASSERT_TRUE(fifo.Made());
  fs::create_symlink("/dev/zero", assets / "textures" / "zero.png");
  fs::create_directories(assets / "textures" / "shelf.png");
  struct Refusal {
    std::string name, cause;
  } refusals[] = {
      {(assets / "textures" / "coin.png").string(), "absolute paths are not allowed"},
      {"../../../../etc/passwd", "'..' is not allowed"},
      {"pipe", "'textures/pipe.png' is a pipe (FIFO), not a regular file"},
      {"zero", "'textures/zero.png' is a link to a device, not a regular file"},
      {"shelf", "'textures/shelf.png' is a folder, not a regular file"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Log::ClearCapture();
    EXPECT_EQ(cache.Get(r.name), nullptr);
    EXPECT_TRUE(Log::CapturedContains(r.cause, LogLevel::Error)) << "expected '" << r.cause << "'";
    EXPECT_TRUE(Log::CapturedContains("sprite not found: ", LogLevel::Warning)) << "drawn as a plain rectangle";
  }
  EXPECT_EQ(cache.Get(""), nullptr);
  EXPECT_EQ(cache.Get("missing"), nullptr);
  EXPECT_EQ(cache.Get("missing"), nullptr);
  EXPECT_EQ(Log::CapturedCount("sprite not found: missing"), 1);

  Log::EndCapture();
  Paths::SetAssetsFolder(before);
  fs::remove_all(assets);
}

}  // namespace
}  // namespace engine
