/*
 * Stands between the game and a replaceable play service provider. Calls go down to the provider
 * and its results come back through the on... handlers, which raise the public events. An action
 * that needs a signed-in player can be parked while sign-in runs, and is replayed on success.
 * SystemInit must run before results can arrive, since it is what subscribes the handlers.
 */
#include "framework/core/play.h"

#include "framework/core/empty_play_service_provider.h"
#include "framework/core/settings.h"
#include "framework/core/social_play_service_provider.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/game_object.h"

namespace Veyra {

Play::Play() = default;

// The handlers capture `this`, so they must be gone before the object is.
Play::~Play() { Unsubscribe(); }

void Play::SetProvider(std::unique_ptr<IPlayService> provider) {
  // The stored ids belong to the old provider and have to be removed from it before it is
  // replaced. The new one gets its handlers in SystemInit.
  Unsubscribe();
  _provider = std::move(provider);
}

void Play::SystemInit(engine::GameObject* sett) {
  // A provider set beforehand is kept, whatever the profile says.
  if (!_provider) {
    Veyra::Settings* settings = sett ? sett->GetComponent<Veyra::Settings>() : nullptr;
    const BuildProfile* profile = settings ? settings->BuildProfile() : nullptr;
    // This build's play service is the desktop stand-in; a profile switches it on.
    if (profile && profile->enablePlayServices) {
      _provider = std::make_unique<ISocialPlayServiceProvider>();
      isServiceAvailable = true;
    } else {
      _provider = std::make_unique<EmptyPlayServiceProvider>();
    }
  }
  // Makes a repeated SystemInit harmless: the old handlers go first, so each result is still
  // reported once.
  Unsubscribe();
  signInId_ = _provider->AddOnSignIn([this](bool ok) { onSignIn(ok); });
  postScoreId_ = _provider->AddOnPostScore([this](bool ok) { onPostScore(ok); });
  unlockId_ = _provider->AddOnUnlockAchievement([this](bool ok) { onUnlockAchievement(ok); });
  // Comes after the subscriptions, so a result raised during Initialize is not lost.
  _provider->Initialize(this);
}

void Play::SignIn() {
  // A plain sign-in drops any parked action, so an earlier request does not open a screen
  // unexpectedly.
  afterSignIn = AfterSignIn::NONE;
  if (!_provider) return;
  if (IsSignedIn()) {
    // The provider is not asked again, but listeners still get their answer.
    OnSignIn.Invoke(true);
    return;
  }
  _provider->SignIn();
}

bool Play::IsSignedIn() const { return _provider && _provider->IsSignedIn(); }

void Play::ShowLeaderboardUI(const std::string& leaderboard, bool signIn) {
  if (!_provider) return;
  if (IsSignedIn()) {
    _provider->ShowLeaderboadUI(getVariable(leaderboard));
  } else if (signIn) {
    // Parked before SignIn is called, because a provider may answer within that call, as the empty
    // one does. The name is stored unresolved; the replay passes it through getVariable.
    afterSignIn = AfterSignIn::LEADERBOARD;
    afterSigninParam = leaderboard;
    _provider->SignIn();
  }
}

void Play::ShowLeaderboardsUI(bool signIn) {
  if (!_provider) return;
  if (IsSignedIn()) {
    _provider->ShowLeaderboadsUI();
  } else if (signIn) {
    afterSignIn = AfterSignIn::LEADERBOARDS;
    _provider->SignIn();
  }
}

void Play::PostScore(const std::string& leaderboard, int64_t score, bool signIn) {
  if (!_provider) return;
  if (IsSignedIn()) {
    _provider->PostScore(getVariable(leaderboard), score);
  } else if (signIn) {
    afterSignIn = AfterSignIn::POSTSCORE;
    afterSigninParam = leaderboard;
    afterSigninScore = score;
    _provider->SignIn();
  }
}

std::string Play::getVariable(const std::string& varName) const {
  Veyra::Settings* settings = VyApi::Settings();
  // The name doubles as the default, so a leaderboard without a settings entry is passed on as
  // given.
  return settings ? settings->GetVariable(varName, varName) : varName;
}

void Play::onSignIn(bool succeeded) {
  // Listeners hear of the sign-in before the parked action runs.
  OnSignIn.Invoke(succeeded);
  if (succeeded) {
    // A copy, because the replayed call may write to afterSigninParam.
    const std::string param = afterSigninParam;
    switch (afterSignIn) {
      case AfterSignIn::POSTSCORE: PostScore(param, afterSigninScore, true); break;
      case AfterSignIn::LEADERBOARDS: ShowLeaderboardsUI(true); break;
      case AfterSignIn::LEADERBOARD: ShowLeaderboardUI(param, true); break;
      default: break;
    }
  }
  // Also reached after a failed sign-in, so the parked action is dropped instead of surfacing at a
  // later one.
  afterSignIn = AfterSignIn::NONE;
}

void Play::onPostScore(bool succeeded) { OnPostScore.Invoke(succeeded); }

void Play::onUnlockAchievement(bool succeeded) { OnUnlockAchievement.Invoke(succeeded); }

void Play::OnDestroy() { Unsubscribe(); }

void Play::Unsubscribe() {
  if (!_provider) return;
  // An id of 0 means not subscribed. Resetting the ids below lets this run again, as when the
  // destructor follows OnDestroy.
  if (signInId_) _provider->RemoveOnSignIn(signInId_);
  if (postScoreId_) _provider->RemoveOnPostScore(postScoreId_);
  if (unlockId_) _provider->RemoveOnUnlockAchievement(unlockId_);
  signInId_ = postScoreId_ = unlockId_ = 0;
}

void Play::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SystemInit", &Play::SystemInit);
}

}  // namespace Veyra
