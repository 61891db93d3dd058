// RunSummary: what one ended run of the runner amounts to, raised once per run at game
// over (after the high score is stored) for reports and tuning tools.
#pragma once
#include <string>

#include "platform/engine/scene/callback_list.h"

struct RunSummary {
  std::string levelId;  ///< scene name of the level
  std::string mode;     ///< "normal" or "vr"
  float seconds = 0;    ///< game seconds from the run's start to its end
  int score = 0;        ///< final score, truncated
  int highScore = 0;    ///< stored high score after this run
  int level = 0;        ///< difficulty level reached
  int coins = 0;
  int oxygen = 0;       ///< oxygen pick-ups
  int boosts = 0;
  int magnets = 0;
  int modulesPassed = 0;
  std::string cause;    ///< "oxygen" or "hit"
};

class RunEvents {
 public:
  /// Raised once per ended run.
  static engine::CallbackList<const RunSummary&>& OnRunEnded();
};
