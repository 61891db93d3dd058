#include "game/hud/hud_registry.h"

void RegisterHudComponents() {}

void ResetHudProcessState() {}
