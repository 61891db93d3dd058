/*
 * Gives the Daydream supplier's neutral answers; as it is not exclusive, ControlInput goes on to
 * its other sources.
 */
#include "framework/input/input_supplier.h"

namespace Veyra {

engine::Vector2 DaydreamInputSupplier::lastTouchPos;

float DaydreamInputSupplier::GetAxis(const std::string&) { return 0; }
bool DaydreamInputSupplier::GetButton(const std::string&) { return false; }
bool DaydreamInputSupplier::GetButtonUp(const std::string&) { return false; }
bool DaydreamInputSupplier::GetButtonDown(const std::string&) { return false; }

}  // namespace Veyra
