#include "platform/gfx/audio/audio_clip_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"
#include "platform/gfx/audio/audio_device.h"
#include "platform/gfx/audio/wav_writer.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

std::string DataFile(const std::string& name) {
  return std::string(VEYRA_TEST_SOURCE_DIR) + "/tests/platform/gfx/audio/data/" + name;
}

// A file that cannot be opened gives an empty vector and no error. The buffer iterators read raw
// bytes, without skipping those that look like white space.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, so one path can be reused for many cases.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

float Peak(const AudioClip& clip, int channel) {
  float peak = 0;
  for (int i = 0; i < clip.samples(); ++i) peak = std::max(peak, std::fabs(clip.Sample(i, channel)));
  return peak;
}

// Upward zero crossings per second: the pitch of a pure tone.
double Pitch(const AudioClip& clip, int channel) {
  int crossings = 0;
  // Only a step from below zero to zero or above counts, so a sample of exactly zero is not
  // counted twice. A 440 Hz tone of 3 s has about 1320 such steps.
  for (int i = 1; i < clip.samples(); ++i)
    if (clip.Sample(i - 1, channel) < 0 && clip.Sample(i, channel) >= 0) ++crossings;
  return crossings / clip.length();
}

class AudioClipLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  void TearDown() override {
    Log::EndCapture();
    // The assets folder is static state, and one test points it at the temporary folder, which
    // goes away with the fixture.
    Paths::SetAssetsFolder("");
  }
  testing::TempFolder folder;
};

TEST_F(AudioClipLoaderTest, OggDecodesToTheEncodedTones) {
  auto clip = LoadAudioClip(DataFile("tone-stereo.ogg"));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "tone-stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 44100);
  // Three seconds at 44100 Hz make 132300 samples per channel.
  EXPECT_EQ(clip->samples(), 3 * 44100);  // the last page's position trims the final packet exactly
  // Lossy, so amplitudes and pitch match within the codec's error, channel by channel.
  EXPECT_NEAR(Peak(*clip, 0), 0.5f, 0.03f);
  // The two channels differ in loudness and pitch, so swapped or mixed channels would fail here.
  EXPECT_NEAR(Peak(*clip, 1), 0.25f, 0.02f);
  EXPECT_NEAR(Pitch(*clip, 0), 440.0, 6.0);
  EXPECT_NEAR(Pitch(*clip, 1), 880.0, 6.0);
  EXPECT_FALSE(Log::CapturedContains("OGG", LogLevel::Warning));
}

TEST_F(AudioClipLoaderTest, FormatIsChosenByContentNotName) {
  // OGG bytes under a .wav name, and WAV bytes under a .ogg name.
  std::string oggAsWav = folder.File("really-ogg.wav");
  WriteBytes(oggAsWav, ReadBytes(DataFile("tone-stereo.ogg")));
  const float samples[] = {0.5f, -0.25f, 0.125f, 0.0f};
  std::string wavAsOgg = folder.File("really-wav.ogg");
  // Four mono samples at 8000 Hz, a rate that cannot be confused with the OGG file's 44100.
  ASSERT_TRUE(SaveWav16(wavAsOgg, samples, 4, 1, 8000));

  auto a = LoadAudioClip(oggAsWav);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->channels(), 2);
  EXPECT_EQ(a->frequency(), 44100);
  auto b = LoadAudioClip(wavAsOgg);
  ASSERT_NE(b, nullptr);
  // The name still comes from the file name without its extension, even though the extension has
  // no say in the format.
  EXPECT_EQ(b->name, "really-wav");
  EXPECT_EQ(b->frequency(), 8000);
  ASSERT_EQ(b->samples(), 4);
  EXPECT_FLOAT_EQ(b->Sample(1, 0), -0.25f);
}

TEST_F(AudioClipLoaderTest, DamagedFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> ogg = ReadBytes(DataFile("tone-stereo.ogg"));
  ASSERT_GT(ogg.size(), 1000u);
  std::vector<uint8_t> garbledSetup = ogg;  // the setup header sits in the first pages
  for (size_t i = 120; i < 400; ++i) garbledSetup[i] ^= 0x5A;
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "the file is empty"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "neither a WAV nor an OGG Vorbis file"},
      {"ogg magic then noise", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "cannot read OGG"},
      {"ogg cut inside its headers", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 200), "cannot read OGG"},
      {"ogg with a garbled setup", garbledSetup, "cannot read OGG"},
      {"wav without chunks", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "cannot read WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Log::ClearCapture();
    std::string path = folder.File("damaged.bin");
    WriteBytes(path, c.bytes);
    EXPECT_EQ(LoadAudioClip(path), nullptr);
    EXPECT_TRUE(Log::CapturedContains(c.logged, LogLevel::Error));
    EXPECT_TRUE(Log::CapturedContains(path, LogLevel::Error)) << "the error names the file";
  }
  Log::ClearCapture();
  EXPECT_EQ(LoadAudioClip(folder.File("missing.ogg")), nullptr);
  EXPECT_TRUE(Log::CapturedContains("missing.ogg' does not exist", LogLevel::Error));
}

TEST_F(AudioClipLoaderTest, TruncatedOggKeepsTheAudioBeforeTheCut) {
  const std::vector<uint8_t> ogg = ReadBytes(DataFile("tone-stereo.ogg"));
  auto whole = LoadOggFromMemory(ogg.data(), ogg.size(), "whole");
  ASSERT_NE(whole, nullptr);
  // Keeps the first three quarters of the bytes. That is well past the headers, so there is audio
  // to save, unlike the 200 byte cut in the test above, which is refused.
  std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() * 3 / 4));
  auto part = LoadOggFromMemory(cut.data(), cut.size(), "cut");
  ASSERT_NE(part, nullptr);
  // The loss is logged as a warning and not an error, since a clip is still returned.
  EXPECT_TRUE(Log::CapturedContains("OGG cut: the file ends early", LogLevel::Warning));
  EXPECT_GT(part->samples(), 0);
  EXPECT_LT(part->samples(), whole->samples());
  // What survives is the start of the same decode.
  for (int i = 0; i < part->samples(); i += 97) ASSERT_FLOAT_EQ(part->Sample(i, 0), whole->Sample(i, 0)) << i;
}

TEST_F(AudioClipLoaderTest, OggReachesSourcesThroughTheAssetsFolder) {
  // Relative clip paths are looked up from this folder, so "sounds/tone.ogg" below means the copy
  // written here.
  Paths::SetAssetsFolder(folder.Path());
  ASSERT_TRUE(Paths::EnsureFolder(folder.File("sounds")));
  WriteBytes(folder.File("sounds/tone.ogg"), ReadBytes(DataFile("tone-stereo.ogg")));

  auto direct = LoadAudioAsset("sounds/tone.ogg");
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->name, "tone");

  // Scene sources load clip paths through AudioClip::Load, which reads OGG once registered.
  Engine engine;
  // The direct load above has already worked on this same file, so the null comes from the missing
  // reader and not from the data.
  EXPECT_EQ(AudioClip::Load(folder.File("sounds/tone.ogg")), nullptr);
  RegisterOggClipReader();
  GameObject* go = GameObject::Create("Music");
  // Kept inactive while the source is set up. On an active object the source would wake inside
  // AddComponent, before clipPath has a value; this way the clip loads and starts when the object
  // is switched on.
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->clipPath = "sounds/tone.ogg";
  go->SetActive(true);
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->samples(), direct->samples());
  EXPECT_TRUE(source->isPlaying());  // playOnAwake
}

// The reader belongs to the engine that registered it: an engine with an audio output does
// not make OGG paths load in the next one, whichever tests ran before.
TEST_F(AudioClipLoaderTest, TheOggReaderGoesWithItsEngine) {
  const std::string path = DataFile("tone-stereo.ogg");
  {
    Engine withOutput;
    // Registers the OGG reader along with the audio output, so no separate call to
    // RegisterOggClipReader is needed.
    InstallAudioDevice(withOutput);
    EXPECT_NE(AudioClip::Load(path), nullptr);
    {
      // While this engine lives it is the one AudioClip::Load asks. When its scope ends, the outer
      // engine is asked again with its reader still in place.
      Engine inner;
      EXPECT_EQ(AudioClip::Load(path), nullptr) << "a second engine in the process has no reader of its own";
    }
    EXPECT_NE(AudioClip::Load(path), nullptr) << "the first engine keeps its reader";
  }
  // Built after the engine with the output is gone. Its load fails with the logged error, so the
  // registration did not outlive its owner.
  Engine next;
  EXPECT_EQ(AudioClip::Load(path), nullptr);
  EXPECT_TRUE(Log::CapturedContains("OGG clips are not supported yet", LogLevel::Error));
  EXPECT_EQ(AudioClip::Load(path), nullptr) << "and with no engine at all";
}

}  // namespace
}  // namespace engine
