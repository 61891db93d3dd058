// LensRig: what the VR system asks of the framework's stereo rig. The stereo renderer
// (stereo/) derives its rig controller from this, so the VR runtime that places the rig
// under the VR camera never includes the renderer: the rig is found by this type in the
// packaged resource "LensCamera" or among the loaded objects.
#pragma once
#include "platform/engine/core/component.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class LensRig : public engine::Behaviour {
 public:
  /// The object whose orientation the rig follows (the VR camera's object), or null: then
  /// Init makes a head of its own.
  engine::GameObject* head = nullptr;
  /// Builds the rig (eye cameras, off-screen texture, lens material, layout); once.
  virtual void Init() = 0;
};

}  // namespace Veyra
