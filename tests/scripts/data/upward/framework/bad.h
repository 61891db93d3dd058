#include "game/player/player_controller.h"  // the framework reaching up into the game
