// GUI: the immediate-mode GUI for debug overlays, called from OnGUI. Each call draws a
// control now (it is recorded in DrawList(), which the renderer draws after OnGUI and
// tests inspect) and Button() answers whether it was clicked: true on the one frame the
// press that began on it is released over it. Coordinates are screen pixels with the
// origin at the top-left and y down. The pointer is the mouse's left button, or the first
// finger while one is down, read from the engine's Input. GUISystem clears the list and
// reads the pointer at the start of each frame's OnGUI pass. Each engine has its own GUI
// state (draw list, tints, skin); with no engine controls draw nothing and click never.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/math.h"
#include "platform/engine/ui/gui_skin.h"

namespace engine {

enum class GUIControlKind { Box = 0, Button, Label };
enum class GUIControlState { Normal = 0, Hover, Active };

/// One control to draw.
struct GUIDrawCommand {
  GUIControlKind kind = GUIControlKind::Box;
  /// Where the background is drawn (the control's rect, top-left origin, grown by its
  /// style's overflow) and where the text goes (inside the padding, moved by contentOffset).
  Rect rect, contentRect;
  std::string text;
  GUIStyle style;
  GUIControlState state = GUIControlState::Normal;
  /// GUI::color() × GUI::backgroundColor() × the state's background (what the fill is drawn with).
  Color background;
  /// GUI::color() × GUI::contentColor() × the state's text colour (what the text is drawn with).
  Color textColor;
  /// False when drawn while GUI::enabled() was false.
  bool enabled = true;
};

struct GUIState;

class GUI {
 public:
  /// Tint of everything drawn (usually white).
  [[nodiscard]] static Color color();
  static void set_color(Color value);
  /// Tint of backgrounds (usually white).
  [[nodiscard]] static Color backgroundColor();
  static void set_backgroundColor(Color value);
  /// Tint of text (usually white).
  [[nodiscard]] static Color contentColor();
  static void set_contentColor(Color value);
  /// While false, controls are drawn greyed and do not react (usually true).
  [[nodiscard]] static bool enabled();
  static void set_enabled(bool value);
  /// The skin in use; null means the default skin (not owned).
  [[nodiscard]] static GUISkin* skin();
  static void set_skin(GUISkin* value);

  /// A box with text.
  static void Box(Rect rect, const std::string& text);
  static void Box(Rect rect, const std::string& text, const GUIStyle& style);
  /// A button; true on the frame it is clicked.
  [[nodiscard]] static bool Button(Rect rect, const std::string& text);
  [[nodiscard]] static bool Button(Rect rect, const std::string& text, const GUIStyle& style);
  /// Text without a background.
  static void Label(Rect rect, const std::string& text);
  static void Label(Rect rect, const std::string& text, const GUIStyle& style);

  /// The controls drawn since the frame's OnGUI pass began, in call order.
  [[nodiscard]] static const std::vector<GUIDrawCommand>& DrawList();
  /// Id of the control holding the pointer press, 0 when none.
  [[nodiscard]] static int hotControl();
  /// The skin in use (GUI::skin() or the default).
  [[nodiscard]] static const GUISkin& CurrentSkin();

  /// Starts a frame's pass: clears the draw list, reads the pointer (GUISystem calls this).
  static void BeginFrame();
  /// Ends the pass: a release frees the pointer whichever control held it.
  static void EndFrame();
  /// Forgets the current engine's GUI state: draw list, pointer hold, tints and skin (tests).
  static void Reset();

 private:
  static void Record(GUIState& s, GUIControlKind kind, Rect rect, const std::string& text, const GUIStyle& style,
                     GUIControlState state);
};

/// Runs GUI::BeginFrame/EndFrame around each frame's OnGUI calls.
class GUISystem final : public EngineSystem {
 public:
  void OnGUIBegin() override { GUI::BeginFrame(); }
  void OnGUIEnd() override { GUI::EndFrame(); }
};

}  // namespace engine
