/*
 * Carries out the play-service operations of two providers and reports their results through the
 * event lists inherited from PlayServiceEvents. The empty provider raises failure inside the call
 * itself, while the social one forwards to the platform's social SDK and raises the event from the
 * SDK's completion callback. Subscribers therefore have to be attached before an operation starts,
 * or an immediate result passes them by.
 */
#include "framework/core/empty_play_service_provider.h"
#include "framework/core/social_play_service_provider.h"
#include "platform/engine/core/log.h"
#include "platform/sdk/play/social_platform.h"

namespace Veyra {
namespace {
constexpr const char* TAG = "veyra";
}

void EmptyPlayServiceProvider::SignIn() { onSignIn_.Invoke(false); }

void EmptyPlayServiceProvider::PostScore(const std::string&, int64_t) { onPostScore_.Invoke(false); }

void EmptyPlayServiceProvider::UnlockAchievement(const std::string&) { onUnlock_.Invoke(false); }

ISocialPlayServiceProvider::ISocialPlayServiceProvider() : alive_(std::make_shared<bool>(true)) {}

ISocialPlayServiceProvider::~ISocialPlayServiceProvider() = default;

void ISocialPlayServiceProvider::SignIn() {
  // The SDK may call back after this provider is gone. The callback holds only a weak reference,
  // which expires with `alive_`, and tests it before any use of `this`.
  std::weak_ptr<bool> alive = alive_;
  sdk::play::SocialPlatform::Default().Authenticate([this, alive](bool success, const std::string&) {
    if (alive.expired()) return;
    engine::Log::Info(TAG, success ? "Social Authentication succeeded" : "Social Authentication failed");
    onSignIn_.Invoke(success);
  });
}

bool ISocialPlayServiceProvider::IsSignedIn() const { return sdk::play::SocialPlatform::Default().IsAuthenticated(); }

void ISocialPlayServiceProvider::ShowLeaderboadUI(const std::string& leaderboard) {
  engine::Log::Info(TAG, "show leaderboard: " + leaderboard);
  sdk::play::SocialPlatform::Default().ShowLeaderboardUI();
}

void ISocialPlayServiceProvider::ShowLeaderboadsUI() { sdk::play::SocialPlatform::Default().ShowLeaderboardUI(); }

void ISocialPlayServiceProvider::PostScore(const std::string& leaderboard, int64_t score) {
  std::weak_ptr<bool> alive = alive_;
  // The argument order flips here: the SDK takes the score before the leaderboard.
  sdk::play::SocialPlatform::Default().ReportScore(score, leaderboard, [this, alive](bool success, const std::string&) {
    if (alive.expired()) return;
    engine::Log::Info(TAG, success ? "Social post score succeeded" : "Social post score failed");
    onPostScore_.Invoke(success);
  });
}

// Answers with failure without contacting the SDK, so a subscriber still gets a result.
void ISocialPlayServiceProvider::UnlockAchievement(const std::string&) { onUnlock_.Invoke(false); }

}  // namespace Veyra
