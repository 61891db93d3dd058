// The UI test scene (800x600 screen, simulated clock) with DejaVu Sans's metrics installed in
// the UI model, so layout measures as drawing does.
#pragma once
#include <memory>

#include "platform/gfx/text/font_text_metrics.h"
#include "tests/platform/ui/ui_fixture.h"

namespace uitest {

class FontUIFixture : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    ASSERT_TRUE(FontTextMetrics::InstallDefault()) << "DejaVu Sans (fonts-dejavu-core) is needed";
    font = FontTextMetrics::Installed()->font();
  }
  std::shared_ptr<Font> font;
};

}  // namespace uitest
