#include "platform/engine/ui/ui_components.h"

#include "platform/engine/scene/component_registry.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scrollbar.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/ui/toggle_group.h"
#include "platform/engine/ui/vertical_layout_group.h"

namespace engine {

void RegisterUIComponents() {
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<RawImage>("RawImage");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Toggle>("Toggle");
  ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<Scrollbar>("Scrollbar");
  ComponentRegistry::Register<EventSystem>("EventSystem");
  ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentRegistry::Register<LayoutElement>("LayoutElement");
}

}  // namespace engine
