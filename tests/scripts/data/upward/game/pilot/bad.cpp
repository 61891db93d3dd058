#include "game/runner/player_controller.h"  // the autopilot reading the player controller by its class
#include "platform/engine/core/field.h"  // or the game's fields by name
