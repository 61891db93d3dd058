// AudioListener: the ears of the scene (usually on the main camera) and the global volume and
// pause of all audio. Pausing holds every source where it is; sources marked
// ignoreListenerPause play on. The global values belong to the current engine.
#pragma once
#include "platform/engine/core/component.h"

namespace engine {

class AudioListener final : public Behaviour {
 public:
  ENGINE_COMPONENT(AudioListener)

  /// Global volume 0..1 (usually 1).
  [[nodiscard]] static float volume();
  static void set_volume(float value);
  /// Global pause (usually false).
  [[nodiscard]] static bool pause();
  static void set_pause(bool value);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
