// The device menu's GUI skin, packaged as data (a JSON file of styles).
#pragma once
#include <string>

#include "platform/engine/ui/gui_skin.h"

namespace Veyra {

/// The skin of a resource path ("LensSkin" is assets/LensSkin.json): the built-in skin with
/// the styles the file gives ("box", "button", "label"; each with fontSize, alignment,
/// padding [l, r, t, b], overflow [l, r, t, b], contentOffset [x, y], wordWrap and normal,
/// hover and active states of background and textColor). False (logged, `out` the built-in
/// skin) when the file is missing or malformed.
bool LoadGUISkin(const std::string& path, engine::GUISkin& out);

}  // namespace Veyra
