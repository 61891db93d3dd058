// EasyPlayService: a scene component that signs in, shows leaderboards and loads a scene on
// the sign-in result, through VyApi::Play().
#pragma once
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace Veyra {

class EasyPlayService : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(EasyPlayService)

  /// What happens at start.
  enum class PlayAction { None = 0, SignIn = 1, ShowLeaderboards = 2, ShowLeaderboard = 3 };

  /// Name of the sign-in routine (stopped by name when a result arrives).
  static constexpr const char* SIGN_IN_ROUTINE = "SignInRoutine";

  /// Usually None.
  PlayAction actionAtStart = PlayAction::None;
  /// Sign in first when needed for a leaderboard (usually true).
  bool signIn = true;
  /// Leaderboard for ShowLeaderboard (scene-set).
  std::string leaderboardID;
  /// Scene loaded after a successful sign-in (scene-set; empty: none).
  std::string succeedScene;
  /// Scene loaded after a failed sign-in (scene-set; empty: none).
  std::string failScene;
  /// Seconds of game time the sign-in routine waits before it checks the result (usually 10).
  float timeOut = 10;

  /// Play::SignIn().
  void SignIn();
  /// Play::ShowLeaderboardsUI(signIn).
  void ShowLeaderboards();
  /// Play::ShowLeaderboardUI(leaderboardID, signIn).
  void ShowLeaderboard();
  /// Play::ShowLeaderboardUI(leaderboard, signIn).
  void ShowLeaderboard(const std::string& leaderboard);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void VisitFields(engine::FieldVisitor& visitor) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::Routine SignInRoutine();
  void OnSignInResult(bool succeeded);

  int subscription_ = 0;
  engine::WeakRef<engine::Component> subscribedTo_;
};

}  // namespace Veyra
