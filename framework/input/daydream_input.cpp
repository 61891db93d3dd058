/*
 * Holds the two process-wide Daydream settings, false at start, and their reset to false.
 */
#include "framework/input/daydream_input.h"

namespace Veyra {

bool DaydreamInput::settingAppButtonIsBack = false;
bool DaydreamInput::settingTouchPadToAxis = false;

void DaydreamInput::ResetProcessState() {
  settingAppButtonIsBack = false;
  settingTouchPadToAxis = false;
}

}  // namespace Veyra
