// GameInfo: facts about the app the game shows to the player.
#pragma once

namespace GameInfo {

/// The app's product name, the title of its notifications ("Veyra Runner").
inline constexpr const char* PRODUCT_NAME = "Veyra Runner";

}  // namespace GameInfo
