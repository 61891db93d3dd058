// soundgen: writes the game's sounds (mono 16-bit WAV at 22050 Hz) into a folder.
//   soundgen [--out DIR]   writes every sound into DIR (default assets/sounds)
//   soundgen --list        prints the sounds and what they are for
// The output depends on nothing but this program: the same build writes the same bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/core/paths.h"
#include "platform/gfx/audio/wav_writer.h"
#include "tools/soundgen/sounds.h"
#include "tools/soundgen/synth.h"

using namespace engine;

int main(int argc, char** argv) {
  std::string outDir = "assets/sounds";
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outDir = argv[++i];
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else {
      std::fprintf(stderr, "usage: soundgen [--out DIR] [--list]\n");
      return 2;
    }
  }
  if (list) {
    for (const auto& r : soundgen::Recipes()) std::printf("%-24s %s\n", r.file.c_str(), r.purpose.c_str());
    return 0;
  }
  if (!Paths::EnsureFolder(outDir)) {
    std::fprintf(stderr, "soundgen: cannot create %s\n", outDir.c_str());
    return 1;
  }
  int failures = 0;
  for (const auto& r : soundgen::Recipes()) {
    std::vector<float> samples = r.make();
    std::string path = Paths::Join(outDir, r.file);
    if (!SaveWav16(path, samples.data(), samples.size(), 1, soundgen::SAMPLE_RATE)) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(samples.size()) / soundgen::SAMPLE_RATE);
  }
  return failures == 0 ? 0 : 1;
}
