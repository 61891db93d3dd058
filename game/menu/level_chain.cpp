#include "game/menu/level_chain.h"

#include "framework/core/notifications.h"
#include "game/menu/lockable_level.h"

namespace LevelChain {

bool HasLockedLevels(const std::vector<LockableLevel*>& levels) {
  for (const LockableLevel* l : levels)
    if (l && !l->IsUnlocked()) return true;
  return false;
}

bool OnLevelUnlocked(const std::vector<LockableLevel*>& levels, const std::string& levelId) {
  size_t k = 0;
  while (k < levels.size() && !(levels[k] && levels[k]->levelId == levelId)) ++k;
  if (k + 1 >= levels.size()) return false;
  for (size_t j = k + 1; j < levels.size(); ++j) {
    LockableLevel* next = levels[j];
    if (!next || next->IsUnlocked()) continue;
    // A countdown that starts here schedules its own reminder in SetLocked; a second one
    // would show the player the same notice twice. One that had started before (its reminder
    // may have been cancelled by a rewarded unlock) gets its reminder here, under its own name.
    const bool wasRunning = next->IsRunning();
    next->SetLocked(true);
    if (wasRunning) (void)LockableLevel::ScheduleUnlockNotification(next->levelName);
    return true;
  }
  return false;
}

void UnlockNext(const std::vector<LockableLevel*>& levels) {
  // Cancelled first: cancelling after the opening would drop the reminder the chain just
  // scheduled for the next level, and that level, already running, would never get another.
  Veyra::Notifications::CancelAllNotifications();
  for (LockableLevel* l : levels)
    if (l && !l->IsUnlocked()) {
      l->SetUnlocked();
      return;
    }
}

}  // namespace LevelChain
