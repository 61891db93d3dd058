// LevelChoice: a menu button that opens a level, as a player sees it: which level it opens. The
// menu's LockableLevel is one; a player stand-in (the autopilot) finds the button of the level
// it was asked to play through it, without knowing the menu's classes.
#pragma once
#include <string>

#include "platform/engine/core/component.h"

class LevelChoice : public engine::Behaviour {
 public:
  /// Scene name of the level the button opens.
  [[nodiscard]] virtual const std::string& OpensLevel() const = 0;
};
