// EasyTrackEvent: a scene component that sends one named analytics event when it starts,
// or when a control calls TrackEvent.
#pragma once
#include <string>

#include "platform/engine/core/component.h"

namespace Veyra {

class EasyTrackEvent : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(EasyTrackEvent)

  /// What happens at start.
  enum class EventAction { None = 0, TrackEvent = 1 };

  /// Usually None; TrackEvent sends `eventName` when the component starts.
  EventAction actionAtStart = EventAction::None;
  /// The event sent at start (scene-set; usually empty).
  std::string eventName;

  /// Sends `eventN` through VyApi::Analytics() (for controls).
  void TrackEvent(const std::string& eventN);

  void Start() override;
  void VisitFields(engine::FieldVisitor& visitor) override;
  void DeclareMessages(engine::MessageTable& table) override;
};

}  // namespace Veyra
