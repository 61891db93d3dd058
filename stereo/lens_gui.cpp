#include "stereo/lens_gui.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/ui/gui.h"
#include "stereo/lens_controller.h"
#include "stereo/lens_resources.h"

namespace Veyra {

namespace {

// What LensGUI keeps for one run, held by the engine.
struct LensGUIState final : engine::EngineService {
  engine::WeakRef<LensController> controller{};
};

LensGUIState& LensGUIStateOf() { return engine::Engine::Current().Service<LensGUIState>(); }

}  // namespace

engine::WeakRef<LensController>& LensGUI::controller() { return LensGUIStateOf().controller; }


void LensGUI::SetOffset(int offset) {
  for (engine::GUIStyle* style : {&LensSkin.box, &LensSkin.button}) {
    style->overflow.right = offset;
    style->contentOffset = {static_cast<float>(offset), 0.0f};
  }
}

// Back to the hidden place of the first frame, for the current screen width.
void LensGUI::Hide() {
  screenWidth_ = engine::Screen::width();
  maxOffset = -(static_cast<float>(screenWidth_) * 0.25f);
  SetOffset(static_cast<int>(maxOffset) - 1);
}

void LensGUI::Start() {
  GUIVisible = showing = hiding = false;
  beginX = endX = 0.0f;
  LoadGUISkin(SKIN_RESOURCE, LensSkin);
  Hide();
}

void LensGUI::SwipeRight() {
  if (GUIVisible) return;
  GUIVisible = true;
  showing = true;
  hiding = false;
}

void LensGUI::SwipeLeft() {
  if (!GUIVisible) return;
  hiding = true;
  showing = false;
}

void LensGUI::Update() {
  if (engine::Input::TouchCount() > 0) {
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) beginX = touch.position.x;
    if (touch.phase == engine::TouchPhase::Ended) {
      endX = touch.position.x;
      if (endX - beginX >= SWIPE_PIXELS) SwipeRight();
      else if (endX - beginX <= -SWIPE_PIXELS) SwipeLeft();
    }
  }
  // A window resized: the hidden place moves with the panel's width.
  if (engine::Screen::width() != screenWidth_) {
    const float shown = LensSkin.box.overflow.right;
    Hide();
    if (GUIVisible && !showing && !hiding && shown >= 0.0f) SetOffset(0);
    if (showing || hiding) SetOffset(std::max(static_cast<int>(maxOffset) - 1, std::min(0, static_cast<int>(shown))));
  }
  // At least a pixel a frame: at a high frame rate (or on a narrow screen) the step would
  // truncate to 0 and the slide would never end.
  const int step = std::max(1, static_cast<int>(maxOffset * engine::Time::deltaTime() / -SLIDE_SECONDS));
  if (showing) {
    const int offset = LensSkin.box.overflow.right + step;
    if (offset >= 0) {
      SetOffset(0);
      showing = false;
    } else {
      SetOffset(offset);
    }
  } else if (hiding) {
    const int offset = LensSkin.box.overflow.right - step;
    if (maxOffset >= static_cast<float>(offset)) {
      Hide();
      hiding = false;
      GUIVisible = false;
    } else {
      SetOffset(offset);
    }
  }
}

void LensGUI::OnGUI() {
  if (!GUIVisible) return;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::GUISkin* previous = engine::GUI::skin();
  engine::GUI::set_skin(&LensSkin);
  engine::GUI::Box({0.0f, 0.0f, w * 0.25f, h}, TITLE, LensSkin.box);
  static constexpr Device devices[4] = {Device::DEFAULT, Device::ALTERGAZE, Device::CARDBOARD, Device::FIREFLY};
  for (int i = 0; i < 4; ++i) {
    const float y = h * 0.15f * static_cast<float>(i + 1);
    if (engine::GUI::Button({0.0f, y, w * 0.25f, h * 0.15f}, LABELS[i], LensSkin.button)) {
      // The choice holds for the rigs of later scenes too.
      LensController::SetStartDevice(devices[i]);
      if (LensController* rig = controller().Get()) rig->SetDevice(devices[i]);
    }
  }
  engine::GUI::set_skin(previous);
}

}  // namespace Veyra
