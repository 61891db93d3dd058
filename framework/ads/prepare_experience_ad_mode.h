// PrepareExperienceAdMode: which display an experience ad is prepared for — the current one,
// the normal full-screen display or VR.
#pragma once

namespace Veyra {

/// The display an experience ad is prepared for (Current follows whether VR is on).
enum class PrepareExperienceAdMode { Current = 0, Normal = 1, VR = 2 };

}  // namespace Veyra
