// The promotion tile: a placement without its provider goes, the picture is downloaded once
// for two tiles and cropped to 3:2, a failed download fails every waiting tile and caches
// nothing, a sponsored entry hides in VR, empty title and hint hide their areas, the click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/tile_ads.h"
#include "framework/core/vy_api.h"
#include "framework/crosspromo/cross_promo_data.h"
#include "framework/crosspromo/cross_promo_tile.h"
#include "framework/vr/vr_system.h"
#include "framework/vr/vr_system_runtime_base.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/text.h"
#include "platform/net/http_network.h"
#include "tests/framework/crosspromo/devcontent_fixture.h"
#include "tools/devserver/dev_server.h"

namespace veyra_test {
namespace {

using Veyra::CrossPromoData;
using Veyra::CrossPromoTile;
using Veyra::UITileAd;

// Counts a tile's OnLoaded and OnFailed through its scene events.
struct TileWatch : engine::Behaviour {
  ENGINE_COMPONENT(TileWatch)
  int loaded = 0, failed = 0;
  void Loaded() { ++loaded; }
  void Failed() { ++failed; }
  void DeclareMessages(engine::MessageTable& table) override {
    Behaviour::DeclareMessages(table);
    table.On("Loaded", &TileWatch::Loaded);
    table.On("Failed", &TileWatch::Failed);
  }
};

class VROnRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  bool on = false;
  [[nodiscard]] bool IsVREnabled() const override { return on; }
};

class CrossPromoTileTest : public DevContentTest {
 protected:

  /// The framework with the numbered entries `entries` ("title,image,link[,hint...]"), in order.
  void Start(const std::vector<std::string>& entries) {
    std::string vars = R"({"name": "vy_content_server", "value": ")" + server->Url("/") +
                       R"("}, {"name": "vy_promo_mode", "value": "ordered"})";
    for (size_t i = 0; i < entries.size(); ++i)
      vars += R"(, {"name": "vy_promo_)" + std::to_string(i + 1) + R"(", "value": ")" + entries[i] + "\"}";
    StartRoot("\"defaultVariables\": [ " + vars + " ]");
  }

  /// A tile as the menu has it: the picture on the tile, child 0 the title, child 1 the hint.
  UITileAd* MakeTile(const std::string& name, TileWatch** watch = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetActive(false);
    auto* title = engine::GameObject::Create("Title", go)->AddComponent<engine::Text>();
    engine::GameObject::Create("Hint", go)->AddComponent<engine::Text>();
    auto* w = go->AddComponent<TileWatch>();
    auto* tile = go->AddComponent<UITileAd>();
    tile->imgTile = go->AddComponent<engine::RawImage>();
    tile->txtTitle = title;
    tile->OnLoaded.AddCall(go, "Loaded");
    tile->OnFailed.AddCall(go, "Failed");
    go->AddComponent<CrossPromoTile>();
    if (watch) *watch = w;
    return tile;
  }

  int Impressions() const {
    int n = 0;
    for (const nlohmann::json& e : Events()) n += e["event"] == "kestrel_impression";
    return n;
  }

};

TEST_F(CrossPromoTileTest, APlacementWithoutItsProviderGoesWhenEnabled) {
  Start({});
  engine::GameObject* go = engine::GameObject::Create("Bare");
  go->SetActive(false);
  go->AddComponent<UITileAd>();
  engine::WeakRef<engine::GameObject> ref(go);
  go->SetActive(true);
  engine->Step();
  EXPECT_FALSE(ref);
}

TEST_F(CrossPromoTileTest, TwoTilesOfOneEntryDownloadItsPictureOnceAndBothShowItCropped) {
  Start({"Sky Glider,sky-glider.png,com.veyra.sky,new"});
  TileWatch *wa = nullptr, *wb = nullptr;
  UITileAd* a = MakeTile("A", &wa);
  UITileAd* b = MakeTile("B", &wb);
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  ASSERT_TRUE(engine->RunUntil([&] { return wa->loaded + wb->loaded == 2; }, 60 * 60));
  EXPECT_EQ(server->RequestCount("/cp/img/sky-glider.png"), 1) << "one download for both";
  for (UITileAd* t : {a, b}) {
    auto* texture = dynamic_cast<engine::Texture2D*>(t->imgTile->runtimeTexture().get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 512);
    const engine::Rect crop = engine::CenterCropUV(512, 256, 1.5f);
    EXPECT_FLOAT_EQ(t->imgTile->uvRect.x, crop.x);
    EXPECT_FLOAT_EQ(t->imgTile->uvRect.width, crop.width);
    EXPECT_TRUE(t->imgTile->enabled());
    EXPECT_EQ(t->txtTitle->text, "Sky Glider");
  }
  EXPECT_EQ(Impressions(), 2);
  EXPECT_EQ(CrossPromoTile::spriteCache().count(server->Url("/cp/img/sky-glider.png")), 1u);
  EXPECT_EQ(wa->failed + wb->failed, 0);
}

TEST_F(CrossPromoTileTest, AFailedDownloadFailsEveryWaitingTileAndCachesNothing) {
  struct Case {
    const char* what;
    const char* entry;
    const char* fault;  // on the picture's path
  };
  std::vector<Case> cases_ = {
      {"missing", "Gone,no-such.png,com.veyra.gone", ""},
      {"not an image", "Text,../feed.xml,com.veyra.text", ""},
      {"garbage", "Junk,sky-glider.png,com.veyra.junk", "garbage"},
  };
  // A picture that declares 16383 x 16383 pixels in 69 bytes, served from a folder of its own.
  engine::testing::TempFolder other;
  const char kHuge[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x3f\xff\x00\x00\x3f\xff\x08\x06"
      "\x00\x00\x00\xdb\xb1\x6a\xab\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x60\xa0\x0c\x00\x00\x00\x40\x00"
      "\x01\xb7\x34\x7c\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  engine::testing::WriteFile(other.File("huge.png"), std::string(kHuge, sizeof kHuge - 1));
  devserver::DevServer otherServer(devserver::DevServerOptions{other.Path()});
  std::string error;
  ASSERT_TRUE(otherServer.Start(&error)) << error;
  const std::string huge = "Huge," + otherServer.Url("/huge.png") + ",com.veyra.huge";
  cases_.push_back({"enormous", huge.c_str(), ""});
  for (const Case& c : cases_) {
    SCOPED_TRACE(c.what);
    Restart();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    server->ClearFaults();
    if (std::string(c.fault) == "garbage") {
      devserver::Fault f;
      f.body = devserver::BodyFault::Garbage;
      server->SetFault("/cp/img/sky-glider.png", f);
    }
    Start({c.entry});
    TileWatch *wa = nullptr, *wb = nullptr;
    UITileAd* a = MakeTile("A", &wa);
    UITileAd* b = MakeTile("B", &wb);
    a->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);
    ASSERT_TRUE(engine->RunUntil([&] { return wa->failed + wb->failed == 2; }, 60 * 5)) << "no tile waits for ever";
    EXPECT_EQ(wa->loaded + wb->loaded, 0);
    EXPECT_TRUE(CrossPromoTile::spriteCache().empty());
    EXPECT_TRUE(CrossPromoTile::spriteDownloading().empty());
    EXPECT_FALSE(a->imgTile->enabled()) << "no empty box where the picture failed";
    EXPECT_FALSE(b->imgTile->enabled());
    EXPECT_EQ(Impressions(), 0);
    EXPECT_TRUE(LogHas("E [veyra] veyra failed to load cross promo image"));
  }
  otherServer.Stop();
  server->ClearFaults();
}

TEST_F(CrossPromoTileTest, EmptyTitleAndHintHideTheirAreasAndTheClickOpensTheLink) {
  Start({",orbit-drift.png,com.veyra.orbit"});
  TileWatch* w = nullptr;
  UITileAd* tile = MakeTile("T", &w);
  tile->OnClick();  // before an entry: nothing
  tile->gameObject()->SetActive(true);
  ASSERT_TRUE(engine->RunUntil([&] { return w->loaded == 1; }, 60 * 60));
  EXPECT_FALSE(tile->gameObject()->GetChild(0)->activeSelf());
  EXPECT_FALSE(tile->gameObject()->GetChild(1)->activeSelf());
  engine::Log::ClearCapture();
  tile->OnClick();
  EXPECT_TRUE(LogHas("open URL: https://play.google.com/store/apps/details?id=com.veyra.orbit"));
  int clicks = 0;
  for (const nlohmann::json& e : Events())
    if (e["event"] == "vy_click_tile") {
      ++clicks;
      EXPECT_EQ(e["params"]["provider"], "crosspromo");
    }
  EXPECT_EQ(clicks, 1) << "the click before the entry did nothing";
}

TEST_F(CrossPromoTileTest, ASponsoredEntryHidesInVRAndACatalogueEntryStays) {
  Start({"Sky,sky-glider.png,com.veyra.sky"});
  auto runtime = std::make_unique<VROnRuntime>();
  VROnRuntime* vr = runtime.get();
  Veyra::VyApi::VR()->UseRuntime(std::move(runtime));
  // A sponsored entry from a stand-in real-time source.
  struct Sponsor : Veyra::IRealTimeKestrelProvider {
    std::string tile;
    void LoadAd(std::function<void(const Veyra::CrossPromoEntry&)> ok, std::function<void(const std::string&)>) override {
      Veyra::CrossPromoEntry e("Sponsored", tile, "http://s.example/", "sponsored", "pubnative", "", false);
      e.isRealtime = true;
      ok(e);
    }
  };
  auto sponsor = std::make_shared<Sponsor>();
  sponsor->tile = server->Url("/native/img/tide-pool-tycoon.png");
  CrossPromoData::realtimeProvider() = sponsor;
  TileWatch* ws = nullptr;
  UITileAd* sponsored = MakeTile("S", &ws);
  sponsored->gameObject()->SetActive(true);
  ASSERT_TRUE(engine->RunUntil([&] { return ws->loaded == 1; }, 60 * 60));
  EXPECT_TRUE(CrossPromoTile::spriteCache().empty()) << "a real-time picture is never cached";
  CrossPromoData::realtimeProvider() = nullptr;
  TileWatch* wc = nullptr;
  UITileAd* own = MakeTile("C", &wc);
  own->gameObject()->SetActive(true);
  ASSERT_TRUE(engine->RunUntil([&] { return wc->loaded == 1; }, 60 * 60));
  vr->on = true;
  engine->Run(2);
  EXPECT_FALSE(sponsored->imgTile->enabled()) << "hidden as soon as VR is on";
  EXPECT_TRUE(own->imgTile->enabled());
}

}  // namespace
}  // namespace veyra_test
