// PlayServiceEvents: the three result events every play-service provider keeps, so each
// provider only writes its operations.
#pragma once
#include <cstddef>
#include <utility>

#include "framework/core/play_service.h"
#include "platform/engine/scene/callback_list.h"

namespace Veyra {

class PlayServiceEvents : public IPlayService {
 public:
  int AddOnSignIn(ResultHandler handler) override { return onSignIn_.Add(std::move(handler)); }
  void RemoveOnSignIn(int id) override { onSignIn_.Remove(id); }
  int AddOnPostScore(ResultHandler handler) override { return onPostScore_.Add(std::move(handler)); }
  void RemoveOnPostScore(int id) override { onPostScore_.Remove(id); }
  int AddOnUnlockAchievement(ResultHandler handler) override { return onUnlock_.Add(std::move(handler)); }
  void RemoveOnUnlockAchievement(int id) override { onUnlock_.Remove(id); }

  /// Subscribers of each event (tests and providers).
  [[nodiscard]] size_t SubscriberCount() const { return onSignIn_.size() + onPostScore_.size() + onUnlock_.size(); }

 protected:
  engine::CallbackList<bool> onSignIn_;
  engine::CallbackList<bool> onPostScore_;
  engine::CallbackList<bool> onUnlock_;
};

}  // namespace Veyra
