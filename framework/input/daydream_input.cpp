#include "framework/input/daydream_input.h"

#include "platform/engine/core/engine.h"

namespace Veyra {

namespace {

// What DaydreamInput keeps for one run, held by the engine.
struct DaydreamInputState final : engine::EngineService {
  bool settingAppButtonIsBack = false;
  bool settingTouchPadToAxis = false;
};

DaydreamInputState& DaydreamInputStateOf() { return engine::Engine::Current().Service<DaydreamInputState>(); }

}  // namespace

bool& DaydreamInput::settingAppButtonIsBack() { return DaydreamInputStateOf().settingAppButtonIsBack; }
bool& DaydreamInput::settingTouchPadToAxis() { return DaydreamInputStateOf().settingTouchPadToAxis; }



}  // namespace Veyra
