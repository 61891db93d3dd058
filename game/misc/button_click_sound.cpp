/*
 * Start loads the clip, makes sure the object has an audio source and hooks a listener onto the
 * buttons it finds; a click then runs Play. Buttons created after Start get no listener.
 */
#include "game/misc/button_click_sound.h"

#include "game/runner/game_audio.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/ui/button.h"

void ButtonClickSound::Start() {
  clip_ = GameAudio::Load(clip);
  source_ = GetComponent<engine::AudioSource>();
  if (!source_) source_ = gameObject()->AddComponent<engine::AudioSource>();
  // The buttons may outlive this component, so their listeners hold a weak reference and do
  // nothing once it is gone.
  engine::WeakRef<ButtonClickSound> self(this);
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(true)) {
    if (button->gameObject()->scene() != gameObject()->scene()) continue;
    button->onClick.AddListener([self] {
      if (ButtonClickSound* s = self.Get()) s->Play();
    });
  }
}

void ButtonClickSound::Play() {
  ++clicks_;
  GameAudio::PlayOnce(source_, clip_, volume);
}

void ButtonClickSound::VisitFields(engine::FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
}
