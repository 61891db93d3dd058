#include "platform/engine/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/core/log.h"

namespace engine {

void AssertFailed(const char* file, int line, const char* condition, std::string_view message) {
  std::string text = std::string(file) + ":" + std::to_string(line) + ": assertion failed: " + condition + ": " +
                     std::string(message);
  // stderr first and flushed: the log may be what is broken.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  Log::Error("assert", text);
  std::abort();
}

}  // namespace engine
