// The promotion tiles' cost: the main menu's rendered frame with its two tiles showing our
// pictures (the dev content server serving devcontent/ in the process) beside the same menu
// with no content server; and what making a tile picture (decode and crop) costs the frame
// it arrives in (it runs on the frame loop).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/gameplay_scene.h"
#include "bench/offscreen_frames.h"
#include "framework/core/framework_start.h"
#include "framework/core/process_state.h"
#include "framework/crosspromo/cross_promo_tile.h"
#include "game/game_components.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/gfx/text/ui_render_system.h"
#include "platform/net/http_network.h"
#include "stereo/stereo_components.h"
#include "tools/devserver/dev_server.h"

namespace {

std::string DevContent() { return (std::filesystem::path(__FILE__).parent_path().parent_path() / "devcontent").string(); }

// Tiles whose picture is in place.
int TilesShowing() {
  int n = 0;
  for (Veyra::UITileAd* tile : engine::FindObjectsOfType<Veyra::UITileAd>())
    if (tile->imgTile && tile->imgTile->runtimeTexture() && tile->imgTile->enabled()) ++n;
  return n;
}

// Arg 0: the menu with no content server (no tile); 1: with devcontent served (two tiles).
void BM_MenuFrameWithPromotionTiles(benchmark::State& state) {
  constexpr int W = 1280, H = 720;
  engine::OffscreenContext context;
  if (!bench::CreateOffscreen(context, state, W, H)) return;
  bench::UseScratchDataAndAssets("veyra-bench-promo");
  std::filesystem::remove(engine::Paths::Join(engine::Paths::DataFolder(), "prefs.json"));
  engine::RegisterParticleSystem();
  RegisterGameComponents();
  Veyra::RegisterStereoComponents();
  engine::RegisterUIComponents();
  devserver::DevServer server(devserver::DevServerOptions{DevContent()});
  std::string error;
  if (state.range(0) && !server.Start(&error)) {
    state.SkipWithError(("no dev server: " + error).c_str());
    return;
  }
  engine::Log::BeginCapture();
  {
    engine::Engine engine;
    engine::Random::InitState(5);
    engine::InstallRuntimeSystems(engine, engine::HttpNetwork());
    (void)engine.System<engine::InputSystem>().input().LoadConfig(engine::InputConfig::DefaultPath());
    if (engine::Renderer* renderer = bench::StartRenderer(engine, state, W, H)) {
      engine::UIRenderSystem::Install(engine);
      engine::SceneManager::SetBuildList(engine::BuildList::Load());
      Veyra::FrameworkOptions options;
      if (state.range(0)) options.contentServer = server.Url("/");
      const int wanted = state.range(0) ? 2 : 0;
      if (Veyra::StartFramework(options, error) != Veyra::FrameworkStart::Started) {
        state.SkipWithError(("the framework did not start: " + error).c_str());
      } else if (!engine.RunUntil([&] {
                   engine::Scene* s = engine::SceneManager::GetActiveScene();
                   return s && s->name == "MainMenu" && TilesShowing() == wanted;
                 }, 60 * 60)) {
        state.SkipWithError("the menu with its tiles did not come");
      } else {
        engine.Run(30);
        const engine::RenderStats last = bench::TimeFrames(state, engine, *renderer, W, H);
        bench::ReportDrawCounters(state, last);
        state.counters["tiles"] = TilesShowing();
      }
      renderer->Shutdown();
    }
  }
  engine::Log::EndCapture();
  if (state.range(0)) server.Stop();
  engine::RenderSettings::Reset();
  Veyra::ResetProcessState();
  engine::PlayerPrefs::Reset();
}
BENCHMARK(BM_MenuFrameWithPromotionTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// Decoding a downloaded tile picture (PNG, 512 x 256) into an RGBA8 texture and working out
// its 3:2 crop: what the frame the picture arrives in pays.
void BM_TilePictureDecodeAndCrop(benchmark::State& state) {
  engine::FileReadResult png = engine::ReadRegularFile(DevContent() + "/cp/img/sky-glider.png");
  if (!png.ok()) {
    state.SkipWithError(png.error.c_str());
    return;
  }
  for (auto _ : state) {
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    if (!texture->LoadImage(reinterpret_cast<const uint8_t*>(png.bytes.data()), png.bytes.size())) {
      state.SkipWithError("the picture did not decode");
      break;
    }
    engine::Rect uv = engine::CenterCropUV(texture->width(), texture->height(), Veyra::CrossPromoTile::TILE_ASPECT);
    benchmark::DoNotOptimize(uv);
  }
  state.counters["bytes"] = static_cast<double>(png.bytes.size());
}
BENCHMARK(BM_TilePictureDecodeAndCrop)->Unit(benchmark::kMicrosecond);

}  // namespace
