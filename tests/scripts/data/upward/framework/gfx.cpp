#include "platform/gfx/window/window.h"  // the framework reaching past the engine into the backend
