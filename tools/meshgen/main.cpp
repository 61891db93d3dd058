// meshgen: writes the game's generated models (Wavefront OBJ) into a folder.
//   meshgen [--out DIR] [--only FILE]   writes every model (or just FILE) into DIR
//                                       (default assets/models)
//   meshgen --list                      prints the models, their seeds, triangles and sizes
// The output depends on nothing but this program: the same build writes the same bytes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/engine/core/paths.h"
#include "tools/common/generator_args.h"
#include "tools/meshgen/models.h"

using namespace engine;

int main(int argc, char** argv) {
  tools::GeneratorArgs args;
  if (!tools::ParseGeneratorArgs(argc, argv, "meshgen", "assets/models", args)) return 2;
  const std::string& outDir = args.outDir;
  const std::string& only = args.only;
  const bool list = args.list;
  if (list) {
    for (const auto& r : meshgen::Recipes()) {
      const meshgen::Model model = r.build(r.seed);
      std::printf("%-22s seed 0x%-5X %5zu triangles (budget %zu)  %s\n", r.file.c_str(), r.seed,
                  model.TriangleCount(), r.triangleBudget, r.purpose.c_str());
    }
    return 0;
  }
  if (!only.empty() && meshgen::FindRecipe(only) == nullptr) {
    std::fprintf(stderr, "meshgen: no model named %s (see --list)\n", only.c_str());
    return 2;
  }
  if (!Paths::EnsureFolder(outDir)) {
    std::fprintf(stderr, "meshgen: cannot create %s\n", outDir.c_str());
    return 1;
  }
  int failures = 0;
  for (const auto& r : meshgen::Recipes()) {
    if (!only.empty() && &r != meshgen::FindRecipe(only)) continue;
    const std::string text = meshgen::BuildObj(r), path = Paths::Join(outDir, r.file);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "meshgen: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %zu bytes\n", path.c_str(), text.size());
  }
  return failures == 0 ? 0 : 1;
}
