// Canvas: the root of a UI tree and how it is shown — over the screen, in front of a
// camera, or as a flat object in the world. A screen-space canvas at the root of its
// hierarchy sizes itself to the screen and places itself so that its world units are
// screen pixels (origin bottom-left); its CanvasScaler, when it has one, picks the scale.
// A world-space canvas is placed by its Transform and sized by its RectTransform.
// Screen-space-camera canvases are laid out and hit like overlays here; placing them at
// planeDistance in front of the camera is the renderer's job.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class UICamera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
 public:
  ENGINE_COMPONENT(Canvas)

  /// How the canvas is shown (usually ScreenSpaceOverlay).
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Camera of ScreenSpaceCamera and (as event camera) WorldSpace canvases; usually null.
  UICamera* worldCamera = nullptr;
  /// Distance from the camera of a ScreenSpaceCamera canvas (usually 100).
  float planeDistance = 100;
  /// Canvases with a higher order are drawn and hit on top (usually 0).
  int sortingOrder = 0;
  /// A nested canvas with this set uses its own sortingOrder (usually false).
  bool overrideSorting = false;

  /// Canvas units per screen pixel divisor: the CanvasScaler's answer when it has one, else the set value (usually 1).
  [[nodiscard]] float scaleFactor() const;
  /// Scale used when no CanvasScaler decides (usually 1; values <= 0 are refused).
  void set_scaleFactor(float value);

  /// True when no Canvas sits above this one.
  [[nodiscard]] bool isRootCanvas() const;
  /// The topmost Canvas of this hierarchy (this one at the root).
  [[nodiscard]] Canvas* rootCanvas() const;
  /// Sorting order that applies to this canvas's graphics (the root's unless overridden).
  [[nodiscard]] int EffectiveSortingOrder() const;
  /// The camera events on this canvas are seen through (null for overlays).
  [[nodiscard]] UICamera* EventCamera() const;
  /// The canvas's RectTransform (added on Awake).
  [[nodiscard]] RectTransform* rectTransform() const;

  /// True for a screen-space canvas that is the root of its UI tree (its rect follows the screen).
  [[nodiscard]] bool DrivesRootRect() const;
  /// Size of the screen in this canvas's units.
  [[nodiscard]] Vector2 ScreenSpaceSize() const;
  /// Places the canvas so that world units are screen pixels (screen-space roots only).
  void ApplyScreenSpaceTransform() const;

  /// The current engine's enabled canvases, in the order they were enabled.
  [[nodiscard]] static const std::vector<Canvas*>& AllCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  float scaleFactor_ = 1;
};

}  // namespace engine
