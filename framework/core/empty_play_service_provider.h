// EmptyPlayServiceProvider: the provider installed when no play service is available.
// Every sign-in, score post and achievement fails at once; the screens never open.
#pragma once
#include "framework/core/play_service_events.h"

namespace Veyra {

class EmptyPlayServiceProvider final : public PlayServiceEvents {
 public:
  void Initialize(Play* playObject) override { play_ = playObject; }
  /// Raises OnSignIn(false) at once.
  void SignIn() override;
  [[nodiscard]] bool IsSignedIn() const override { return false; }
  void ShowLeaderboadUI(const std::string& /*leaderboard*/) override {}
  void ShowLeaderboadsUI() override {}
  /// Raises OnPostScore(false) at once.
  void PostScore(const std::string& leaderboard, int64_t score) override;
  /// Raises OnUnlockAchievement(false) at once.
  void UnlockAchievement(const std::string& achievement) override;
  void ShowAchievementsUI() override {}

  /// The facade given to Initialize (null before).
  [[nodiscard]] Play* PlayObject() const { return play_; }

 private:
  Play* play_ = nullptr;
};

}  // namespace Veyra
