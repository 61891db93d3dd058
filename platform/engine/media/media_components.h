// RegisterMediaComponents: the engine's drawing, sound, animation and physics components by
// their class names, so scene and prefab files can name them ("MeshRenderer", "BoxCollider").
#pragma once

namespace engine {

/// Registers MeshFilter, MeshRenderer, Camera, Light, Animator, AudioSource, AudioListener,
/// ParticleSystem, BoxCollider, SphereCollider and Rigidbody (again is harmless).
void RegisterMediaComponents();

}  // namespace engine
