// Small ad surfaces of the 2D interface: the tile placement UITileAd with its provider base
// TileAdProvider (the cross-promotion tile is one), the corner layout ad CornerAd, whose life
// follows the layout-ad state of vyAds, and the badge UIBadgeAd, which hides itself.
// Layout (corner) ads and badges have no network here: nothing makes a corner ad ready, so a
// corner ad that starts loading waits for as long as it lives, and no badge gets a picture.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/message.h"
#include "platform/engine/core/routine.h"

namespace engine {
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace Veyra {

class UITileAd;

/// What fills a tile placement; the base does nothing.
class TileAdProvider : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TileAdProvider)
  /// How much the provider would earn (-1: no indication).
  virtual float OnGetCpmIndication(UITileAd* tileAd);
  /// The placement became active (it has hidden itself).
  virtual void OnInit(UITileAd* tileAd);
  /// Every frame while the placement lives.
  virtual void OnUpdate();
  /// The placement was disabled or destroyed.
  virtual void OnClose();
  /// The placement was clicked.
  virtual void OnClick();
};

/// A UI tile: its picture (imgTile, with a button on the same object when clickable), its
/// title (txtTitle), child 0 the title label, child 1 the ad label; the provider on the same
/// object fills it.
class UITileAd : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(UITileAd)

  engine::RawImage* imgTile = nullptr;  ///< the tile's picture
  engine::Text* txtTitle = nullptr;     ///< filled by the provider
  engine::SceneEvent OnLoaded;
  engine::SceneEvent OnFailed;

  /// The tile's default picture, remembered when first enabled.
  struct StockImage {
    bool set = false;
    std::string texture;
    std::shared_ptr<engine::Texture> runtime;
    engine::Rect uvRect{0, 0, 1, 1};
  } stockImage;
  TileAdProvider* _provider = nullptr;

  /// Bound to the tile's button: the provider's OnClick.
  void OnClick();
  /// Child 1 (the ad label) active or not, when the tile has two children.
  void EnableAdLabel(bool enable);
  /// Child 0 (the title label) active or not, when the tile has a child.
  void EnableTitleLabel(bool enable);
  /// The picture on or off (its button interactable or not), and every direct child.
  void SetVisibility(bool show);
  void TriggerLoaded();
  void TriggerFailed();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::Routine Begin();
  bool clickBound_ = false;
};

}  // namespace Veyra

namespace VY::Ads::Behaviours {

/// A corner layout ad: loads and shows through vyAds' layout-ad state, told to the scene by events.
class CornerAd : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(CornerAd)
  bool loadOnStart = true;
  bool showOnStart = true;
  bool closeOnDestroy = true;
  engine::SceneEvent OnLoad;
  engine::SceneEvent OnLoadComplete;
  engine::SceneEvent OnShow;
  engine::SceneEvent OnFail;

  void ShowAd();
  void CloseAd();

  void Start() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  void Preload(bool showWhenLoaded);
  engine::Routine WaitForLoad(bool showWhenLoaded);
  engine::Routine WaitForShow();
};

}  // namespace VY::Ads::Behaviours

namespace VY::Ads::Behaviours::implementation {

/// A small badge image that hides itself on start; SetSprite puts a picture in it.
class UIBadgeAd : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(UIBadgeAd)
  bool autoDisableNoFill = true;
  engine::RawImage* imgBadge = nullptr;
  bool _loaded = false;
  std::shared_ptr<engine::Texture> _defaultTexture;

  /// Shows `texture` on the badge in white (nothing in this system calls it).
  void SetSprite(std::shared_ptr<engine::Texture> texture);

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace VY::Ads::Behaviours::implementation
