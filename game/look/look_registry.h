// The underwater look's scene components (models, pick-up motion, fog and light, the sand,
// caustics, plants, kelp and fish), registered by name for scene and prefab files.
#pragma once

/// Registers the look's components with the scene registry (later calls do nothing).
void RegisterLookComponents();

