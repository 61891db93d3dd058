/*
 * Forwards the global volume and pause to the current engine's AudioSystem and keeps its list of
 * enabled listeners. Without an engine, reads give full volume and not paused, and writes are
 * dropped.
 */
#include "platform/engine/media/audio_listener.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/media/audio_system.h"

namespace engine {

float AudioListener::volume() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->System<AudioSystem>().listenerVolume : 1.0f;
}

void AudioListener::set_volume(float value) {
  if (Engine* e = Engine::CurrentOrNull()) e->System<AudioSystem>().listenerVolume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() {
  Engine* e = Engine::CurrentOrNull();
  return e && e->System<AudioSystem>().listenerPause;
}

void AudioListener::set_pause(bool value) {
  if (Engine* e = Engine::CurrentOrNull()) e->System<AudioSystem>().listenerPause = value;
}

// Listener() takes the back of this list, so the newest enabled listener wins and an earlier one
// takes over when it is disabled.
void AudioListener::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull()) e->System<AudioSystem>().listeners_.push_back(this);
}

void AudioListener::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (AudioSystem* s = e->FindSystem<AudioSystem>()) std::erase(s->listeners_, this);
}

}  // namespace engine
