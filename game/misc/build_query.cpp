/*
 * Answers are worked out on demand and not stored here, so one taken before start-up or before a
 * camera exists can differ later.
 */
#include "game/misc/build_query.h"

#include <algorithm>

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "game/flow/application_model.h"
#include "platform/engine/media/camera.h"

namespace GameBuild {

bool HasFlag(const std::string& name) {
  // Asking before start-up is done would make the framework start itself.
  Veyra::Settings* settings = Veyra::VyApi::IsInitDone() ? Veyra::VyApi::Settings() : nullptr;
  return settings && settings->HasBuildFlag(name);
}

bool VREnabled() { return ApplicationModel::vrEnabled(); }

float ScreenFitFactor() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return 1.0f;
  // A 4:3 camera gives 1.333 / 1.77 = 0.75; 16:9 gives 1.004, held to 1.
  return std::clamp(cam->aspect() / 1.77f, 0.5f, 1.0f);
}

}  // namespace GameBuild
