// The stereo renderer's packaged data: textures by resource path ("Textures/arcs" is
// assets/Textures/arcs.png) and the device menu's GUI skin (a JSON file of styles).
#pragma once
#include <memory>
#include <string>

#include "platform/engine/ui/gui_skin.h"

namespace engine {
class Texture2D;
}

namespace Veyra {

/// The PNG of a resource path below the assets folder; null (logged) when missing or unreadable.
[[nodiscard]] std::shared_ptr<engine::Texture2D> LoadTextureResource(const std::string& path);

/// The skin of a resource path ("LensSkin" is assets/LensSkin.json): the built-in skin with
/// the styles the file gives ("box", "button", "label"; each with fontSize, alignment,
/// padding [l, r, t, b], overflow [l, r, t, b], contentOffset [x, y], wordWrap and normal,
/// hover and active states of background and textColor). False (logged, `out` the built-in
/// skin) when the file is missing or malformed.
bool LoadGUISkin(const std::string& path, engine::GUISkin& out);

}  // namespace Veyra
