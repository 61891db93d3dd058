// ISocialPlayServiceProvider: the provider over the platform's social play service
// (sdk::play::SocialPlatform): authenticates the local user, reports scores, opens the
// leaderboard screen. Installed by Play when the build profile enables play services.
#pragma once
#include <memory>

#include "framework/core/play_service_events.h"

namespace Veyra {

class ISocialPlayServiceProvider final : public PlayServiceEvents {
 public:
  ISocialPlayServiceProvider();
  ~ISocialPlayServiceProvider() override;

  /// Read by no operation (kept for builds for the other store).
  bool isGameCenter = false;

  void Initialize(Play* playObject) override { play_ = playObject; }
  /// Authenticates; logs "Social Authentication succeeded" or "... failed", raises OnSignIn.
  void SignIn() override;
  [[nodiscard]] bool IsSignedIn() const override;
  /// Logs "show leaderboard: <name>", then opens the leaderboard screen (name not passed on).
  void ShowLeaderboadUI(const std::string& leaderboard) override;
  void ShowLeaderboadsUI() override;
  /// Reports the score; logs "Social post score succeeded" or "... failed", raises OnPostScore.
  void PostScore(const std::string& leaderboard, int64_t score) override;
  /// Raises OnUnlockAchievement(false).
  void UnlockAchievement(const std::string& achievement) override;
  void ShowAchievementsUI() override {}

 private:
  Play* play_ = nullptr;
  std::shared_ptr<bool> alive_;  // answers arriving after the provider is gone are dropped
};

}  // namespace Veyra
