/*
 * Each behaviour can deactivate its own object in a single start-up callback; none of them
 * switches it on again.
 */
#include "game/misc/build_switches.h"

#include "game/misc/build_query.h"
#include "platform/engine/core/game_object.h"

void RecenteringDialog::Awake() {
  if (!GameBuild::HasFlag("DAYDREAM")) gameObject()->SetActive(false);
}

void CanvasActivation::Awake() {
  if (GameBuild::HasFlag("DAYDREAM")) gameObject()->SetActive(false);
}

void DisableOnStart::Start() { gameObject()->SetActive(false); }
