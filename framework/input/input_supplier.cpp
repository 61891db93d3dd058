#include "framework/input/input_supplier.h"

#include "platform/engine/core/engine.h"

namespace Veyra {

namespace {

// What DaydreamInputSupplier keeps for one run, held by the engine.
struct DaydreamInputSupplierState final : engine::EngineService {
  engine::Vector2 lastTouchPos{};
};

DaydreamInputSupplierState& DaydreamInputSupplierStateOf() { return engine::Engine::Current().Service<DaydreamInputSupplierState>(); }

}  // namespace

engine::Vector2& DaydreamInputSupplier::lastTouchPos() { return DaydreamInputSupplierStateOf().lastTouchPos; }


float DaydreamInputSupplier::GetAxis(const std::string&) { return 0; }
bool DaydreamInputSupplier::GetButton(const std::string&) { return false; }
bool DaydreamInputSupplier::GetButtonUp(const std::string&) { return false; }
bool DaydreamInputSupplier::GetButtonDown(const std::string&) { return false; }

}  // namespace Veyra
