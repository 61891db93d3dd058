// Text: a UI label — its string, font, size, alignment (nine anchors), colour, line
// spacing, wrapping and overflow, and best fit. Layout() breaks it into positioned lines
// in the element's rect. Measurement goes through TextMetrics: until the renderer brings
// the real font (stb_truetype), the built-in metrics are an approximation from character
// classes, good for layout logic and tests but not for pixel placement.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

/// Where text sits in its rect.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold, Italic, BoldAndItalic };

/// Sizes of characters and lines; the renderer installs one backed by the real font.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  /// Horizontal advance of a code point at `fontSize` pixels.
  [[nodiscard]] virtual float Advance(char32_t codePoint, int fontSize) const;
  /// Distance between baselines at `fontSize` with line spacing 1 (usually 1.15 × size).
  [[nodiscard]] virtual float LineHeight(int fontSize) const;
  /// Width of a UTF-8 string on one line (the sum of advances here; a real font adds kerning).
  [[nodiscard]] virtual float Width(std::string_view utf8, int fontSize) const;

  /// The metrics in use (the built-in approximation unless one was installed).
  [[nodiscard]] static const TextMetrics& Current();
  /// Installs metrics in the current engine (not owned; null goes back to the built-in ones).
  static void Install(const TextMetrics* metrics);
};

/// One laid-out line: its text and its box in the element's local space.
struct TextLine {
  std::string text;
  Rect rect;
};

/// The result of laying a Text out in its rect.
struct TextLayout {
  /// Font size used (differs from fontSize under best fit).
  int fontSize = 0;
  std::vector<TextLine> lines;
  /// Width of the widest line and height of all lines.
  Vector2 contentSize;
  /// True when lines were dropped because they did not fit (VerticalWrapMode::Truncate).
  bool truncated = false;
};

class Text final : public Graphic {
 public:
  ENGINE_COMPONENT(Text)

  /// The string shown, UTF-8; "\n" breaks lines.
  std::string text;
  /// Font name (usually "" for the default font, DejaVu Sans).
  std::string font;
  /// Size in canvas units (usually 14).
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  /// Placement in the rect (usually UpperLeft).
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Factor on the line height (usually 1).
  float lineSpacing = 1;
  /// Wrap at the rect's width or run past it (usually Wrap).
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  /// Drop lines below the rect or run past it (usually Truncate).
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// Shrink (or grow) the font between the min and max sizes to fit the rect (usually false).
  bool resizeTextForBestFit = false;
  /// Smallest size best fit may use (usually 10).
  int resizeTextMinSize = 10;
  /// Largest size best fit may use (usually 40).
  int resizeTextMaxSize = 40;

  /// Lines placed in the element's rect, with wrapping, truncation and best fit applied.
  [[nodiscard]] TextLayout Layout() const;
  /// Width the text needs on unwrapped lines at fontSize.
  [[nodiscard]] float preferredWidth() const;
  /// Height the text needs wrapped to the current width at fontSize.
  [[nodiscard]] float preferredHeight() const;

  void VisitFields(FieldVisitor& v) override;

 private:
  [[nodiscard]] TextLayout LayoutAt(int size, Rect area) const;
};

}  // namespace engine
