/*
 * Measures text for the UI by passing each query to a Font, and manages which metrics the UI uses.
 * TextMetrics gets a bare pointer, while the current engine's InstalledFontMetrics owns the object
 * behind it. InstallDefault and Uninstall therefore redirect that pointer before they free the old
 * metrics.
 */
#include "platform/gfx/text/font_text_metrics.h"

#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {
namespace {
// Each engine owns the font metrics installed in it.
struct InstalledFontMetrics final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  std::unique_ptr<FontTextMetrics> metrics;
};

InstalledFontMetrics* Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSystem<InstalledFontMetrics>() : nullptr;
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
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    Log::Warning("text", "font metrics installed without an engine are ignored");
    return false;
  }
  std::shared_ptr<Font> font = Font::Default();
  if (!font) {
    Log::Warning("text", "no default font: text is measured by the built-in approximation and not drawn");
    // Drops metrics left from an earlier successful install, so that measuring matches the warning
    // above.
    Uninstall();
    return false;
  }
  auto metrics = std::make_unique<FontTextMetrics>(std::move(font));
  TextMetrics::Install(metrics.get());
  // This assignment frees any metrics installed before, so it has to follow the Install call that
  // stops the UI from using them.
  e->System<InstalledFontMetrics>().metrics = std::move(metrics);
  return true;
}

void FontTextMetrics::Uninstall() {
  InstalledFontMetrics* installed = Find();
  if (!installed || !installed->metrics) return;
  // Metrics that other code installed in the meantime stay in place; only a pointer to the object
  // about to be freed is cleared.
  if (&TextMetrics::Current() == installed->metrics.get()) TextMetrics::Install(nullptr);
  installed->metrics.reset();
}

const FontTextMetrics* FontTextMetrics::Installed() {
  const InstalledFontMetrics* installed = Find();
  return installed ? installed->metrics.get() : nullptr;
}

}  // namespace engine
