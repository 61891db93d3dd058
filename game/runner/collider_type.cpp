/*
 * Lists the collider names so that each one's index equals its enum value.
 */
#include "game/runner/collider_type.h"

const std::vector<std::string>& ColliderTypeNames() {
  static const std::vector<std::string> names = {"FrontCollider", "LeftCollider", "RightCollider"};
  return names;
}
