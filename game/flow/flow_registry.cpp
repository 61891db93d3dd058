#include "game/flow/flow_registry.h"

#include "game/flow/application_model.h"

void RegisterFlowComponents() {}

void ResetFlowProcessState() { ApplicationModel::ResetProcessState(); }
