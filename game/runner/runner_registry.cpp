#include "game/runner/runner_registry.h"

#include "game/runner/run_summary.h"

void RegisterRunnerComponents() {}

void ResetRunnerProcessState() { RunEvents::ResetProcessState(); }
