// VEYRA_ASSERT(condition, message): a broken invariant inside the engine (a programmer's
// error, never bad input from a file, the network or a player) stops the program.
// On in Debug builds (no NDEBUG) and in sanitizer builds (VEYRA_ASSERTS_ON): a false
// condition logs the file, line, condition and message and aborts. Off in release builds
// (RelWithDebInfo, Release): the condition is not evaluated and costs nothing, but it is
// still compiled, so it cannot rot.
#pragma once
#include <string_view>

#if !defined(NDEBUG) || defined(VEYRA_ASSERTS_ON)
#define VEYRA_ASSERTS_ENABLED 1
#else
#define VEYRA_ASSERTS_ENABLED 0
#endif

namespace engine {

/// Whether VEYRA_ASSERT checks in this build.
inline constexpr bool kAssertsEnabled = VEYRA_ASSERTS_ENABLED != 0;

/// Logs the failed assertion (stderr and the log) and aborts.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, std::string_view message);

}  // namespace engine

#if VEYRA_ASSERTS_ENABLED
#define VEYRA_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(__FILE__, __LINE__, #condition, (message)))
#else
// Unevaluated operand: type-checked, never run.
#define VEYRA_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
