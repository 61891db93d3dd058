/*
 * Keeps the shared list of enabled raycasters: enabling adds this one, disabling removes it, and
 * All() exposes the list.
 */
#include "platform/engine/ui/base_raycaster.h"

#include "platform/engine/core/enabled_list.h"

namespace engine {

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return EnabledList<BaseRaycaster>::Items(); }

void BaseRaycaster::OnEnable() { EnabledList<BaseRaycaster>::Add(this); }

void BaseRaycaster::OnDisable() { EnabledList<BaseRaycaster>::Remove(this); }

}  // namespace engine
