// The game's sounds in assets/sounds: present, the expected length, audible, not clipping,
// loops without a seam, and exactly what tools/soundgen makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/paths.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/gfx/audio/audio_clip_loader.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// The file name is relative to the sounds folder. The loop flag picks the check on the clip's end:
// a loop must join its own start, a one-shot must have faded out.
struct Shipped {
  const char* file;
  double seconds;
  bool loop;
};

// The list that all three tests walk, built on the first call. A sound added here must also be
// written by the generator, because the last test compares the number of files it makes with this
// list's size.
const std::vector<Shipped>& Sounds() {
  static const std::vector<Shipped> sounds = {
      {"coin-pickup.wav", 0.45, false},   {"oxygen-bubble.wav", 0.40, false},      {"magnet-pickup.wav", 0.60, false},
      {"magnet-hum.wav", 1.00, true},     {"boost-powerup.wav", 0.90, false},      {"game-over-hit.wav", 0.50, false},
      {"side-hit.wav", 0.35, false},      {"oxygen-alert.wav", 0.70, false},       {"no-oxygen.wav", 1.40, false},
      {"ui-click.wav", 0.05, false},      {"level-up.wav", 1.10, false},           {"game-over.wav", 1.80, false},
      {"ambient-underwater.wav", 6.00, true},
  };
  return sounds;
}

std::string SoundsFolder() { return Paths::Join(Paths::AssetsFolder(), "sounds"); }

TEST(ShippedSounds, LoadWithTheirLengthsAndHealthyLevels) {
  for (const Shipped& s : Sounds()) {
    SCOPED_TRACE(s.file);
    auto clip = LoadAudioAsset(std::string("sounds/") + s.file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // The tolerance is one sample at 22050 Hz, since a length need not come to a whole number of
    // samples: 0.35 s is 7717.5 of them.
    EXPECT_NEAR(clip->length(), s.seconds, 1.0 / 22050);
    float peak = 0;
    double energy = 0;
    int fullScale = 0;
    for (float v : clip->data()) {
      peak = std::max(peak, std::fabs(v));
      energy += static_cast<double>(v) * v;
      if (std::fabs(v) >= 0.999f) ++fullScale;
    }
    // The peak alone would let a lone click in a silent file through. One sample of 0.5 among
    // 22050 gives an RMS of about 0.003, far under the limit.
    const double rms = std::sqrt(energy / static_cast<double>(clip->data().size()));
    EXPECT_GE(peak, 0.4f) << "too quiet";
    EXPECT_LE(peak, 0.95f) << "no headroom";
    EXPECT_EQ(fullScale, 0) << "clipped samples";
    EXPECT_GT(rms, 0.03) << "mostly silence";
    const auto& d = clip->data();
    if (s.loop) {
      // The step from the last sample back to the first is no bigger than the steps inside.
      float largestStep = 0;
      // The limit comes from the clip itself, so a jump that passes in a rough sound fails in a
      // smooth one.
      for (size_t i = 1; i < d.size(); ++i) largestStep = std::max(largestStep, std::fabs(d[i] - d[i - 1]));
      EXPECT_LE(std::fabs(d.front() - d.back()), largestStep);
    } else {
      EXPECT_LT(std::fabs(d.back()), 0.01f) << "one-shots end faded, without a click";
    }
  }
}

TEST(ShippedSounds, StayFarBelowTwoMegabytes) {
  std::uintmax_t total = 0;
  // file_size throws when a file is missing, which fails the test instead of counting it as zero
  // bytes.
  for (const Shipped& s : Sounds()) total += std::filesystem::file_size(Paths::Join(SoundsFolder(), s.file));
  EXPECT_LT(total, 1024u * 1024u);
}

TEST(ShippedSounds, AreWhatTheGeneratorMakes) {
  testing::TempFolder folder;
  const std::string tool = std::string(VEYRA_TEST_BIN_DIR) + "/soundgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  // The single quotes keep a path with spaces as one shell argument. Only standard output is
  // discarded, so error messages still show.
  const std::string command = "'" + tool + "' --out '" + folder.Path() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(folder.Entries().size(), Sounds().size()) << "the generator and this list name the same sounds";
  for (const Shipped& s : Sounds()) {
    SCOPED_TRACE(s.file);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the binary contents of both
    // files.
    EXPECT_TRUE(testing::ReadFile(folder.File(s.file)) == testing::ReadFile(Paths::Join(SoundsFolder(), s.file)))
        << "regenerate with soundgen (see assets/sounds/README.md)";
  }
}

}  // namespace
}  // namespace engine
