// RegisterUIComponents: the engine's UI components by their class names, so scene and
// prefab files can build canvases, pictures, labels, buttons and the event system.
#pragma once

namespace engine {

/// Registers RectTransform, Canvas, CanvasScaler, CanvasGroup, GraphicRaycaster, Image,
/// RawImage, Text, Button, Toggle, ToggleGroup, Slider, Scrollbar, EventSystem and
/// StandaloneInputModule (again is harmless).
void RegisterUIComponents();

}  // namespace engine
