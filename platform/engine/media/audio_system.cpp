/*
 * Moves the playing voices through time and sums them into an output buffer. Advance changes
 * positions, ends voices and destroys finished one-time objects; Mix only reads the same
 * positions, so repeated Mix calls without an Advance render the same stretch again. Sources and
 * listeners are held as raw pointers, which Forget and OnComponentDestroyed remove before they
 * dangle.
 */
#include "platform/engine/media/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_source.h"

namespace engine {
namespace {

// Adds `frames` frames of `clip` from `startSeconds` into `out`.
void Render(const AudioClip& clip, double startSeconds, bool loop, float gain, float pitch, float* out, int frames,
            int sampleRate, int channels) {
  const int clipFrames = clip.samples();
  if (clipFrames == 0 || gain == 0.0f || pitch <= 0.0f) return;
  double pos = startSeconds * clip.frequency();
  // Clip frames per output frame: a 22050 Hz clip at pitch 1 mixed at 44100 Hz steps by 0.5, so
  // every second output frame is interpolated halfway between two clip frames.
  const double step = static_cast<double>(clip.frequency()) * pitch / sampleRate;
  const int clipChannels = clip.channels();
  for (int i = 0; i < frames; ++i) {
    if (pos >= clipFrames) {
      if (!loop) return;
      // fmod keeps the fraction, so the loop seam does not shift: 100.5 in a 100-frame clip
      // becomes 0.5.
      pos = std::fmod(pos, static_cast<double>(clipFrames));
    }
    int i0 = static_cast<int>(pos);
    int i1 = i0 + 1;
    // A looping clip blends its last frame into its first; otherwise Sample returns 0 for i1 past
    // the end.
    if (i1 >= clipFrames && loop) i1 = 0;
    float f = static_cast<float>(pos - i0);
    for (int c = 0; c < channels; ++c) {
      float v;
      if (channels == 1 && clipChannels > 1) {  // fold down to mono
        v = 0;
        for (int k = 0; k < clipChannels; ++k)
          v += clip.Sample(i0, k) + (clip.Sample(i1, k) - clip.Sample(i0, k)) * f;
        v /= static_cast<float>(clipChannels);
      } else {
        // A mono clip feeds both stereo outputs; a clip with more than two channels gives only its
        // first two.
        int k = std::min(c, clipChannels - 1);
        v = clip.Sample(i0, k) + (clip.Sample(i1, k) - clip.Sample(i0, k)) * f;
      }
      out[i * channels + c] += v * gain;
    }
    pos += step;
  }
}

}  // namespace

void AudioSystem::OnFrameBegin() {
  // A device backend calls Advance itself; running both would move every voice twice.
  if (!advanceWithFrames) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  Advance(e->clock().UnscaledDeltaTime(), e->clock().DeltaTime());
}

bool AudioSystem::Audible(const AudioSource& s) const {
  // Unlike the hold test in Advance, this includes mute: a muted voice is not heard but still
  // moves on.
  return !s.mute && !s.paused_ && !(listenerPause && !s.ignoreListenerPause);
}

float AudioSystem::Gain(const AudioSource& s) const {
  float g = s.volume;
  if (!s.ignoreListenerVolume) g *= listenerVolume;
  AudioListener* listener = Listener();
  if (s.spatialBlend > 0 && listener && s.transform() && listener->transform()) {
    float d = Vector3::Distance(s.transform()->position(), listener->transform()->position());
    // The floor avoids a gain of zero at any distance when minDistance is 0, and the max below
    // keeps clamp's bounds in order.
    float lo = std::max(s.minDistance, 1e-3f);
    float att = lo / std::clamp(d, lo, std::max(lo, s.maxDistance));
    // Blends between flat and attenuated: with minDistance 1 and distance 4, att is 0.25, and a
    // spatialBlend of 0.5 gives 1 - 0.75 * 0.5 = 0.625.
    g *= 1.0f + (att - 1.0f) * std::clamp(s.spatialBlend, 0.0f, 1.0f);
  }
  return g;
}

void AudioSystem::Advance(double unscaledSeconds, double scaledSeconds) {
  auto held = [this](const AudioSource& s) { return s.paused_ || (listenerPause && !s.ignoreListenerPause); };
  auto step = [&](const AudioSource& s) {
    return (s.followTimeScale ? scaledSeconds : unscaledSeconds) * std::max(s.pitch, 0.0f);
  };
  for (AudioSource* s : sources_) {
    if (!s->playing_ || held(*s)) continue;
    if (!s->clip) {
      s->playing_ = false;
      s->time_ = 0;
      continue;
    }
    double length = s->clip->length();
    s->time_ += step(*s);
    if (s->time_ >= length) {
      if (s->loop && length > 0) {
        // Carries the overshoot into the next round: in a 2 s clip, 1.9 + 0.3 = 2.2 becomes 0.2.
        // The length check above keeps fmod from dividing by zero.
        s->time_ = std::fmod(s->time_, length);
      } else {
        s->playing_ = false;
        s->time_ = 0;
      }
    }
  }
  for (OneShot& o : oneShots_)
    if (!held(*o.source)) o.position += step(*o.source);
  // Must come before the sources are pruned, because HasOneShots decides there which ones stay.
  std::erase_if(oneShots_, [](const OneShot& o) { return o.position >= o.clip->length(); });

  std::vector<AudioSource*> finished;
  std::erase_if(sources_, [&](AudioSource* s) {
    if (s->playing_ || HasOneShots(s)) return false;
    if (s->destroyWhenDone_) finished.push_back(s);
    return true;
  });
  // Destroyed only after erase_if is done, since destroying a source can lead to Forget, which
  // edits sources_.
  for (AudioSource* s : finished) Object::Destroy(s->gameObject());
}

void AudioSystem::Mix(float* out, int frames, int sampleRate, int channels) const {
  if (!out || frames <= 0) return;
  // The buffer layout follows the clamped count: a request for 6 channels writes interleaved
  // stereo.
  channels = std::clamp(channels, 1, 2);
  // Cleared first because Render adds to the buffer; a bad sample rate therefore still yields
  // silence.
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * static_cast<size_t>(channels));
  if (sampleRate <= 0) return;
  for (const AudioSource* s : sources_) {
    if (!Audible(*s)) continue;
    float gain = Gain(*s);
    if (s->playing_ && s->clip) Render(*s->clip, s->time_, s->loop, gain, s->pitch, out, frames, sampleRate, channels);
  }
  for (const OneShot& o : oneShots_) {
    if (!Audible(*o.source)) continue;
    // Volume and pitch are read from the source at each Mix, so changes reach one-shots already
    // playing. The source's loop flag does not apply to them.
    Render(*o.clip, o.position, false, Gain(*o.source) * o.volumeScale, o.source->pitch, out, frames, sampleRate,
           channels);
  }
}

size_t AudioSystem::VoiceCount() const {
  size_t n = oneShots_.size();
  for (const AudioSource* s : sources_)
    if (s->playing_) ++n;
  return n;
}

void AudioSystem::Track(AudioSource* s) {
  // A source listed twice would have its time_ advanced twice per call.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::AddOneShot(AudioSource* s, std::shared_ptr<AudioClip> clip, float volumeScale) {
  oneShots_.push_back({s, std::move(clip), 0.0, volumeScale});
  // Tracked even without a main voice, so Advance can drop the source, or destroy its object, when
  // the one-shot ends.
  Track(s);
}

void AudioSystem::StopOneShots(AudioSource* s) {
  std::erase_if(oneShots_, [s](const OneShot& o) { return o.source == s; });
}

bool AudioSystem::HasOneShots(const AudioSource* s) const {
  return std::any_of(oneShots_.begin(), oneShots_.end(), [s](const OneShot& o) { return o.source == s; });
}

void AudioSystem::Forget(AudioSource* s) {
  StopOneShots(s);
  std::erase(sources_, s);
}

void AudioSystem::OnComponentDestroyed(Component* component) {
  if (auto* s = dynamic_cast<AudioSource*>(component)) Forget(s);
  // Listeners are removed here as well, so Listener() cannot return a destroyed one.
  if (auto* l = dynamic_cast<AudioListener*>(component)) std::erase(listeners_, l);
}

}  // namespace engine
