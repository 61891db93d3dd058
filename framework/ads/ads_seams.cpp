/*
 * Keeps both hook sets in function-local statics, created empty on first use.
 */
#include "framework/ads/ads_seams.h"

namespace Veyra {

ExperienceAdHooks& ExperienceAdSeam() {
  static ExperienceAdHooks hooks;
  return hooks;
}

AudioAdsHooks& AudioAdsSeam() {
  static AudioAdsHooks hooks;
  return hooks;
}

}  // namespace Veyra
