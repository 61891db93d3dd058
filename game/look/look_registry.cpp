#include "game/look/look_registry.h"

void RegisterLookComponents() {}

void ResetLookProcessState() {}
