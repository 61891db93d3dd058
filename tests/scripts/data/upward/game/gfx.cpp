#include "platform/gfx/render/obj_loader.h"  // the game reaching past the engine into the backend
