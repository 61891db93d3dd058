// PrefsProblem: what went wrong with a preferences file, so a program can end a run whose
// preferences are not safe with a clear message and a failing exit code.
#pragma once

namespace engine {

/// What went wrong with a preferences file, if anything.
enum class PrefsProblem {
  None,         ///< read (or absent: a first run), and every save so far written
  KeptAside,    ///< damaged or unreadable at load: renamed aside, the store started empty
  SaveRefused,  ///< could not be read nor kept aside: left in place and never saved over
  SaveFailed,   ///< the last save could not write the file (read-only folder, disk full)
};

/// Short name of a problem ("kept aside").
[[nodiscard]] const char* PrefsProblemName(PrefsProblem problem);

}  // namespace engine
