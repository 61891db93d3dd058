#include "platform/gfx/window/window.h"  // the engine reaching up into the backend
