#include "stereo/lens_platform.h"

#include "platform/engine/media/screen.h"

namespace Veyra {

void LensAndroid::Init() { engine::Screen::set_sleepTimeout(engine::Screen::NEVER_SLEEP); }

int LensAndroid::WidthPixels() { return engine::Screen::width(); }

int LensAndroid::HeightPixels() { return engine::Screen::height(); }

}  // namespace Veyra
