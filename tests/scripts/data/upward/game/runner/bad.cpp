#include "game/hud/in_game_ui_manager.h"  // the player controller calling the HUD by its class
