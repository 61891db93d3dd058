// IPlayService: the contract of a play-service provider behind Play (sign-in, leaderboards,
// achievements). Results come back through three events with a bool argument (success).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Veyra {

class Play;

class IPlayService {
 public:
  /// A subscriber to a result event: true on success.
  using ResultHandler = std::function<void(bool)>;

  virtual ~IPlayService() = default;

  /// Subscribes to sign-in results; returns an id for RemoveOnSignIn.
  virtual int AddOnSignIn(ResultHandler handler) = 0;
  virtual void RemoveOnSignIn(int id) = 0;
  /// Subscribes to score-post results; returns an id for RemoveOnPostScore.
  virtual int AddOnPostScore(ResultHandler handler) = 0;
  virtual void RemoveOnPostScore(int id) = 0;
  /// Subscribes to achievement results; returns an id for RemoveOnUnlockAchievement.
  virtual int AddOnUnlockAchievement(ResultHandler handler) = 0;
  virtual void RemoveOnUnlockAchievement(int id) = 0;

  /// Keeps the facade that owns the provider.
  virtual void Initialize(Play* playObject) = 0;
  /// Starts a sign-in; the result arrives through OnSignIn.
  virtual void SignIn() = 0;
  [[nodiscard]] virtual bool IsSignedIn() const = 0;
  virtual void ShowLeaderboadUI(const std::string& leaderboard) = 0;
  virtual void ShowLeaderboadsUI() = 0;
  /// Reports a score; the result arrives through OnPostScore.
  virtual void PostScore(const std::string& leaderboard, int64_t score) = 0;
  /// Unlocks an achievement; the result arrives through OnUnlockAchievement.
  virtual void UnlockAchievement(const std::string& achievement) = 0;
  virtual void ShowAchievementsUI() = 0;
};

}  // namespace Veyra
