// Event data: what UI event handlers receive — the base record (used flag, selection),
// the pointer record (position, press and drag state, what it is over) and the move
// record of keyboard/controller navigation. RaycastResult is one UI element under a point.
#pragma once
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

class EventSystem;
class BaseRaycaster;
class Graphic;

/// One element found under a screen point.
struct RaycastResult {
  /// The element's object (null for an empty result).
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  BaseRaycaster* module = nullptr;
  /// Distance from the event camera along the ray (0 for overlays).
  float distance = 0;
  /// Position in the raycaster's list (0 first).
  int index = 0;
  /// Draw order within the canvas (higher is on top).
  int depth = 0;
  /// Sorting order of the canvas hit.
  int sortingOrder = 0;
  /// True when the canvas is a screen-space overlay (drawn over everything else).
  bool overlay = false;
  /// World position and normal of the hit.
  Vector3 worldPosition, worldNormal;
  /// The screen point that was cast.
  Vector2 screenPosition;

  [[nodiscard]] bool isValid() const { return gameObject != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

/// Base of all event records.
class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem = nullptr;
  /// Marks the event as handled; later handlers may look at it.
  void Use() { used = true; }
  void Reset() { used = false; }
  bool used = false;
  /// The event system's selected object when the event was made.
  [[nodiscard]] GameObject* selectedObject() const;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  /// -1 for the left mouse button, the finger id for touches.
  int pointerId = -1;
  /// Screen position (pixels, origin bottom-left) and its change this frame.
  Vector2 position, delta;
  /// Where the press went down.
  Vector2 pressPosition;
  InputButton button = InputButton::Left;

  /// Object the pointer is over (lowest entered in the hierarchy).
  WeakRef<GameObject> pointerEnter;
  /// Object that got the pointer-down (or the click handler above the hit).
  WeakRef<GameObject> pointerPress;
  /// The object hit when the press went down, handler or not.
  WeakRef<GameObject> rawPointerPress;
  /// Object being dragged (the drag handler found at press).
  WeakRef<GameObject> pointerDrag;
  /// The object of the previous press (for counting clicks in a row).
  WeakRef<GameObject> lastPress;
  /// Objects entered, from pointerEnter up the hierarchy.
  std::vector<WeakRef<GameObject>> hovered;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  /// True while a release would still count as a click.
  bool eligibleForClick = false;
  /// True once the drag threshold was passed (or it was not used).
  bool dragging = false;
  /// Whether the drag waits for the threshold (handlers may clear it to drag at once).
  bool useDragThreshold = true;
  /// Clicks in a row; unscaled time of the last one.
  int clickCount = 0;
  float clickTime = 0;
  /// Scroll this frame in wheel steps.
  Vector2 scrollDelta;

  [[nodiscard]] bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
  [[nodiscard]] bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
  /// The direction of a move vector, or None inside `deadZone` (usually 0.6).
  [[nodiscard]] static MoveDirection DetermineMoveDirection(Vector2 v, float deadZone = 0.6f);
};

}  // namespace engine
