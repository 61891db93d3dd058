/*
 * Maps each PrefsProblem to a fixed lowercase phrase; a value outside the enum falls past the
 * switch to "none".
 */
#include "platform/engine/prefs/prefs_problem.h"

namespace engine {

const char* PrefsProblemName(PrefsProblem problem) {
  switch (problem) {
    case PrefsProblem::None: return "none";
    case PrefsProblem::KeptAside: return "kept aside";
    case PrefsProblem::SaveRefused: return "save refused";
    case PrefsProblem::SaveFailed: return "save failed";
  }
  return "none";
}

}  // namespace engine
