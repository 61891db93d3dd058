// A frame of the shipped "GameplayMode" drawn offscreen as the program draws it (cameras,
// then the HUD canvas), two seconds into a run nobody steers: fogged water above, the sand
// floor and the jet below, the track ahead in between, the oxygen bar on top.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "game/game_components.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/render/offscreen_context.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/text/ui_render_system.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// Boots the engine on an offscreen context, plays the gameplay scene for 120 frames and judges the
// picture by loose statistics instead of a stored image. Inside the inner block the systems,
// renderer, build list and scene come up in that order, and the pixels and draw count are copied
// out before the renderer shuts down. After the block only those copies are used: the number of
// distinct colours, the mean colours of two row bands, and a count of cyan pixels near the top.
struct Mean {
  double r = 0, g = 0, b = 0;
};

// Mean colour of the rows [top, bottom) of `img`, counted from the top.
Mean Rows(const PixelImage& img, int top, int bottom) {
  Mean m;
  double n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < img.width; ++x, ++n) {
      Color32 c = img.At(x, y);
      m.r += c.r;
      m.g += c.g;
      m.b += c.b;
    }
  // The range must hold at least one pixel: with top equal to bottom, n stays 0 and each channel
  // becomes NaN.
  m.r /= n;
  m.g /= n;
  m.b /= n;
  return m;
}

TEST(GameplayRender, ARunShowsWaterFloorTrackAndHud) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  constexpr int W = 320, H = 180;
  OffscreenContext context;
  ASSERT_TRUE(context.Create(W, H)) << context.error();
  engine::testing::TempFolder data;
  Paths::SetDataFolder(data.Path());
  PlayerPrefs::UseFile(Paths::Join(data.Path(), "prefs.json"));
  RegisterGameComponents();
  RegisterUIComponents();
  Log::BeginCapture();
  PixelImage frame;
  int drawCalls = 0;
  {
    Engine engine;
    Random::InitState(5);
    Screen::SetResolution(W, H);
    InstallRuntimeSystems(engine, HttpNetwork());
    ASSERT_TRUE(engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath()));
    Renderer& renderer = engine.System<RenderSystem>().renderer();
    ASSERT_TRUE(renderer.Initialise());
    renderer.SetScreenFramebuffer(0, W, H);
    UIRenderSystem::Install(engine);
    SceneManager::SetBuildList(BuildList::Load());
    ASSERT_TRUE(SceneManager::LoadScene("GameplayMode"));
    for (int i = 0; i < 120; ++i) engine.Step();
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->gameOver) << "two seconds in, the run is on";
    frame = renderer.ReadFramebuffer(0, 0, W, H);
    if (const char* png = std::getenv("GAMEPLAY_RENDER_PNG")) (void)frame.SavePng(png);
    drawCalls = renderer.stats().drawCalls;
    renderer.Shutdown();
  }
  Log::EndCapture();
  RenderSettings::Reset();
  PlayerPrefs::Reset();

  std::set<uint32_t> colours;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Color32 c = frame.At(x, y);
      colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
  EXPECT_GT(colours.size(), 500u) << "lit, textured and fogged, not a few flat colours";
  EXPECT_GT(drawCalls, 30) << "the look, the track and the jet are drawn";
  const Mean water = Rows(frame, H / 5, H / 3);
  const Mean floor = Rows(frame, H * 4 / 5, H);
  EXPECT_GT(water.b, water.r + 20) << "blue water above the track";
  EXPECT_GT(std::abs(floor.r - water.r) + std::abs(floor.g - water.g) + std::abs(floor.b - water.b), 30)
      << "the floor and the jet below are not the water's colour";
  // The HUD: the oxygen bar's bright cyan fill along the top.
  int cyan = 0;
  for (int y = 0; y < H / 8; ++y)
    for (int x = 0; x < W; ++x) {
      Color32 c = frame.At(x, y);
      if (c.b > 200 && c.g > 160 && c.r < 140) ++cyan;
    }
  EXPECT_GT(cyan, W / 8) << "the oxygen bar is drawn over the scene";
}

}  // namespace
