#include "game/runner/run_summary.h"

#include "platform/engine/core/engine.h"

// Who listens for the end of runs, held by the engine.
struct RunEndedListeners final : engine::EngineService {
  engine::CallbackList<const RunSummary&> list;
};

engine::CallbackList<const RunSummary&>& RunEvents::OnRunEnded() { return engine::Engine::Current().Service<RunEndedListeners>().list; }
