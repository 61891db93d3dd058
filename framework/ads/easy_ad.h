// EasyAd: lets a scene run one ad action when an object starts, and offers parameterless ad
// actions for buttons and scene events. Every action does nothing until the framework has
// finished starting; the start action is then skipped, not deferred.
#pragma once
#include <cstdint>

#include "platform/engine/core/component.h"

namespace Veyra {

class EasyAd : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(EasyAd)

  /// What to do when the object starts.
  enum class AdAction : int32_t {
    None = 0,
    CacheAd = 1,
    CacheRewardedVideo = 2,
    ShowAd = 3,
    ShowRewardedVideoAd = 4,
    ShowMoreGames = 5,
  };

  /// Action run at start (usually None).
  AdAction actionAtStart = AdAction::None;

  void Start() override;
  /// Caches an interstitial.
  void CacheAd();
  /// Caches a rewarded video.
  void CacheRewardedVideo();
  /// Shows an interstitial, subject to the cooldown.
  void ShowAd();
  /// Shows a rewarded video.
  void ShowRewardedVideo();
  /// Opens the link to more games.
  void ShowGetMoreGames();
  /// Caches a VR ad.
  void CacheVRAd();
  /// Shows a VR ad when VR is on, else a monoscopic VR ad when a network supports one.
  void ShowVRAd();

  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;
};

}  // namespace Veyra
