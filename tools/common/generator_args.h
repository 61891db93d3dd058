// The command line the content generators share: [--out DIR] [--only FILE] [--list].
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

namespace tools {

/// What a generator was asked to do.
struct GeneratorArgs {
  std::string outDir;  ///< folder to write into (the tool's own default)
  std::string only;    ///< one file to write, or empty for all
  bool list = false;   ///< print the recipes instead of writing
};

/// Parses the generator's arguments; false (usage printed to stderr) on anything else.
inline bool ParseGeneratorArgs(int argc, char** argv, const char* tool, const char* defaultOut, GeneratorArgs& out) {
  out.outDir = defaultOut;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out.outDir = argv[++i];
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      out.only = argv[++i];
    } else if (std::strcmp(argv[i], "--list") == 0) {
      out.list = true;
    } else {
      std::fprintf(stderr, "usage: %s [--out DIR] [--only FILE] [--list]\n", tool);
      return false;
    }
  }
  return true;
}

}  // namespace tools
