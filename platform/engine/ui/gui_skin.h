// GUIStyle and GUISkin: how immediate-mode GUI controls look — font size, alignment,
// padding and the text and background colours of each state — one style per control kind.
#pragma once
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/text.h"

namespace engine {

/// Space inside a rect's edges, in pixels.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  /// `r` shrunk by the offsets (top-left origin, y down).
  [[nodiscard]] Rect Remove(Rect r) const {
    return {r.x + static_cast<float>(left), r.y + static_cast<float>(top),
            r.width - static_cast<float>(left + right), r.height - static_cast<float>(top + bottom)};
  }
};

/// Colours of one state of a control.
struct GUIStyleState {
  /// Fill behind the control (clear for none).
  Color background = Color::clear();
  Color textColor = Color::white();
};

struct GUIStyle {
  /// Name of the style (usually the control kind: "box", "button", "label").
  std::string name;
  /// Text size in pixels (usually 14).
  int fontSize = 14;
  /// Text placement in the content rect (usually UpperLeft).
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Space between the rect's edge and its text (usually 0).
  RectOffset padding;
  /// How far the background reaches beyond the rect (usually 0; negative shrinks it).
  /// Clicks still go by the rect itself.
  RectOffset overflow;
  /// Shift of the text from its place in pixels (usually 0, 0).
  Vector2 contentOffset;
  /// Break text at the content width (usually false).
  bool wordWrap = false;
  /// States: nothing happening, pointer over it, pressed.
  GUIStyleState normal, hover, active;
};

struct GUISkin {
  GUIStyle box, button, label;
  /// The built-in dark skin (grey boxes and buttons, white text).
  [[nodiscard]] static GUISkin Default();
};

}  // namespace engine
