// ConsentTopic: one consent topic as the consent manager's scene data configures it — its
// id in the consent store, whether partial consent needs it, and the texts of the dialog.
#pragma once
#include <string>

namespace engine {
class FieldVisitor;
}

namespace VY::Privacy::API {

struct ConsentTopic {
  /// Topic id in the consent store ("basic", "personalads").
  std::string topicId;
  /// Partial consent holds only when every required topic is granted (usually false).
  bool required = false;
  /// Display title (usually empty).
  std::string title;
  /// Text shown for the topic on the detailed screen (usually empty).
  std::string description;

  /// vyPrivacy::SetConsent(topicId, set).
  void OnConsent(bool set) const;
  /// vyPrivacy::CheckConsent(topicId).
  [[nodiscard]] bool IsSet() const;
  /// The fields scene files set: topicId, required, title, description.
  void VisitFields(engine::FieldVisitor& visitor);
};

}  // namespace VY::Privacy::API
