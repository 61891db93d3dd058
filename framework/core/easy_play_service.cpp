/*
 * Connects scene settings to the play service: a start action or a message triggers a call, and
 * the sign-in result picks the scene to load. That result comes from the OnSignIn event or, after
 * a start-up sign-in, from the timed routine; both end in OnSignInResult.
 */
#include "framework/core/easy_play_service.h"

#include "framework/core/play.h"
#include "framework/core/vy_api.h"
#include "platform/engine/scene/scene_manager.h"

namespace Veyra {

void EasyPlayService::OnEnable() {
  Play* play = VyApi::Play();
  if (!play) return;
  // The callback holds a raw this, so OnDisable has to remove it before the component goes away.
  subscription_ = play->OnSignIn.Add([this](bool ok) { OnSignInResult(ok); });
  subscribedTo_ = play;
}

void EasyPlayService::OnDisable() {
  // Uses the remembered service, since VyApi::Play() may return another by now; the weak reference
  // is null if it is gone.
  if (auto* play = static_cast<Play*>(subscribedTo_.Get())) play->OnSignIn.Remove(subscription_);
  subscribedTo_ = nullptr;
  subscription_ = 0;
}

void EasyPlayService::Start() {
  switch (actionAtStart) {
    case PlayAction::SignIn: StartCoroutine(SIGN_IN_ROUTINE, SignInRoutine()); break;
    case PlayAction::ShowLeaderboards: ShowLeaderboards(); break;
    case PlayAction::ShowLeaderboard: ShowLeaderboard(); break;
    case PlayAction::None: break;
  }
}

void EasyPlayService::SignIn() {
  if (Play* play = VyApi::Play()) play->SignIn();
}

void EasyPlayService::ShowLeaderboards() {
  if (Play* play = VyApi::Play()) play->ShowLeaderboardsUI(signIn);
}

void EasyPlayService::ShowLeaderboard() { ShowLeaderboard(leaderboardID); }

void EasyPlayService::ShowLeaderboard(const std::string& leaderboard) {
  if (Play* play = VyApi::Play()) play->ShowLeaderboardUI(leaderboard, signIn);
}

engine::Routine EasyPlayService::SignInRoutine() {
  bool result = false;
  Play* play = VyApi::Play();
  if (play && play->IsAvailable()) {
    play->SignIn();
    co_await engine::WaitForSeconds(timeOut);
    // Fetched again because the service may have disappeared during the wait.
    Play* after = VyApi::Play();
    result = after && after->IsSignedIn();
  }
  OnSignInResult(result);
}

void EasyPlayService::OnSignInResult(bool succeeded) {
  // Ends the pending wait, so an event at 3 of 10 seconds is not followed by a second result.
  StopCoroutine(SIGN_IN_ROUTINE);
  const std::string& scene = succeeded ? succeedScene : failScene;
  if (!scene.empty()) (void)engine::SceneManager::LoadScene(scene);
}

void EasyPlayService::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("actionAtStart", actionAtStart, {"None", "SignIn", "ShowLeaderboards", "ShowLeaderboard"});
  visitor.Field("signIn", signIn);
  visitor.Field("leaderboardID", leaderboardID);
  visitor.Field("succeedScene", succeedScene);
  visitor.Field("failScene", failScene);
  visitor.Field("timeOut", timeOut);
}

void EasyPlayService::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SignIn", &EasyPlayService::SignIn);
  table.On("ShowLeaderboards", &EasyPlayService::ShowLeaderboards);
  // The template arguments select the overload that takes a string.
  table.On<EasyPlayService, void, const std::string&>("ShowLeaderboard", &EasyPlayService::ShowLeaderboard);
}

}  // namespace Veyra
