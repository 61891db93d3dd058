// Sounds named by scenes and data come from a copy of the assets folder a user may have
// damaged: a folder, FIFO, device or link where a sound should be is refused at once with
// one error line, and the game goes on silent for that sound. Each case runs in a bounded
// child so a reader that blocks or reads without end fails instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/gfx/audio/audio_clip_loader.h"
#include "platform/gfx/audio/wav_writer.h"
#include "tests/support/bad_input.h"
#include "tests/support/bounded_child.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ChildEnd;
using testing::RunBoundedChild;

std::string DataFile(const std::string& name) {
  return std::string(VEYRA_TEST_SOURCE_DIR) + "/tests/platform/gfx/audio/data/" + name;
}

// The loaders a sound path can reach: the media module's (by extension, OGG through the
// registered reader) and the audio module's (by content).
struct Loader {
  const char* name;
  std::function<std::shared_ptr<AudioClip>(const std::string&)> asset;  // a path below the assets folder
  std::function<std::shared_ptr<AudioClip>(const std::string&)> file;   // a path on disk
};

std::vector<Loader> Loaders() {
  return {
      {"AudioClip", [](const std::string& p) { return AudioClip::LoadAsset(p); },
       [](const std::string& p) { return AudioClip::Load(p); }},
      {"LoadAudioClip", [](const std::string& p) { return LoadAudioAsset(p); },
       [](const std::string& p) { return LoadAudioClip(p); }},
  };
}

// True when loading gives no clip, throws nothing and logs an error containing `cause`.
bool RefusedWith(const std::function<std::shared_ptr<AudioClip>()>& load, const std::string& cause) {
  Engine engine;
  RegisterOggClipReader();
  Log::BeginCapture();
  std::shared_ptr<AudioClip> clip;
  try {
    clip = load();
  } catch (...) {
    return false;
  }
  const bool said = Log::CapturedContains(cause, LogLevel::Error);
  Log::EndCapture();
  return !clip && said;
}

class SoundFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Paths::AssetsFolder();
    assets_ = folder_.File("assets");
    outside_ = folder_.File("outside");
    fs::create_directories(assets_ + "/sounds");
    fs::create_directories(outside_);
    Paths::SetAssetsFolder(assets_);
    fs::copy_file(DataFile("tone-stereo.ogg"), assets_ + "/sounds/good.ogg");
    fs::copy_file(DataFile("tone-stereo.ogg"), outside_ + "/secret.ogg");
  }
  void TearDown() override { Paths::SetAssetsFolder(saved_); }

  testing::TempFolder folder_;
  std::string saved_, assets_, outside_;
};

TEST_F(SoundFilesTest, SpecialFilesAndPathsLeavingTheAssetsAreRefusedAtOnce) {
  // A FIFO that unblocks wrong readers: the refusal must name it, not read it as empty.
  testing::UnblockingFifo fifo(assets_ + "/sounds/pipe.ogg");
  ASSERT_TRUE(fifo.Made());
  ASSERT_EQ(::mkfifo((assets_ + "/sounds/stuck.wav").c_str(), 0600), 0);  // no writer ever comes
  fs::create_directories(assets_ + "/sounds/folder.wav");
  fs::create_directories(assets_ + "/sounds/folder.ogg");
  fs::create_symlink("/dev/zero", assets_ + "/sounds/zero.wav");
  fs::create_symlink("/dev/zero", assets_ + "/sounds/zero.ogg");
  fs::create_symlink(outside_ + "/secret.ogg", assets_ + "/sounds/secret.ogg");
  fs::create_symlink(outside_, assets_ + "/linked");
  fs::create_symlink("pipe.ogg", assets_ + "/sounds/to-pipe.ogg");  // a link inside, to a FIFO
  {
    std::ofstream big(assets_ + "/sounds/big.wav", std::ios::binary);
    big << "RIFF";
  }
  fs::resize_file(assets_ + "/sounds/big.wav", AudioClip::MAX_FILE_BYTES + 1);  // sparse: no disk used

  struct Case {
    std::string path, cause;
  };
  const std::vector<Case> cases = {
      {"sounds/folder.wav", "is a folder, not a regular file"},
      {"sounds/folder.ogg", "is a folder, not a regular file"},
      {"sounds/pipe.ogg", "is a pipe (FIFO), not a regular file"},
      {"sounds/stuck.wav", "is a pipe (FIFO), not a regular file"},
      {"sounds/to-pipe.ogg", "is a pipe (FIFO), not a regular file"},
      {"sounds/zero.wav", "leads outside the assets folder"},
      {"sounds/zero.ogg", "leads outside the assets folder"},
      {"sounds/secret.ogg", "leads outside the assets folder"},
      {"linked/secret.ogg", "leads outside the assets folder"},
      {"../outside/secret.ogg", "'..' is not allowed"},
      {outside_ + "/secret.ogg", "absolute paths are not allowed"},
      {"sounds/big.wav", "is larger than " + std::to_string(AudioClip::MAX_FILE_BYTES) + " bytes"},
      {"sounds/missing.ogg", "does not exist"},
  };
  for (const Loader& loader : Loaders()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(loader.name) + " " + c.path);
      const ChildEnd end = RunBoundedChild([&] { return RefusedWith([&] { return loader.asset(c.path); }, c.cause); });
      EXPECT_EQ(end, ChildEnd::Passed) << testing::ChildEndName(end);
    }
    // The good sound next to them still loads.
    Engine engine;
    RegisterOggClipReader();
    EXPECT_NE(loader.asset("sounds/good.ogg"), nullptr) << loader.name;
  }
}

TEST_F(SoundFilesTest, DevicesAndFoldersNamedByFilePathAreRefused) {
  // Paths on disk (not below the assets folder) still go through the checked reader.
  fs::create_symlink("/dev/zero", outside_ + "/zero.wav");
  fs::create_symlink("/dev/zero", outside_ + "/zero.ogg");
  fs::create_directories(outside_ + "/folder.wav");
  ASSERT_EQ(::mkfifo((outside_ + "/stuck.ogg").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {outside_ + "/zero.wav", "is a device, not a regular file"},
      {outside_ + "/zero.ogg", "is a device, not a regular file"},
      {outside_ + "/folder.wav", "is a folder, not a regular file"},
      {outside_ + "/stuck.ogg", "is a pipe (FIFO), not a regular file"},
  };
  for (const Loader& loader : Loaders()) {
    for (const auto& [path, cause] : cases) {
      SCOPED_TRACE(std::string(loader.name) + " " + path);
      const ChildEnd end = RunBoundedChild([&] { return RefusedWith([&] { return loader.file(path); }, cause); });
      EXPECT_EQ(end, ChildEnd::Passed) << testing::ChildEndName(end);
    }
  }
}

TEST_F(SoundFilesTest, DamagedSoundsAreLoggedNeverThrown) {
  // A WAV whose data chunk claims more than it has, one with no samples, garbage named .ogg.
  const std::vector<float> samples(64, 0.25f);
  std::vector<uint8_t> wav = EncodeWav16(samples.data(), samples.size(), 1, 8000);
  ASSERT_EQ(wav.size(), 44u + 128u);
  std::vector<uint8_t> claims = wav;
  claims[40] = claims[41] = claims[42] = claims[43] = 0xFF;
  std::vector<uint8_t> empty(wav.begin(), wav.begin() + 44);
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(assets_ + "/sounds/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("claims.wav", claims);
  write("empty.wav", empty);
  write("garbage.ogg", std::vector<uint8_t>(5000, 0x4F));
  Engine engine;
  RegisterOggClipReader();
  for (const Loader& loader : Loaders()) {
    Log::BeginCapture();
    std::shared_ptr<AudioClip> claimsClip, emptyClip, garbageClip;
    EXPECT_NO_THROW(claimsClip = loader.asset("sounds/claims.wav"));
    EXPECT_NO_THROW(emptyClip = loader.asset("sounds/empty.wav"));
    EXPECT_NO_THROW(garbageClip = loader.asset("sounds/garbage.ogg"));
    ASSERT_NE(claimsClip, nullptr) << loader.name << ": a truncated data chunk keeps what it has";
    EXPECT_EQ(claimsClip->samples(), 64);
    EXPECT_EQ(emptyClip, nullptr);
    EXPECT_EQ(garbageClip, nullptr);
    EXPECT_TRUE(Log::CapturedContains("no samples", LogLevel::Error)) << loader.name;
    Log::EndCapture();
  }
}

}  // namespace
}  // namespace engine
