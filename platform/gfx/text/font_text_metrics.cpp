#include "platform/gfx/text/font_text_metrics.h"

#include "platform/engine/core/log.h"

namespace engine {
namespace {
std::unique_ptr<FontTextMetrics>& InstalledSlot() {
  static std::unique_ptr<FontTextMetrics> slot;
  return slot;
}
}  // namespace

FontTextMetrics::FontTextMetrics(std::shared_ptr<Font> font) : font_(std::move(font)) {}

float FontTextMetrics::Advance(char32_t codePoint, int fontSize) const {
  return font_->Advance(codePoint, static_cast<float>(fontSize));
}

float FontTextMetrics::LineHeight(int fontSize) const { return font_->LineHeight(static_cast<float>(fontSize)); }

float FontTextMetrics::Width(std::string_view utf8, int fontSize) const {
  return font_->Width(utf8, static_cast<float>(fontSize));
}

bool FontTextMetrics::InstallDefault() {
  std::shared_ptr<Font> font = Font::Default();
  if (!font) {
    Log::Warning("text", "no default font: text is measured by the built-in approximation and not drawn");
    Uninstall();
    return false;
  }
  auto metrics = std::make_unique<FontTextMetrics>(std::move(font));
  TextMetrics::Install(metrics.get());
  InstalledSlot() = std::move(metrics);
  return true;
}

void FontTextMetrics::Uninstall() {
  TextMetrics::Install(nullptr);
  InstalledSlot().reset();
}

const FontTextMetrics* FontTextMetrics::Installed() { return InstalledSlot().get(); }

}  // namespace engine
