// Leak checking under the sanitizer: SDL and Mesa load GL modules, allocate in them and
// unload them again (EGL probing its platforms, SDL unloading its GL library), so
// LeakSanitizer reports those bytes from an "<unknown module>" that no suppression can
// name. Keeping the modules loaded (NODELETE) lets a report name them, and
// tests/support/lsan.supp suppresses them by that name. Does nothing in other builds.
#pragma once
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace engine {

/// Call first thing in main() of programs that open GL (usually the program and test mains).
inline void PinSystemGlModules() {
#if defined(__SANITIZE_ADDRESS__)
  static const char* const modules[] = {
      "libEGL.so.1",
      "libEGL_mesa.so.0",
      "libgbm.so.1",
      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
  };
  // Not libGL/libGLX: pinned, their thread-local blocks upset the leak checker's thread scan
  // at exit ("Tracer caught signal 11").
  for (const char* m : modules)
    if (m[0] != '/' || access(m, R_OK) == 0) (void)dlopen(m, RTLD_LAZY | RTLD_NODELETE);
#endif
}

}  // namespace engine
