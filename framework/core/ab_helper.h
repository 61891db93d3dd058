// ABHelper: the A/B group of this install, chosen once on the first session from the
// variable "vy_ab" ("a;b") and kept under the preference "[veyra].ab".
#pragma once
#include <string>

namespace Veyra {

class ABHelper {
 public:
  /// Preference key of the stored group.
  static constexpr const char* PREF_KEY = "[veyra].ab";
  /// The group of this install ("" until Init chose or read one).
  static std::string& _abId();

  /// Reads the stored group, or on the first session picks one from "vy_ab".
  static void Init();
  /// The group, "" when none.
  [[nodiscard]] static const std::string& GetABId() { return _abId(); }
};

}  // namespace Veyra
