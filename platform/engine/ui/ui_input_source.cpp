/*
 * Forwards each query to the engine's static Input and keeps no state, so an answer is whatever
 * Input reports at the moment of the call.
 */
#include "platform/engine/ui/ui_input_source.h"

#include "platform/engine/input/input.h"

namespace engine {

Vector2 UIInputSource::mousePosition() const { return Input::MousePosition(); }
Vector2 UIInputSource::mouseScrollDelta() const { return Input::MouseScrollDelta(); }
bool UIInputSource::GetMouseButton(int button) const { return Input::GetMouseButton(button); }
bool UIInputSource::GetMouseButtonDown(int button) const { return Input::GetMouseButtonDown(button); }
bool UIInputSource::GetMouseButtonUp(int button) const { return Input::GetMouseButtonUp(button); }
int UIInputSource::touchCount() const { return Input::TouchCount(); }
Touch UIInputSource::GetTouch(int index) const { return Input::GetTouch(index); }
float UIInputSource::GetAxisRaw(std::string_view axisName) const { return Input::GetAxisRaw(axisName); }
bool UIInputSource::GetButtonDown(std::string_view buttonName) const { return Input::GetButtonDown(buttonName); }

UIInputSource& UIInputSource::Default() {
  // Built on the first call and shared by all callers after that. The function keeps ownership, so
  // a caller must not delete it.
  static UIInputSource source;
  return source;
}

}  // namespace engine
