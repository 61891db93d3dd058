// ColliderType: which hit volume of the jet reported a contact.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class ColliderType : int32_t {
  FrontCollider = 0,  ///< the nose: a hit ends the run
  LeftCollider = 1,   ///< the left flank: a hit bumps the player to the right
  RightCollider = 2,  ///< the right flank: a hit bumps the player to the left
};

/// The enumeration's names by value, for scene files.
[[nodiscard]] const std::vector<std::string>& ColliderTypeNames();
