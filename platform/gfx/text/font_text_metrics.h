// FontTextMetrics: the UI model's TextMetrics answered by a real Font, so Text::Layout()
// wraps, aligns, truncates and best-fits with the advances, kerning and line height the
// text is drawn with. InstallDefault puts one for the default font into the UI model of the
// current engine, which owns it.
#pragma once
#include <memory>

#include "platform/engine/ui/text.h"
#include "platform/gfx/text/font.h"

namespace engine {

class FontTextMetrics final : public TextMetrics {
 public:
  /// Metrics of `font` (must not be null).
  explicit FontTextMetrics(std::shared_ptr<Font> font);

  [[nodiscard]] float Advance(char32_t codePoint, int fontSize) const override;
  [[nodiscard]] float LineHeight(int fontSize) const override;
  [[nodiscard]] float Width(std::string_view utf8, int fontSize) const override;
  /// The font measured with.
  [[nodiscard]] const std::shared_ptr<Font>& font() const { return font_; }

  /// Installs metrics of Font::Default() into the UI model; false (the built-in
  /// approximation stays, a warning is logged) when there is no default font.
  static bool InstallDefault();
  /// Goes back to the UI model's built-in metrics in the current engine.
  static void Uninstall();
  /// The metrics InstallDefault installed in the current engine, or null.
  [[nodiscard]] static const FontTextMetrics* Installed();

 private:
  std::shared_ptr<Font> font_;
};

}  // namespace engine
