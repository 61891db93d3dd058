#include "platform/engine/media/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "tests/platform/media/temp_file.h"

namespace engine {
namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// The cases fill this by position, so the order of the fields is part of their meaning; a new
// field belongs at the end.
struct WavSpec {
  uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t subFormat = 1;
  int bits = 16;
  int channels = 1;
  int rate = 8000;
  bool oddChunkFirst = false;  // an odd-sized chunk before "data" tests the padding rule
  bool withData = true;
};

// Encodes samples (-1..1) as a WAV file in memory.
std::vector<uint8_t> MakeWav(const WavSpec& s, const std::vector<float>& samples) {
  std::vector<uint8_t> pcm;
  for (float v : samples) {
    if (s.format == 3 || (s.format == 0xFFFE && s.subFormat == 3)) {
      uint32_t u;
      // Copying the bits keeps the float exact, which is why the float case can ask for a
      // tolerance of zero.
      std::memcpy(&u, &v, 4);
      Put32(pcm, u);
    } else if (s.bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and 255.
      pcm.push_back(static_cast<uint8_t>(std::lround(v * 127.0f) + 128));
    } else if (s.bits == 16) {
      Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
    } else if (s.bits == 24) {
      int32_t x = static_cast<int32_t>(std::lround(v * 8388607.0f));
      pcm.insert(pcm.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16)});
    } else {
      // The factor stays a little under 2^31 - 1 = 2147483647, so a sample of 1.0 still fits in an
      // int32_t. A 12-bit spec also ends up here, since its header is what gets it refused.
      Put32(pcm, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 2147483000.0))));
    }
  }
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  PutTag(body, "fmt ");
  bool ext = s.format == 0xFFFE;
  // The extensible form adds 24 bytes to the basic 16: a 2-byte size, 2 bytes of valid bits, a
  // 4-byte channel mask and a 16-byte sub-format, whose first two bytes carry the real format
  // code.
  Put32(body, ext ? 40 : 16);
  Put16(body, s.format);
  Put16(body, static_cast<uint16_t>(s.channels));
  Put32(body, static_cast<uint32_t>(s.rate));
  Put32(body, static_cast<uint32_t>(s.rate * s.channels * s.bits / 8));
  Put16(body, static_cast<uint16_t>(s.channels * s.bits / 8));
  Put16(body, static_cast<uint16_t>(s.bits));
  if (ext) {
    Put16(body, 22);
    Put16(body, static_cast<uint16_t>(s.bits));
    Put32(body, 0);
    Put16(body, s.subFormat);
    for (int i = 0; i < 14; ++i) body.push_back(0);
  }
  if (s.oddChunkFirst) {
    PutTag(body, "LIST");
    // The size field says 3 without the pad byte, so a reader must skip 4 bytes to land on the
    // next tag.
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // 3 bytes plus the pad byte
  }
  if (s.withData) {
    PutTag(body, "data");
    Put32(body, static_cast<uint32_t>(pcm.size()));
    body.insert(body.end(), pcm.begin(), pcm.end());
  }
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  // The RIFF size leaves out the 8 bytes of tag and size in front of it; body already starts with
  // WAVE.
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

struct FormatCase {
  const char* label;
  WavSpec spec;
  float tolerance;
};

TEST(AudioClipWav, ReadsEverySupportedSampleFormat) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f, 0.1f, -0.2f};
  const FormatCase cases[] = {
      {"16-bit mono", {1, 1, 16, 1, 8000, false, true}, 1.0f / 16000},
      {"16-bit stereo, odd chunk", {1, 1, 16, 2, 22050, true, true}, 1.0f / 16000},
      {"8-bit", {1, 1, 8, 1, 8000, false, true}, 1.0f / 60},
      {"24-bit", {1, 1, 24, 2, 48000, false, true}, 1e-6f},
      {"32-bit integer", {1, 1, 32, 1, 8000, false, true}, 1e-6f},
      {"32-bit float", {3, 3, 32, 2, 44100, false, true}, 0.0f},
      {"extensible 16-bit", {0xFFFE, 1, 16, 2, 8000, false, true}, 1.0f / 16000},
  };
  TempFolder folder;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = folder.Write("tone.wav", MakeWav(c.spec, samples));
    auto clip = AudioClip::LoadWav(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "tone");
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->frequency(), c.spec.rate);
    EXPECT_EQ(clip->samples(), static_cast<int>(samples.size()) / c.spec.channels);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples()) / c.spec.rate);
    ASSERT_EQ(clip->data().size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(clip->data()[i], samples[i], c.tolerance) << "sample " << i;
    if (c.spec.channels == 2) {
      // Frame 1, channel 1 sits at index 1 * 2 + 1 = 3 of the interleaved data.
      EXPECT_NEAR(clip->Sample(1, 1), samples[3], c.tolerance) << "interleaved by channel";
    }
  }
}

TEST(AudioClipWav, DamagedOrUnsupportedFilesAreRefused) {
  struct Bad {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* logged;
  };
  std::vector<uint8_t> truncatedHeader = MakeWav({}, {0.1f});
  truncatedHeader.resize(10);
  WavSpec adpcm;
  adpcm.format = 2;
  WavSpec twelveBit;
  twelveBit.bits = 12;
  WavSpec noData;
  noData.withData = false;
  const std::vector<Bad> cases = {
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
      {"truncated header", truncatedHeader, "not a RIFF/WAVE file"},
      {"compressed", MakeWav(adpcm, {0.1f, 0.2f}), "is not PCM or float"},
      {"12-bit", MakeWav(twelveBit, {0.1f, 0.2f}), "12-bit samples are not supported"},
      {"no data chunk", MakeWav(noData, {}), "no data chunk"},
      {"empty data", MakeWav({}, {}), "no samples"},
  };
  TempFolder folder;
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.label);
    Log::BeginCapture();
    EXPECT_EQ(AudioClip::LoadWav(folder.Write("bad.wav", b.bytes)), nullptr);
    EXPECT_TRUE(Log::CapturedContains(b.logged, LogLevel::Error));
    Log::EndCapture();
  }
  Log::BeginCapture();
  EXPECT_EQ(AudioClip::LoadWav(folder.File("missing.wav")), nullptr);
  EXPECT_TRUE(Log::CapturedContains("missing.wav' does not exist", LogLevel::Error));
  EXPECT_EQ(AudioClip::Load(folder.File("music.ogg")), nullptr);
  EXPECT_TRUE(Log::CapturedContains("OGG clips are not supported yet", LogLevel::Error));
  Log::EndCapture();
}

TEST(AudioClipWav, LoadPicksTheReaderByExtension) {
  TempFolder folder;
  // The upper-case extension must still pick the WAV reader, and the clip name keeps its case but
  // loses the extension.
  std::string path = folder.Write("Jump.WAV", MakeWav({}, {0.5f, 0.5f}));
  auto clip = AudioClip::Load(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "Jump");
}

TEST(AudioClipData, SetAndGetDataCheckTheirRange) {
  Log::BeginCapture();
  EXPECT_EQ(AudioClip::Create("none", 0, 1, 8000), nullptr);
  auto clip = AudioClip::Create("c", 4, 2, 8000);
  ASSERT_NE(clip, nullptr);
  const float in[] = {1, 2, 3, 4};
  // The count is in floats and the offset in frames. The clip has room for 4 * 2 = 8 floats: 4 of
  // them from frame 2 fill indices 4 to 7, while from frame 3 they would need 6 to 9.
  EXPECT_TRUE(clip->SetData(in, 4, 2));
  EXPECT_FALSE(clip->SetData(in, 4, 3)) << "runs past the end";
  float out[2] = {};
  // Frame 3 starts at index 6, which holds the third input value.
  EXPECT_TRUE(clip->GetData(out, 2, 3));
  EXPECT_FLOAT_EQ(out[0], 3);
  EXPECT_FLOAT_EQ(clip->Sample(2, 1), 2);
  EXPECT_FLOAT_EQ(clip->Sample(9, 0), 0) << "outside the clip is silence";
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
