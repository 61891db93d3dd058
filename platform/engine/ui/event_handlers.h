// Event handler interfaces: a component that implements one receives that event when the
// input module sends it to its object (ExecuteEvents). Each has one method.
#pragma once
#include "platform/engine/ui/event_data.h"

namespace engine {

/// Base of every UI event handler interface.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

#define ENGINE_UI_HANDLER(Name, Method, Data) \
  class Name : public virtual IEventSystemHandler { \
   public: \
    virtual void Method(Data& eventData) = 0; \
  };

/// The pointer came over the object or one of its children.
ENGINE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
/// The pointer left the object.
ENGINE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
/// A press went down over the object.
ENGINE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
/// The press that went down on the object was released (anywhere).
ENGINE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
/// Press and release on the same object.
ENGINE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
/// A drag handler was found at press; set useDragThreshold here to drag at once.
ENGINE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
/// The drag passed its threshold.
ENGINE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
/// The pointer moved while dragging.
ENGINE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
/// The drag ended.
ENGINE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
/// A drag ended over the object.
ENGINE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
/// The wheel turned over the object.
ENGINE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
/// Every frame while the object is selected.
ENGINE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
/// The object became the selected one.
ENGINE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
/// The object stopped being the selected one.
ENGINE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
/// A navigation move while the object is selected.
ENGINE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
/// Submit (usually Return or a controller's A) while the object is selected.
ENGINE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
/// Cancel (usually Escape or a controller's B) while the object is selected.
ENGINE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ENGINE_UI_HANDLER

}  // namespace engine
