/*
 * Holds one subscriber list for the whole process, built on first use.
 */
#include "game/runner/run_summary.h"

engine::CallbackList<const RunSummary&>& RunEvents::OnRunEnded() {
  static engine::CallbackList<const RunSummary&> list;
  return list;
}
