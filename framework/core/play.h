// Play: the framework's facade for the platform's play service (sign-in, leaderboards,
// achievements) behind the provider interface IPlayService. Remembers what the caller
// wanted when a sign-in has to come first and carries it out once the sign-in succeeds;
// resolves leaderboard names through settings variables.
// Provider: the empty one (every sign-in fails) unless one was set before SystemInit or the
// build profile's enablePlayServices installs the social provider (which also makes the
// service available).
// Lives on the "[play]" child of the framework root, reached through VyApi::Play().
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class IPlayService;

/// The action waiting for a successful sign-in.
enum class AfterSignIn { NONE = 0, LEADERBOARD = 1, LEADERBOARDS = 2, POSTSCORE = 3, UNLOCKACHIEVEMENT = 4, ACHIEVMENTS = 5 };

class Play : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Play)

  Play();
  ~Play() override;

  /// Action waiting for a successful sign-in (usually NONE).
  AfterSignIn afterSignIn = AfterSignIn::NONE;
  /// Leaderboard name of the waiting action.
  std::string afterSigninParam;
  /// Score of a waiting score post.
  int64_t afterSigninScore = 0;
  /// The play service can be used (usually false; set when the social provider is installed).
  bool isServiceAvailable = false;

  /// Results passed on from the provider (true: success).
  engine::CallbackList<bool> OnSignIn;
  engine::CallbackList<bool> OnPostScore;
  engine::CallbackList<bool> OnUnlockAchievement;

  /// Installs a provider before SystemInit (the next SystemInit subscribes and initialises it).
  void SetProvider(std::unique_ptr<IPlayService> provider);
  /// The provider (null before SystemInit unless one was set).
  [[nodiscard]] IPlayService* Provider() const { return _provider.get(); }

  /// Message from the framework root: installs a provider when none is set, subscribes to its
  /// three events and initialises it.
  void SystemInit(engine::GameObject* sett);
  /// isServiceAvailable.
  [[nodiscard]] bool IsAvailable() const { return isServiceAvailable; }
  /// Clears the waiting action; raises OnSignIn(true) at once when signed in, else signs in.
  void SignIn();
  /// The provider's sign-in state (false without a provider).
  [[nodiscard]] bool IsSignedIn() const;
  /// Opens a leaderboard (name resolved); signs in first when allowed.
  void ShowLeaderboardUI(const std::string& leaderboard, bool signIn = true);
  /// Opens the list of leaderboards; signs in first when allowed.
  void ShowLeaderboardsUI(bool signIn = true);
  /// Posts a score (name resolved); signs in first when allowed.
  void PostScore(const std::string& leaderboard, int64_t score, bool signIn = true);
  /// The settings variable called `varName`, or `varName` itself when missing or empty.
  [[nodiscard]] std::string getVariable(const std::string& varName) const;

  /// Provider results.
  void onSignIn(bool succeeded);
  void onPostScore(bool succeeded);
  void onUnlockAchievement(bool succeeded);

  void OnDestroy() override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  void Unsubscribe();

  std::unique_ptr<IPlayService> _provider;
  int signInId_ = 0, postScoreId_ = 0, unlockId_ = 0;
};

}  // namespace Veyra
