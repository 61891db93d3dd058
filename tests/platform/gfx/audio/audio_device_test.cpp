#include "platform/gfx/audio/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_source.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

constexpr int RATE = 48000;
constexpr int FRAME = RATE / 60;  // audio frames per engine frame at 60 fps

// A mono clip at the device's rate whose every sample is non-zero, so the output shows where it starts.
std::shared_ptr<AudioClip> Ramp(int frames) {
  auto clip = AudioClip::Create("ramp", frames, 1, RATE);
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = 0.3f + 0.5f * std::sin(0.01f * static_cast<float>(i));
  clip->SetData(s.data(), s.size());
  return clip;
}

AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, float volume) {
  GameObject* go = GameObject::Create("Speaker");
  auto* source = go->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = std::move(clip);
  source->volume = volume;
  return source;
}

// Points SDL at its disk driver for one test: the device writes raw float samples to a file.
class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    previousDriver_ = driver ? driver : "";
    rawFile_ = folder_.File("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawFile_.c_str(), 1);
    Log::BeginCapture();
  }
  void TearDown() override {
    Log::EndCapture();
    if (previousDriver_.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", previousDriver_.c_str(), 1);
    }
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // Waits for SDL's thread to take every queued frame, then closes the device so the file is complete.
  void DrainAndClose(AudioDevice& device) {
    device.SetHeld(false);
    for (int i = 0; i < 1000 && device.QueuedFrames() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(device.QueuedFrames(), 0) << "the disk device stopped taking audio";
    device.Close();
  }
  std::vector<float> ReadOutput() const {
    std::ifstream in(rawFile_, std::ios::binary | std::ios::ate);
    std::vector<float> v(static_cast<size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(float)));
    return v;
  }

  testing::TempFolder folder_;
  std::string rawFile_, previousDriver_;
};

TEST_F(DiskAudioTest, PlayedClipReachesTheOutputAtItsVolumeAndWaitsOutThePause) {
  Engine engine(ClockMode::Simulated, 60);
  AudioDevice& device = InstallAudioDevice(engine);
  ASSERT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "disk");
  ASSERT_EQ(device.SampleRate(), RATE);
  ASSERT_EQ(device.Channels(), 2);
  EXPECT_EQ(Log::CapturedCount("sound output on disk"), 1);
  device.SetHeld(true);  // everything below is queued before the device plays any of it

  auto clip = Ramp(6 * FRAME + 123);
  AudioSource* source = MakeSource(clip, 0.5f);
  AudioListener::set_volume(0.8f);
  source->Play();
  engine.Run(3);  // three frames of the clip
  AudioListener::set_pause(true);
  engine.Run(4);  // held: silence, and the clip keeps its place
  EXPECT_FLOAT_EQ(source->time(), 3.0f * FRAME / RATE);
  AudioListener::set_pause(false);
  engine.Run(6);  // the rest of the clip, then silence
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device.FramesQueued(), 13 * FRAME);
  EXPECT_EQ(device.FramesDropped(), 0);
  DrainAndClose(device);

  const float gain = 0.5f * 0.8f;
  std::vector<float> expected;  // left and right alike: a mono clip feeds both
  auto clipPart = [&](int from, int to) {
    for (int i = from; i < to; ++i) expected.insert(expected.end(), 2, clip->Sample(i, 0) * gain);
  };
  clipPart(0, 3 * FRAME);
  expected.insert(expected.end(), static_cast<size_t>(2 * 4 * FRAME), 0.0f);
  clipPart(3 * FRAME, clip->samples());
  expected.insert(expected.end(), static_cast<size_t>(2 * (13 * FRAME - 4 * FRAME - clip->samples())), 0.0f);

  std::vector<float> out = ReadOutput();
  size_t start = 0;
  while (start < out.size() && out[start] == 0.0f) ++start;  // the device's silence while held
  ASSERT_LT(start, out.size()) << "nothing but silence reached the output";
  EXPECT_EQ(start % 2, 0u) << "frames stay aligned";
  ASSERT_GE(out.size() - start, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(out[start + i], expected[i], 1e-6f) << "sample " << i;
}

TEST_F(DiskAudioTest, SimulatedClockDropsWhatOutrunsTheDeviceButKeepsClipTime) {
  Engine engine(ClockMode::Simulated, 60);
  AudioDeviceDef def;
  def.maxQueuedSeconds = 0.05;  // three engine frames
  AudioDevice& device = InstallAudioDevice(engine, def);
  ASSERT_TRUE(device.IsOpen());
  device.SetHeld(true);
  AudioSource* source = MakeSource(Ramp(RATE), 1.0f);  // one second
  source->Play();
  engine.Run(10);
  EXPECT_EQ(device.FramesQueued(), 3 * FRAME);
  EXPECT_EQ(device.FramesDropped(), 7 * FRAME);
  EXPECT_EQ(device.QueuedFrames(), 3 * FRAME);
  EXPECT_FLOAT_EQ(source->time(), 10.0f / 60.0f);  // the clock's time, not the device's
}

TEST_F(DiskAudioTest, RealClockKeepsASmallLeadAndVoicesFollowWhatWasQueued) {
  Engine engine(ClockMode::Real, 60);
  AudioDeviceDef def;
  def.leadSeconds = 0.05;
  AudioDevice& device = InstallAudioDevice(engine, def);
  ASSERT_TRUE(device.IsOpen());
  device.SetHeld(true);  // nothing is consumed, so the lead is all that is ever queued
  AudioSource* source = MakeSource(Ramp(RATE), 1.0f);
  source->Play();
  engine.Run(5);
  const int lead = RATE / 20;
  EXPECT_EQ(device.QueuedFrames(), lead);
  EXPECT_EQ(device.FramesQueued(), lead);
  EXPECT_FLOAT_EQ(source->time(), static_cast<float>(lead) / RATE);
}

TEST_F(DiskAudioTest, ApplicationPauseHoldsTheOutput) {
  Engine engine(ClockMode::Real, 60);
  AudioDevice& device = InstallAudioDevice(engine);
  ASSERT_TRUE(device.IsOpen());
  EXPECT_FALSE(device.IsHeld());
  // With the device running, a paused application must leave its queue untouched.
  engine.SetApplicationPaused(true);
  engine.Step();
  int queued = device.QueuedFrames();
  ASSERT_GT(queued, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(device.QueuedFrames(), queued);
  engine.SetApplicationPaused(false);
  engine.Step();
  for (int i = 0; i < 500 && device.QueuedFrames() >= queued; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LT(device.QueuedFrames(), queued) << "playback resumes after the pause";
}

TEST(AudioDeviceFallback, NoRealDeviceMeansOneInfoLineAndTheSilentBackend) {
  // The test programs run with SDL's dummy driver, as on a machine without sound.
  ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
  Log::BeginCapture();
  {
    Engine engine(ClockMode::Simulated, 60);
    AudioDevice& device = InstallAudioDevice(engine);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.SampleRate(), 0);
    EXPECT_TRUE(device.advanceWithFrames);
    EXPECT_EQ(&engine.System<AudioSystem>(), &device) << "the device is the engine's audio system";
    auto lines = Log::Captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_NE(lines[0].text.find("no sound output"), std::string::npos);

    // Voices still keep time with the frames, and nothing is queued anywhere.
    AudioSource* source = MakeSource(Ramp(RATE), 1.0f);
    source->Play();
    engine.Run(6);
    EXPECT_NEAR(source->time(), 6.0f / 60.0f, 1e-6f);
    EXPECT_EQ(device.FramesQueued(), 0);
  }
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
