// CrossPromoTile: entry, picture, impression, VR rule and click.
#include "framework/crosspromo/cross_promo_tile.h"

#include "framework/core/analytics.h"
#include "framework/core/device_type.h"
#include "framework/core/framework_http.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/crosspromo/cross_promo_data.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/text.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"

namespace Veyra {

namespace {

constexpr const char* TAG = "veyra";

// The pictures of one run, held by its engine.
struct TilePictures final : engine::EngineService {
  std::map<std::string, CrossPromoTile::Sprite> cache;
  std::map<std::string, bool> downloading;
};

TilePictures& Pictures() { return engine::Engine::Current().Service<TilePictures>(); }

bool VRModeOn() {
  VRSystem* vr = VyApi::IsInitDone() ? VyApi::VR() : nullptr;
  return vr && vr->IsVREnabled();
}

}  // namespace

std::map<std::string, CrossPromoTile::Sprite>& CrossPromoTile::spriteCache() { return Pictures().cache; }
std::map<std::string, bool>& CrossPromoTile::spriteDownloading() { return Pictures().downloading; }

float CrossPromoTile::OnGetCpmIndication(UITileAd*) {
  Settings* s = VyApi::_instance() ? VyApi::_instance()->_settings : nullptr;
  const DeviceType type = s ? s->GetDeviceType() : Settings::GetDeviceTypeHelper();
  return type == DeviceType::TV ? -1.0f : 1.0f;
}

void CrossPromoTile::OnInit(UITileAd* tileAd) {
  _tile = tileAd;
  engine::WeakRef<CrossPromoTile> self(this);
  CrossPromoData::LoadCrossPromo(
      [self](const CrossPromoEntry& entry) {
        if (!self) return;
        engine::Log::Info(TAG, "ON GOT CP");
        self->cpEntry = entry;
        if (self->_tile) self->_tile->SetVisibility(true);
        self->StartCoroutine(self->LoadTile());
      },
      [self](const std::string&) {
        if (!self) return;
        engine::Log::Info(TAG, "ON *NO* CP");
        if (self->_tile) {
          self->_tile->SetVisibility(false);
          self->_tile->TriggerFailed();
        }
      });
}

engine::Routine CrossPromoTile::LoadTile() {
  if (!cpEntry || !_tile) co_return;
  if (_tile->txtTitle) _tile->txtTitle->text = cpEntry->title;
  url = cpEntry->linkURL;
  customer = cpEntry->customer;
  engine::GameObject* go = _tile->gameObject();
  // The second child is the ad label: it shows the entry's hint.
  if (go->ChildCount() >= 2)
    if (auto* label = go->GetChild(1)->GetComponentInChildren<engine::Text>(true)) label->text = cpEntry->hint;
  if (cpEntry->title.empty() && go->ChildCount() >= 1) go->GetChild(0)->SetActive(false);
  if (cpEntry->hint.empty() && go->ChildCount() >= 2) go->GetChild(1)->SetActive(false);
  if (cpEntry->tileURL.empty()) {
    _tile->TriggerFailed();
    co_return;
  }
  co_await LoadImage();
}

engine::Routine CrossPromoTile::LoadImage() {
  spriteURL = cpEntry->tileURL;
  auto& cache = spriteCache();
  if (auto it = cache.find(spriteURL); it != cache.end()) {
    Show(it->second);
    ReportImpression();
    co_await engine::WaitForEndOfFrame{};
    co_return;
  }
  auto& downloading = spriteDownloading();
  if (!downloading.count(spriteURL) || cpEntry->isRealtime) {
    downloading[spriteURL] = true;
    _www = Internal::FrameworkHttp::Client().Get(spriteURL, {}, IMAGE_TIMEOUT_SECONDS);
    engine::Clock& clock = engine().clock();
    const double started = clock.RealtimeSinceStartup();
    while (_www && !_www->IsDone() && clock.RealtimeSinceStartup() - started < IMAGE_TIMEOUT_SECONDS)
      co_await engine::NextFrame{};
    if (!_www) co_return;  // closed meanwhile
    if (!_www->IsDone()) {
      FailImage("no answer within " + std::to_string(static_cast<int>(IMAGE_TIMEOUT_SECONDS)) + " s");
    } else if (_www->HasError()) {
      FailImage(_www->Error());
    } else {
      auto texture = std::make_shared<engine::Texture2D>(1, 1);
      const std::string& body = _www->Text();
      if (!texture->LoadImage(reinterpret_cast<const uint8_t*>(body.data()), body.size())) {
        FailImage("the answer is not a usable image");
      } else {
        Sprite sprite{texture, engine::CenterCropUV(texture->width(), texture->height(), TILE_ASPECT)};
        Show(sprite);
        if (!cpEntry->isRealtime) cache[spriteURL] = sprite;
        downloading.erase(spriteURL);
        ReportImpression();
      }
    }
    if (_www) _www->Dispose();
    _www.reset();
    co_await engine::WaitForEndOfFrame{};
    co_return;
  }
  // Another tile downloads it: take it from the cache once there; when that download failed
  // (its mark went and nothing was cached), this tile fails too instead of waiting for ever.
  for (;;) {
    co_await engine::WaitForSecondsRealtime(static_cast<float>(WAIT_STEP_SECONDS));
    if (auto it = cache.find(spriteURL); it != cache.end()) {
      downloading.erase(spriteURL);
      Show(it->second);
      ReportImpression();
      co_await engine::WaitForEndOfFrame{};
      co_return;
    }
    if (!downloading.count(spriteURL)) {
      FailImage("the download this tile waited for failed");
      co_return;
    }
  }
}

void CrossPromoTile::FailImage(const std::string& why) {
  spriteDownloading().erase(spriteURL);
  // Without its picture the placement would show an empty box under a title: it hides.
  if (_tile) {
    _tile->SetVisibility(false);
    _tile->TriggerFailed();
  }
  engine::Log::Error(TAG, "veyra failed to load cross promo image");
  engine::Log::Debug(TAG, "cross promo image " + spriteURL + ": " + why);
}

void CrossPromoTile::Show(const Sprite& sprite) {
  if (!_tile || !_tile->imgTile) return;
  _tile->imgTile->SetTexture(sprite.texture);
  _tile->imgTile->uvRect = sprite.uvRect;
}

void CrossPromoTile::ReportImpression() {
  if (!cpEntry) return;
  if (Analytics* analytics = VyApi::IsInitDone() ? VyApi::Analytics() : nullptr)
    analytics->TrackAdImpression("crosspromo", 5, !customer.empty(), customer);
  CrossPromoData::TrackImpression(*cpEntry);
  if (_tile) _tile->TriggerLoaded();
}

void CrossPromoTile::OnUpdate() {
  if (!cpEntry || cpEntry->allowVR || !_tile || !_tile->imgTile) return;
  if (_tile->imgTile->enabled() && VRModeOn()) _tile->SetVisibility(false);
}

void CrossPromoTile::OnClose() { Close(); }

void CrossPromoTile::Close() {
  if (_www) {
    spriteDownloading().erase(spriteURL);
    _www->Dispose();
    _www.reset();
  }
  cpEntry.reset();
  url.clear();
  customer.clear();
}

void CrossPromoTile::OnClick() {
  if (url.empty()) return;
  if (Analytics* analytics = VyApi::IsInitDone() ? VyApi::Analytics() : nullptr) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    analytics->TrackEvent("vy.click-tile", {{"provider", std::string("crosspromo")},
                                            {"customer", customer},
                                            {"scene", scene ? scene->name : std::string()},
                                            {"scene-number", scene ? scene->buildIndex : -1}});
  }
  if (cpEntry) CrossPromoData::TrackClick(*cpEntry);
  CrossPromoData::OpenCrossPromo(url, customer);
}

}  // namespace Veyra
