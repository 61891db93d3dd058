// SDL key codes to the engine's KeyCode: letters, digits, F1..F12, arrows, editing keys and
// modifiers; Enter and keypad Enter are Return, Escape and the Android back key Escape.
#pragma once
#include "platform/engine/input/key_code.h"

namespace engine {

/// The engine's key for an SDL_Keycode value; None for keys the engine does not track.
[[nodiscard]] KeyCode TranslateSdlKey(int sdlKeycode);

}  // namespace engine
