#include "platform/engine/media/audio_source.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_system.h"

namespace engine {
namespace {

constexpr const char* TAG = "audio";

AudioSystem* Audio() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->System<AudioSystem>() : nullptr;
}

}  // namespace

// The system holds raw pointers to sources in both its lists, so they must be removed before this
// memory goes.
AudioSource::~AudioSource() {
  if (Engine* e = Engine::CurrentOrNull())
    if (AudioSystem* s = e->FindSystem<AudioSystem>()) s->Forget(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning(TAG, "cannot play a disabled audio source (" + name() + ")");
    return;
  }
  if (!clip) {
    Log::Warning(TAG, "Play on " + name() + " has no clip");
    return;
  }
  AudioSystem* system = Audio();
  if (!system) return;
  // With the voice at 2.5 s, Play resumes there if paused but restarts at 0 if running. A stopped
  // voice starts from whatever set_time left.
  if (paused_) {
    paused_ = false;
  } else if (playing_) {
    time_ = 0;
  }
  // set_time can leave the position exactly at the end, and the clip may have been swapped for a
  // shorter one; starting there would end the voice at the next Advance.
  if (time_ >= clip->length()) time_ = 0;
  playing_ = true;
  system->Track(this);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  if (Engine* e = Engine::CurrentOrNull())
    if (AudioSystem* s = e->FindSystem<AudioSystem>()) s->StopOneShots(this);
}

void AudioSource::Pause() {
  // An idle source does not become paused; one with only one-shots running does.
  if (playing_ || isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning(TAG, "PlayOneShot on " + name() + " was given no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning(TAG, "cannot play a disabled audio source (" + name() + ")");
    return;
  }
  // paused_ is left alone, so a one-shot added to a paused source waits for UnPause.
  if (AudioSystem* system = Audio()) system->AddOneShot(this, std::move(oneShot), volumeScale);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (playing_) return true;
  Engine* e = Engine::CurrentOrNull();
  AudioSystem* s = e ? e->FindSystem<AudioSystem>() : nullptr;
  return s && s->HasOneShots(this);
}

void AudioSource::set_time(float seconds) {
  float end = clip ? clip->length() : 0.0f;
  time_ = std::clamp(seconds, 0.0f, end);
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume) {
  if (!clip) {
    Log::Warning(TAG, "PlayClipAtPoint was given no clip");
    return nullptr;
  }
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->set_position(position);
  auto* source = go->AddComponent<AudioSource>();
  source->clip = std::move(clip);
  source->volume = volume;
  source->spatialBlend = 1.0f;
  // Set before Play so that Advance destroys the whole object once no voice is left. The returned
  // pointer must not be used after that.
  source->destroyWhenDone_ = true;
  source->Play();
  return source;
}

void AudioSource::Awake() {
  if (clip || clipPath.empty()) return;
  clip = AudioClip::LoadAsset(clipPath);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Disabling loses the position and the one-shots, so enabling again does not resume.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::VisitFields(FieldVisitor& v) {
  // The field called "clip" carries the path; a clip assigned only in code is not visited.
  v.Field("clip", clipPath);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("loop", loop);
  v.Field("mute", mute);
  v.Field("playOnAwake", playOnAwake);
  v.Field("spatialBlend", spatialBlend);
  v.Field("minDistance", minDistance);
  v.Field("maxDistance", maxDistance);
  v.Field("ignoreListenerPause", ignoreListenerPause);
  v.Field("ignoreListenerVolume", ignoreListenerVolume);
  v.Field("followTimeScale", followTimeScale);
}

}  // namespace engine
