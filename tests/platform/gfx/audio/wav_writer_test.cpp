/*
 * Checks the 16-bit WAV encoder by handing its bytes straight to AudioClip's in-memory reader, so
 * header and samples are judged by the clip that comes out. Separate tests cover the round trip
 * for several layouts, samples beyond full scale, and refusals. A refused encode gives an empty
 * buffer and a failed save gives false, and both are logged.
 */
#include "platform/gfx/audio/wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/media/audio_clip.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

TEST(WavWriter, RoundTripsThroughTheWavReader) {
  struct Case {
    int channels, rate;
  };
  for (Case c : {Case{1, 22050}, Case{2, 48000}, Case{1, 8000}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
    std::vector<float> samples;
    const size_t frames = 301;  // odd, so no size happens to line up
    for (size_t i = 0; i < frames * static_cast<size_t>(c.channels); ++i)
      samples.push_back(static_cast<float>(0.9 * std::sin(0.37 * static_cast<double>(i)) * (i % 3 == 0 ? 1 : -0.5)));
    std::vector<uint8_t> bytes = EncodeWav16(samples.data(), frames, c.channels, c.rate);
    // A 44-byte header, then two bytes per sample: the stereo case has 602 samples, so 1248 bytes.
    ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
    auto clip = AudioClip::LoadWavFromMemory(bytes.data(), bytes.size(), "round trip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    ASSERT_EQ(clip->samples(), static_cast<int>(frames));
    // Rounding to 16 bits moves a sample by at most half a step of 1/32768; the extra 1e-7 covers
    // float error.
    for (size_t i = 0; i < samples.size(); ++i)
      ASSERT_NEAR(clip->data()[i], samples[i], 0.5f / 32768.0f + 1e-7f) << "sample " << i;
  }
}

TEST(WavWriter, ClampsOutOfRangeSamples) {
  const float samples[] = {1.0f, 1.7f, -1.0f, -3.0f, 0.0f};
  std::vector<uint8_t> bytes = EncodeWav16(samples, 5, 1, 44100);
  auto clip = AudioClip::LoadWavFromMemory(bytes.data(), bytes.size(), "clamped");
  ASSERT_NE(clip, nullptr);
  // The largest 16-bit value is 32767 and the reader divides by 32768, so positive full scale
  // comes back one step short of 1 while -1 is exact.
  EXPECT_FLOAT_EQ(clip->Sample(0, 0), 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(clip->Sample(1, 0), 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(clip->Sample(2, 0), -1.0f);
  EXPECT_FLOAT_EQ(clip->Sample(3, 0), -1.0f);
  EXPECT_FLOAT_EQ(clip->Sample(4, 0), 0.0f);
}

TEST(WavWriter, RefusesBadInputAndUnwritablePaths) {
  Log::BeginCapture();
  const float one = 0.5f;
  EXPECT_TRUE(EncodeWav16(nullptr, 1, 1, 44100).empty());
  EXPECT_TRUE(EncodeWav16(&one, 0, 1, 44100).empty());
  EXPECT_TRUE(EncodeWav16(&one, 1, 0, 44100).empty());
  EXPECT_TRUE(EncodeWav16(&one, 1, 1, 0).empty());
  EXPECT_EQ(Log::CapturedCount("EncodeWav16"), 4);
  testing::TempFolder folder;
  EXPECT_FALSE(SaveWav16(folder.File("no-such-folder/out.wav"), &one, 1, 1, 44100));
  EXPECT_TRUE(Log::CapturedContains("cannot write WAV", LogLevel::Error));
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
