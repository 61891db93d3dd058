// texgen: writes the game's generated textures (RGB PNG) into a folder.
//   texgen [--out DIR] [--only FILE]   writes every texture (or just FILE) into DIR
//                                      (default assets/textures)
//   texgen --list                      prints the textures and what they are for
// The output depends on nothing but this program: the same build writes the same bytes.
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/core/paths.h"
#include "tools/common/generator_args.h"
#include "tools/texgen/textures.h"

using namespace engine;

int main(int argc, char** argv) {
  tools::GeneratorArgs args;
  if (!tools::ParseGeneratorArgs(argc, argv, "texgen", "assets/textures", args)) return 2;
  const std::string& outDir = args.outDir;
  const std::string& only = args.only;
  const bool list = args.list;
  if (list) {
    for (const auto& r : texgen::Recipes())
      std::printf("%-24s %4d x %-4d seed 0x%X  %s\n", r.file.c_str(), r.width, r.height, r.seed, r.purpose.c_str());
    return 0;
  }
  if (!only.empty() && texgen::FindRecipe(only) == nullptr) {
    std::fprintf(stderr, "texgen: no texture named %s (see --list)\n", only.c_str());
    return 2;
  }
  if (!Paths::EnsureFolder(outDir)) {
    std::fprintf(stderr, "texgen: cannot create %s\n", outDir.c_str());
    return 1;
  }
  stbi_write_png_compression_level = 9;  // the files are checked in: small beats quick
  int failures = 0;
  for (const auto& r : texgen::Recipes()) {
    if (!only.empty() && &r != texgen::FindRecipe(only)) continue;
    const std::vector<uint8_t> rgb = texgen::RenderRows(r, 0, r.height);
    const std::string path = Paths::Join(outDir, r.file);
    if (stbi_write_png(path.c_str(), r.width, r.height, 3, rgb.data(), r.width * 3) == 0) {
      std::fprintf(stderr, "texgen: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %d x %d\n", path.c_str(), r.width, r.height);
  }
  return failures == 0 ? 0 : 1;
}
