/*
 * Ties each drawing, sound, animation and physics component class to the name it goes by in scene
 * and prefab files. The type argument picks the class and the string is its key, so a file that
 * uses a name stops matching if that string changes here.
 */
#include "platform/engine/media/media_components.h"

#include "platform/engine/media/animator.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"
#include "platform/engine/scene/component_registry.h"

namespace engine {

void RegisterMediaComponents() {
  ComponentRegistry::Register<MeshFilter>("MeshFilter");
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<Light>("Light");
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<AudioListener>("AudioListener");
  // Particle systems register through a function of their own, so their name is not among the
  // strings here.
  RegisterParticleSystem();
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

}  // namespace engine
