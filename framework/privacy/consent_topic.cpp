/*
 * Forwards grants and checks to the vyPrivacy store by topicId; the struct holds no decision
 * itself, so two topics with the same id share one answer.
 */
#include "framework/privacy/consent_topic.h"

#include "framework/privacy/vy_privacy.h"
#include "platform/engine/core/field.h"

namespace VY::Privacy::API {

void ConsentTopic::OnConsent(bool set) const { vyPrivacy::SetConsent(topicId, set); }

bool ConsentTopic::IsSet() const { return vyPrivacy::CheckConsent(topicId); }

void ConsentTopic::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("topicId", topicId);
  visitor.Field("required", required);
  visitor.Field("title", title);
  visitor.Field("description", description);
}

}  // namespace VY::Privacy::API
