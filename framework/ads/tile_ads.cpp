// UITileAd, TileAdProvider, CornerAd and UIBadgeAd.
#include "framework/ads/tile_ads.h"

#include "framework/ads/vy_ads.h"
#include "framework/crosspromo/cross_promo_tile.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/texture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/text.h"

namespace Veyra {

float TileAdProvider::OnGetCpmIndication(UITileAd*) { return -1; }
void TileAdProvider::OnInit(UITileAd*) {}
void TileAdProvider::OnUpdate() {}
void TileAdProvider::OnClose() {}
void TileAdProvider::OnClick() {}

void UITileAd::VisitFields(engine::FieldVisitor& v) {
  Behaviour::VisitFields(v);
  v.Field("imgTile", imgTile);
  v.Field("txtTitle", txtTitle);
  v.Field("OnLoaded", OnLoaded);
  v.Field("OnFailed", OnFailed);
}

void UITileAd::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnClick", &UITileAd::OnClick);
  table.On("TriggerLoaded", &UITileAd::TriggerLoaded);
  table.On("TriggerFailed", &UITileAd::TriggerFailed);
}

void UITileAd::Awake() {
  // The picture's button clicks the tile, unless scene data already wired it.
  if (clickBound_ || !imgTile) return;
  if (auto* button = imgTile->gameObject()->GetComponent<engine::Button>()) {
    button->onClick.AddListener([this] { OnClick(); });
    clickBound_ = true;
  }
}

void UITileAd::OnEnable() {
  if (!_provider) _provider = GetComponent<CrossPromoTile>();
  if (!_provider) {
    engine::Object::Destroy(gameObject());
    return;
  }
  if (imgTile) {
    if (!stockImage.set) {
      stockImage = {true, imgTile->texture, imgTile->runtimeTexture(), imgTile->uvRect};
    } else {
      imgTile->texture = stockImage.texture;
      imgTile->SetTexture(stockImage.runtime);
      imgTile->uvRect = stockImage.uvRect;
    }
  }
  StartCoroutine(Begin());
}

engine::Routine UITileAd::Begin() {
  SetVisibility(false);
  if (_provider) _provider->OnInit(this);
  co_await engine::WaitForEndOfFrame{};
}

void UITileAd::Update() {
  if (_provider) _provider->OnUpdate();
}

void UITileAd::OnDisable() {
  if (_provider) _provider->OnClose();
}

void UITileAd::OnDestroy() {
  if (_provider) _provider->OnClose();
}

void UITileAd::OnClick() {
  if (_provider) _provider->OnClick();
}

void UITileAd::SetVisibility(bool show) {
  if (imgTile) {
    imgTile->set_enabled(show);
    if (auto* button = imgTile->gameObject()->GetComponent<engine::Button>()) button->set_interactable(show);
  }
  engine::GameObject* go = gameObject();
  for (size_t i = 0; i < go->ChildCount(); ++i) go->GetChild(i)->SetActive(show);
}

void UITileAd::EnableAdLabel(bool enable) {
  if (gameObject()->ChildCount() > 1) gameObject()->GetChild(1)->SetActive(enable);
}

void UITileAd::EnableTitleLabel(bool enable) {
  if (gameObject()->ChildCount() > 0) gameObject()->GetChild(0)->SetActive(enable);
}

void UITileAd::TriggerLoaded() { OnLoaded.Invoke(); }
void UITileAd::TriggerFailed() { OnFailed.Invoke(); }

}  // namespace Veyra

namespace VY::Ads::Behaviours {

using API::AdState;
using API::LayoutAdType;
using API::vyAds;

void CornerAd::VisitFields(engine::FieldVisitor& v) {
  Behaviour::VisitFields(v);
  v.Field("loadOnStart", loadOnStart);
  v.Field("showOnStart", showOnStart);
  v.Field("closeOnDestroy", closeOnDestroy);
  v.Field("OnLoad", OnLoad);
  v.Field("OnLoadComplete", OnLoadComplete);
  v.Field("OnShow", OnShow);
  v.Field("OnFail", OnFail);
}

void CornerAd::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("ShowAd", &CornerAd::ShowAd);
  table.On("CloseAd", &CornerAd::CloseAd);
}

void CornerAd::Preload(bool showWhenLoaded) {
  OnLoad.Invoke();
  vyAds::PreloadLayoutAd(LayoutAdType::CornerAd);
  StartCoroutine(WaitForLoad(showWhenLoaded));
}

void CornerAd::Start() {
  if (loadOnStart) {
    const AdState state = vyAds::GetLayoutAdState(LayoutAdType::CornerAd);
    if (state == AdState::AdReady) OnLoadComplete.Invoke();
    if (state == AdState::NoAd) {
      Preload(showOnStart);
      return;
    }
  }
  if (showOnStart) ShowAd();
}

void CornerAd::ShowAd() {
  switch (vyAds::GetLayoutAdState(LayoutAdType::CornerAd)) {
    case AdState::NoAd: Preload(true); break;
    case AdState::Loading: StartCoroutine(WaitForShow()); break;
    case AdState::AdReady:
      OnShow.Invoke();
      vyAds::ShowLayoutAd(LayoutAdType::CornerAd);
      break;
    default: OnFail.Invoke(); break;
  }
}

engine::Routine CornerAd::WaitForLoad(bool showWhenLoaded) {
  while (vyAds::GetLayoutAdState(LayoutAdType::CornerAd) == AdState::Loading) co_await engine::WaitForEndOfFrame{};
  if (vyAds::GetLayoutAdState(LayoutAdType::CornerAd) == AdState::AdReady) {
    OnLoadComplete.Invoke();
    if (showWhenLoaded) OnShow.Invoke();
  } else {
    OnFail.Invoke();
  }
}

engine::Routine CornerAd::WaitForShow() {
  while (vyAds::GetLayoutAdState(LayoutAdType::CornerAd) == AdState::Loading) co_await engine::WaitForEndOfFrame{};
  if (vyAds::GetLayoutAdState(LayoutAdType::CornerAd) == AdState::AdReady)
    OnShow.Invoke();
  else
    OnFail.Invoke();
}

void CornerAd::CloseAd() { vyAds::CloseLayoutAd(LayoutAdType::CornerAd); }

void CornerAd::OnDestroy() {
  if (closeOnDestroy) CloseAd();
}

}  // namespace VY::Ads::Behaviours

namespace VY::Ads::Behaviours::implementation {

void UIBadgeAd::VisitFields(engine::FieldVisitor& v) {
  Behaviour::VisitFields(v);
  v.Field("autoDisableNoFill", autoDisableNoFill);
  v.Field("imgBadge", imgBadge);
}

void UIBadgeAd::Start() { gameObject()->SetActive(false); }

void UIBadgeAd::SetSprite(std::shared_ptr<engine::Texture> texture) {
  if (imgBadge) {
    imgBadge->SetTexture(std::move(texture));
    imgBadge->color = engine::Color::white();
  }
  _loaded = true;
}

}  // namespace VY::Ads::Behaviours::implementation
