// tilegen: writes the sample content server's pictures (promotion tiles, the native ad's
// banner and beacon pixels) below a folder.
//   tilegen [--out DIR] [--only FILE]   writes every file (or just FILE, a path below DIR such
//                                       as cp/img/sky-glider.png) below DIR (default devcontent)
//   tilegen --list                      prints the files and what they are for
// The output depends on nothing but this program and the DejaVu Sans Bold font of
// fonts-dejavu-core: the same build writes the same bytes.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/engine/core/paths.h"
#include "tools/common/generator_args.h"
#include "tools/tilegen/tiles.h"

int main(int argc, char** argv) {
  tools::GeneratorArgs args;
  if (!tools::ParseGeneratorArgs(argc, argv, "tilegen", "devcontent", args)) return 2;
  if (args.list) {
    for (const auto& r : tilegen::Recipes()) std::printf("%-34s %3d x %-3d  %s\n", r.file.c_str(), r.width, r.height, r.purpose.c_str());
    return 0;
  }
  if (!args.only.empty() && tilegen::FindRecipe(args.only) == nullptr) {
    std::fprintf(stderr, "tilegen: no file named %s (see --list)\n", args.only.c_str());
    return 2;
  }
  int failures = 0;
  for (const auto& r : tilegen::Recipes()) {
    if (!args.only.empty() && r.file != args.only) continue;
    const std::string path = engine::Paths::Join(args.outDir, r.file);
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (!engine::Paths::EnsureFolder(folder)) {
      std::fprintf(stderr, "tilegen: cannot create %s\n", folder.c_str());
      ++failures;
      continue;
    }
    const std::vector<uint8_t> bytes = tilegen::Encode(r);
    if (bytes.empty()) {
      std::fprintf(stderr, "tilegen: cannot draw %s (is %s there? fonts-dejavu-core has it)\n", r.file.c_str(), tilegen::NAME_FONT_PATH);
      ++failures;
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "tilegen: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %d x %d\n", path.c_str(), r.width, r.height);
  }
  return failures == 0 ? 0 : 1;
}
