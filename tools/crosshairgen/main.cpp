// crosshairgen: writes the stereo crosshair's textures (RGBA PNG) into a folder.
//   crosshairgen [--out DIR] [--only FILE]   writes every texture (or just FILE) into DIR
//                                            (default assets/Textures)
//   crosshairgen --list                      prints the textures and what they are for
// The output depends on nothing but this program: the same build writes the same bytes.
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "platform/engine/core/paths.h"
#include "tools/common/generator_args.h"
#include "tools/crosshairgen/crosshair_textures.h"

int main(int argc, char** argv) {
  tools::GeneratorArgs args;
  if (!tools::ParseGeneratorArgs(argc, argv, "crosshairgen", "assets/Textures", args)) return 2;
  if (args.list) {
    for (const auto& r : crosshairgen::Recipes()) std::printf("%-20s %3d x %-3d  %s\n", r.file.c_str(), r.size, r.size, r.purpose.c_str());
    return 0;
  }
  if (!args.only.empty() && crosshairgen::FindRecipe(args.only) == nullptr) {
    std::fprintf(stderr, "crosshairgen: no texture named %s (see --list)\n", args.only.c_str());
    return 2;
  }
  if (!engine::Paths::EnsureFolder(args.outDir)) {
    std::fprintf(stderr, "crosshairgen: cannot create %s\n", args.outDir.c_str());
    return 1;
  }
  stbi_write_png_compression_level = 9;  // the files are checked in: small beats quick
  int failures = 0;
  for (const auto& r : crosshairgen::Recipes()) {
    if (!args.only.empty() && r.file != args.only) continue;
    const std::vector<uint8_t> rgba = crosshairgen::Render(r);
    const std::string path = engine::Paths::Join(args.outDir, r.file);
    if (stbi_write_png(path.c_str(), r.size, r.size, 4, rgba.data(), r.size * 4) == 0) {
      std::fprintf(stderr, "crosshairgen: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %d x %d\n", path.c_str(), r.size, r.size);
  }
  return failures == 0 ? 0 : 1;
}
