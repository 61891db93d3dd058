#include "stereo/lens_platform.h"

#include "platform/engine/media/screen.h"
#include "platform/engine/services/screen_info.h"

namespace Veyra {

void LensAndroid::Init() { engine::ScreenInfo::set_sleepTimeout(engine::SleepTimeout::NeverSleep); }

int LensAndroid::WidthPixels() { return engine::Screen::width(); }

int LensAndroid::HeightPixels() { return engine::Screen::height(); }

}  // namespace Veyra
