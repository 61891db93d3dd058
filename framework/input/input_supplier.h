// InputSupplier: an override source of named input (a platform hand controller) that
// ControlInput asks before every other source. The base reports nothing, is active and
// is not exclusive, so it leaves every query to the other sources.
#pragma once
#include <string>

#include "platform/engine/core/math.h"

namespace Veyra {

class InputSupplier {
 public:
  virtual ~InputSupplier() = default;
  [[nodiscard]] virtual float GetAxis(const std::string& /*name*/) { return 0; }
  [[nodiscard]] virtual bool GetButton(const std::string& /*name*/) { return false; }
  [[nodiscard]] virtual bool GetButtonUp(const std::string& /*name*/) { return false; }
  [[nodiscard]] virtual bool GetButtonDown(const std::string& /*name*/) { return false; }
  /// Whether it is asked at all (usually true).
  [[nodiscard]] virtual bool IsActive() { return true; }
  /// Whether its silence is the answer, without asking the other sources (usually false).
  [[nodiscard]] virtual bool IsExclusive() { return false; }
};

/// The Daydream hand controller's supplier: no controller is mapped on this platform, so
/// every name reads 0 or false.
class DaydreamInputSupplier : public InputSupplier {
 public:
  [[nodiscard]] float GetAxis(const std::string& name) override;
  [[nodiscard]] bool GetButton(const std::string& name) override;
  [[nodiscard]] bool GetButtonUp(const std::string& name) override;
  [[nodiscard]] bool GetButtonDown(const std::string& name) override;

  /// Last touch-pad position (usually zero; kept for a mapped controller).
  static engine::Vector2& lastTouchPos();
};

}  // namespace Veyra
