// CrossPromoData: the catalogue of promoted apps. What exists so far is the call the
// framework root makes at the end of its initialisation; the catalogue itself (settings
// entries, the promotion server, tracking) comes with the cross-promotion work, and until
// then it takes no entries.
#pragma once
#include <functional>

namespace Veyra {

class CrossPromoData {
 public:
  /// Fills the catalogue and calls `completed` with the number of entries taken (0 so far).
  static void InitCrossPromos(const std::function<void(int)>& completed);
};

}  // namespace Veyra
