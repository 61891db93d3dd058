// UIInputSource: the input an input module reads (pointer, touches, named axes and
// buttons). The default reads the engine's Input; a module can be given another source
// (a gaze pointer, an input-mapping package, a test script) without changing the module.
#pragma once
#include <string_view>

#include "platform/engine/core/math.h"
#include "platform/engine/input/touch.h"

namespace engine {

class UIInputSource {
 public:
  virtual ~UIInputSource() = default;
  /// Whether a mouse is there (usually true on the desktop).
  [[nodiscard]] virtual bool mousePresent() const { return true; }
  [[nodiscard]] virtual Vector2 mousePosition() const;
  [[nodiscard]] virtual Vector2 mouseScrollDelta() const;
  [[nodiscard]] virtual bool GetMouseButton(int button) const;
  [[nodiscard]] virtual bool GetMouseButtonDown(int button) const;
  [[nodiscard]] virtual bool GetMouseButtonUp(int button) const;
  /// Whether the device takes touches (usually true: the window turns drags into touches).
  [[nodiscard]] virtual bool touchSupported() const { return true; }
  [[nodiscard]] virtual int touchCount() const;
  [[nodiscard]] virtual Touch GetTouch(int index) const;
  [[nodiscard]] virtual float GetAxisRaw(std::string_view axisName) const;
  [[nodiscard]] virtual bool GetButtonDown(std::string_view buttonName) const;

  /// The shared source that reads the engine's Input.
  [[nodiscard]] static UIInputSource& Default();
};

}  // namespace engine
