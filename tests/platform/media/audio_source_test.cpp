#include "platform/engine/media/audio_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_system.h"
#include "tests/support/scene_ref.h"

namespace engine {
namespace {

constexpr int RATE = 1000;  // small clips keep the arithmetic readable

// A mono clip holding one value throughout.
std::shared_ptr<AudioClip> Constant(float seconds, float value, int channels = 1) {
  int frames = static_cast<int>(seconds * RATE);
  auto clip = AudioClip::Create("const", frames, channels, RATE);
  std::vector<float> data(static_cast<size_t>(frames * channels), value);
  clip->SetData(data.data(), data.size());
  return clip;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::BeginCapture();
    engine.clock().SetFramesPerSecond(10);  // 0.1 s frames
    object = GameObject::Create("Speaker");
    source = object->AddComponent<AudioSource>();
  }
  void TearDown() override { Log::EndCapture(); }

  AudioSystem& audio() { return engine.System<AudioSystem>(); }
  // First left-channel sample of a stereo mix.
  float Level(int frames = 4) {
    // The buffer starts at -99 so that a mix which leaves it unwritten cannot pass for silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -99.0f);
    audio().Mix(out.data(), frames, RATE, 2);
    return out[0];
  }

  Engine engine;
  veyra_test::SceneRef<GameObject> object{"object"};
  veyra_test::SceneRef<AudioSource> source{"source"};
};

TEST_F(AudioTest, PlaysWithTheClockAndEndsAtTheClipEnd) {
  source->clip = Constant(0.5f, 0.5f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  engine.Run(3);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
  EXPECT_TRUE(source->isPlaying());
  // The fifth frame reaches 0.5 s, the whole length of the clip, so the voice is dropped and the
  // position goes back to 0.
  engine.Run(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f) << "a finished source rewinds";
  EXPECT_EQ(audio().VoiceCount(), 0u);
  EXPECT_FLOAT_EQ(Level(), 0.0f);
}

TEST_F(AudioTest, LoopWrapsAndKeepsPlaying) {
  source->clip = Constant(0.5f, 0.5f);
  source->loop = true;
  source->Play();
  // 0.7 s in a clip of 0.5 s wraps to 0.2 s.
  engine.Run(7);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-5f);
}

TEST_F(AudioTest, PlaysOnAtTimeScaleZeroUnlessItFollowsTheTimeScale) {
  source->clip = Constant(10, 0.5f);
  source->Play();
  // At scale 0 the source still gains 5 * 0.1 s, because it runs on unscaled time until
  // followTimeScale is set. After that the same 5 frames add nothing, and at scale 2 one frame
  // adds 0.2 s.
  Time::set_timeScale(0);
  engine.Run(5);
  EXPECT_NEAR(source->time(), 0.5f, 1e-5f);
  source->followTimeScale = true;
  engine.Run(5);
  EXPECT_NEAR(source->time(), 0.5f, 1e-5f);
  Time::set_timeScale(2);
  engine.Run(1);
  EXPECT_NEAR(source->time(), 0.7f, 1e-5f);
}

TEST_F(AudioTest, PauseAndListenerPauseHoldThePosition) {
  source->clip = Constant(10, 0.5f);
  source->Play();
  engine.Run(2);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  engine.Run(5);
  EXPECT_NEAR(source->time(), 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(Level(), 0.0f) << "paused sources are silent";
  source->UnPause();
  engine.Run(1);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5f);

  // The second source tells the two kinds of pause apart: the listener's pause holds source at 0.3
  // s but lets menu run 4 frames to 0.4 s.
  auto* menu = GameObject::Create("Menu")->AddComponent<AudioSource>();
  menu->clip = Constant(10, 0.25f);
  menu->ignoreListenerPause = true;
  menu->Play();
  AudioListener::set_pause(true);
  EXPECT_TRUE(AudioListener::pause());
  engine.Run(4);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5f) << "held by the listener";
  EXPECT_NEAR(menu->time(), 0.4f, 1e-5f) << "menu sounds play through the pause";
  EXPECT_NEAR(Level(), 0.25f, 1e-6f) << "only the source that ignores the pause is heard";
  AudioListener::set_pause(false);
  engine.Run(1);
  EXPECT_NEAR(source->time(), 0.4f, 1e-5f);
  // Both are heard again: 0.5 + 0.25.
  EXPECT_NEAR(Level(), 0.75f, 1e-6f);
}

TEST_F(AudioTest, PlayResumesAPausedSourceAndRestartsAPlayingOne) {
  source->clip = Constant(10, 0.5f);
  source->Play();
  engine.Run(3);
  source->Pause();
  // A paused source goes on from 0.3 s; the second call finds it playing and starts over from 0.
  source->Play();
  EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
  source->Play();
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  // Moves away from 0 first, or the rewind by Stop would not show.
  source->set_time(4);
  source->Stop();
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

struct MixCase {
  const char* label;
  float volume, volumeScale, listenerVolume;
  bool mute, ignoreListenerVolume;
  float expected;
};

TEST_F(AudioTest, OneShotLevelsFollowEveryVolume) {
  const MixCase cases[] = {
      {"full", 1, 1, 1, false, false, 0.5f},
      {"source volume", 0.8f, 1, 1, false, false, 0.4f},
      {"volume x scale", 0.8f, 0.5f, 1, false, false, 0.2f},
      {"listener volume", 1, 1, 0.5f, false, false, 0.25f},
      {"all three", 0.5f, 0.5f, 0.5f, false, false, 0.0625f},
      {"muted", 1, 1, 1, true, false, 0.0f},
      {"ignores the listener", 1, 1, 0.1f, false, true, 0.5f},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The clock does not run in this loop, so the previous one-shot would still sound and add to
    // the next level.
    source->Stop();
    source->volume = c.volume;
    source->mute = c.mute;
    source->ignoreListenerVolume = c.ignoreListenerVolume;
    AudioListener::set_volume(c.listenerVolume);
    source->PlayOneShot(Constant(1, 0.5f), c.volumeScale);
    std::vector<float> out(8, -1.0f);
    audio().Mix(out.data(), 4, RATE, 2);
    for (float v : out) EXPECT_NEAR(v, c.expected, 1e-6f);
  }
}

TEST_F(AudioTest, OneShotsAddUpAndEndOnTheirOwn) {
  source->clip = Constant(10, 0.1f);
  source->Play();
  source->PlayOneShot(Constant(0.3f, 0.2f));
  source->PlayOneShot(Constant(0.6f, 0.3f), 0.5f);
  // The main voice and the two one-shots are simply added; the second shot is scaled to 0.3 * 0.5
  // = 0.15.
  EXPECT_NEAR(Level(), 0.1f + 0.2f + 0.15f, 1e-6f);
  EXPECT_EQ(audio().VoiceCount(), 3u);
  // 0.4 s is past the end of the 0.3 s shot and short of the 0.6 s one.
  engine.Run(4);
  EXPECT_NEAR(Level(), 0.1f + 0.15f, 1e-6f) << "the short one-shot ended";
  EXPECT_NEAR(source->time(), 0.4f, 1e-5f) << "one-shots leave the main voice alone";
  source->Stop();
  EXPECT_FALSE(source->isPlaying()) << "Stop ends the one-shots too";
  EXPECT_EQ(audio().VoiceCount(), 0u);
}

TEST_F(AudioTest, IsPlayingWhileOnlyAOneShotPlays) {
  source->PlayOneShot(Constant(0.25f, 0.2f));
  EXPECT_TRUE(source->isPlaying());
  engine.Run(3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, MixReadsTheClipAtThePositionAndPitch) {
  // A ramp: sample i holds i / 1000.
  auto clip = AudioClip::Create("ramp", RATE, 1, RATE);
  std::vector<float> ramp(RATE);
  for (int i = 0; i < RATE; ++i) ramp[static_cast<size_t>(i)] = static_cast<float>(i) / RATE;
  clip->SetData(ramp.data(), ramp.size());
  source->clip = clip;
  source->pitch = 2.0f;
  source->Play();
  engine.Run(2);  // 0.2 s at pitch 2
  EXPECT_NEAR(source->time(), 0.4f, 1e-5f);
  std::vector<float> mono(3);
  audio().Mix(mono.data(), 3, RATE, 1);
  EXPECT_NEAR(mono[0], 0.400f, 1e-4f);
  EXPECT_NEAR(mono[1], 0.402f, 1e-4f) << "pitch 2 steps two samples per output frame";
  EXPECT_NEAR(mono[2], 0.404f, 1e-4f);
  std::vector<float> slow(2);
  // At 4000 Hz a step is 2 * 1000 / 4000 = 0.5 samples, so neighbours differ by half a ramp step,
  // 0.0005. Reading whole samples would give 0 or 0.001.
  audio().Mix(slow.data(), 2, RATE * 4, 1);
  EXPECT_NEAR(slow[1] - slow[0], 0.0005f, 1e-5f) << "a faster output rate interpolates";
}

TEST_F(AudioTest, StereoClipsKeepTheirSidesAndFoldToMono) {
  auto clip = AudioClip::Create("stereo", RATE, 2, RATE);
  std::vector<float> lr;
  for (int i = 0; i < RATE; ++i) lr.insert(lr.end(), {0.2f, 0.6f});
  clip->SetData(lr.data(), lr.size());
  source->clip = clip;
  source->Play();
  std::vector<float> out(4);
  audio().Mix(out.data(), 2, RATE, 2);
  EXPECT_NEAR(out[0], 0.2f, 1e-6f);
  EXPECT_NEAR(out[1], 0.6f, 1e-6f);
  // Folding takes the mean of the sides, (0.2 + 0.6) / 2 = 0.4, and two mono frames fill just the
  // first two floats of out.
  audio().Mix(out.data(), 2, RATE, 1);
  EXPECT_NEAR(out[0], 0.4f, 1e-6f);
}

TEST_F(AudioTest, SpatialBlendAttenuatesByDistanceFromTheListener) {
  GameObject::Create("Ears")->AddComponent<AudioListener>();
  object->transform()->set_position({0, 0, 4});
  source->clip = Constant(10, 0.8f);
  source->spatialBlend = 1.0f;
  source->Play();
  EXPECT_NEAR(Level(), 0.2f, 1e-5f) << "min distance 1 at 4 units: a quarter";
  // Half blend mixes the flat gain 1 with the distance gain 0.25: 0.625 * 0.8 = 0.5.
  source->spatialBlend = 0.5f;
  EXPECT_NEAR(Level(), 0.5f, 1e-5f);
  object->transform()->set_position({0, 0, 0.5f});
  source->spatialBlend = 1.0f;
  EXPECT_NEAR(Level(), 0.8f, 1e-5f) << "inside the min distance: full volume";
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceIsActivated) {
  // Holding activation back lets the clip and playOnAwake be set before the sources wake;
  // otherwise the source would wake inside AddComponent, with no clip yet.
  engine.BeginDeferredActivation();  // as a scene file is built
  auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
  music->clip = Constant(10, 0.5f);
  auto* quiet = GameObject::Create("Quiet")->AddComponent<AudioSource>();
  quiet->clip = Constant(10, 0.5f);
  quiet->playOnAwake = false;
  engine.EndDeferredActivation();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
  music->set_enabled(false);
  EXPECT_FALSE(music->isPlaying()) << "disabling stops";
}

TEST_F(AudioTest, DisabledSourcesAndMissingClipsRefuseToPlay) {
  source->Play();
  EXPECT_TRUE(Log::CapturedContains("has no clip", LogLevel::Warning));
  // With a clip in place, the second refusal can come from the inactive object alone.
  source->clip = Constant(1, 0.5f);
  object->SetActive(false);
  source->Play();
  EXPECT_TRUE(Log::CapturedContains("cannot play a disabled audio source", LogLevel::Warning));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayClipAtPointRemovesItsObjectWhenDone) {
  AudioSource* shot = AudioSource::PlayClipAtPoint(Constant(0.25f, 0.5f), {1, 2, 3}, 0.5f);
  ASSERT_NE(shot, nullptr);
  // The sound ends in the third frame and its object goes soon after, which leaves shot dangling;
  // the weak reference can still be asked.
  WeakRef<GameObject> holder = shot->gameObject();
  EXPECT_EQ(holder->transform()->position(), Vector3(1, 2, 3));
  EXPECT_TRUE(shot->isPlaying());
  engine.Run(4);
  EXPECT_FALSE(holder) << "the temporary object went away after the sound";
}

TEST_F(AudioTest, DestroyedSourcesLeaveTheMix) {
  source->clip = Constant(10, 0.5f);
  source->Play();
  source->PlayOneShot(Constant(10, 0.5f));
  Object::Destroy(object);
  // Destroy takes effect during this step, and it must take both the main voice and the one-shot
  // out of the mix.
  engine.Step();
  EXPECT_EQ(audio().VoiceCount(), 0u);
  EXPECT_FLOAT_EQ(Level(), 0.0f);
}

}  // namespace
}  // namespace engine
