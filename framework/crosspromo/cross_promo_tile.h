// CrossPromoTile: the tile provider that fills a UITileAd on its object with a promoted app
// from the catalogue: title and hint, the picture downloaded and cropped to the tile's 3:2
// shape (downloads and pictures shared between tiles), the impression once the picture is in
// place, hidden in VR when the entry does not allow VR, the click reported and its link opened.
// Pictures are RGBA8 textures shown in the tile's RawImage through a UV crop (the engine has
// no compressed texture format). They are decoded on the frame loop when they arrive.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/ads/tile_ads.h"
#include "framework/crosspromo/cross_promo_entry.h"

namespace engine {
class HttpRequest;
class Texture2D;
}  // namespace engine

namespace Veyra {

class CrossPromoTile : public TileAdProvider {
 public:
  ENGINE_COMPONENT(CrossPromoTile)

  /// The tile's shape, width over height.
  static constexpr float TILE_ASPECT = 1.5f;
  /// Real-time seconds a picture's download may take.
  static constexpr double IMAGE_TIMEOUT_SECONDS = 10.0;
  /// How often a tile waiting for another's download looks into the cache (real seconds).
  static constexpr double WAIT_STEP_SECONDS = 0.1;

  /// A picture made ready for tiles: the texture and the part of it a tile shows.
  struct Sprite {
    std::shared_ptr<engine::Texture2D> texture;
    engine::Rect uvRect{0, 0, 1, 1};
  };

  std::optional<CrossPromoEntry> cpEntry;  ///< the entry on display
  std::string url;                         ///< its link (empty when none)
  std::string customer;                    ///< its customer tag (empty when none)
  std::string spriteURL;                   ///< the picture shown or loading
  std::shared_ptr<engine::HttpRequest> _www;  ///< the download in progress
  UITileAd* _tile = nullptr;                  ///< the placement served

  /// Pictures already made, by URL, shared by all tiles of the run.
  static std::map<std::string, Sprite>& spriteCache();
  /// URLs whose download some tile has started.
  static std::map<std::string, bool>& spriteDownloading();

  float OnGetCpmIndication(UITileAd* tileAd) override;
  void OnInit(UITileAd* tileAd) override;
  void OnUpdate() override;
  void OnClose() override;
  void OnClick() override;
  /// Ends a download in progress (its mark goes) and forgets the entry.
  void Close();

 private:
  engine::Routine LoadTile();
  engine::Routine LoadImage();
  void Show(const Sprite& sprite);
  void ReportImpression();
  void FailImage(const std::string& why);
};

}  // namespace Veyra
