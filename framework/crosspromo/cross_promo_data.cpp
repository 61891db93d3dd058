// CrossPromoData: the catalogue's start-up call (no entries yet).
#include "framework/crosspromo/cross_promo_data.h"

namespace Veyra {

void CrossPromoData::InitCrossPromos(const std::function<void(int)>& completed) {
  if (completed) completed(0);
}

}  // namespace Veyra
