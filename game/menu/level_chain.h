// LevelChain: the order in which the menu's Locked levels open. The menu lists its level
// buttons in unlock order; when one opens, the next locked one starts its day, and the
// rewarded unlock opens the first locked one at once. The main menu calls these with its
// list; they keep no state of their own.
// Depends on: LockableLevel, framework notifications.
#pragma once
#include <string>
#include <vector>

class LockableLevel;

namespace LevelChain {

/// True if any listed level's stored state is locked (> 0).
[[nodiscard]] bool HasLockedLevels(const std::vector<LockableLevel*>& levels);

/// The menu's answer to LockableLevel::OnLevelUnlockedEvent(): from the opened level on, the
/// first locked level starts counting down with one reminder. False when `levelId` is not
/// listed, is the last one, or no locked level follows it.
bool OnLevelUnlocked(const std::vector<LockableLevel*>& levels, const std::string& levelId);

/// The rewarded unlock: cancels every pending notification, then opens the first locked
/// level in menu order (its opening runs the chain, which schedules the next reminder).
/// Cancels even when no level is locked. Null entries are skipped.
void UnlockNext(const std::vector<LockableLevel*>& levels);

}  // namespace LevelChain
