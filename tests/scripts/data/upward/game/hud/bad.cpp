#include "game/runner/player_controller.h"  // the HUD calling the player controller by its class
