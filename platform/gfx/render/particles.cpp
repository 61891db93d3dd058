// Particle drawing: each ParticleSystem's live particles become camera-facing quads in one
// vertex buffer and go out in one draw call, after the scene's meshes, depth tested against
// them but not written. Alpha-blended systems are sorted back to front (systems by their
// position, particles within one by their own depth); additive ones need no order.
#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {

void Renderer::Impl::CollectParticles(ParticleSystem& system, const Camera& camera) {
  if (system.particleCount() == 0 || !system.isActiveAndEnabled()) return;
  if (!camera.cullingMask.Contains(system.gameObject()->layer)) return;
  float distance = Vector3::Dot(system.transform()->position() - cameraPosition, camera.transform()->forward());
  emitters.push_back({&system, distance});
}

void Renderer::Impl::ShutdownParticles() {
  if (particleVao) glDeleteVertexArrays(1, &particleVao);
  if (particleVbo) glDeleteBuffers(1, &particleVbo);
  if (particleIbo) glDeleteBuffers(1, &particleIbo);
  particleVao = particleVbo = particleIbo = 0;
  particleVboQuads = particleIboQuads = 0;
}

void Renderer::Impl::DrawParticles(const Camera& camera) {
  if (emitters.empty()) return;
  if (!particleVao) {
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glGenBuffers(1, &particleIbo);
    state.BindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
    // The mesh program's locations: position 0, uv 2, colour 3 (normals unused).
    gfx::FloatAttribute(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, position));
    gfx::FloatAttribute(2, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
    gfx::FloatAttribute(3, 4, sizeof(QuadVertex), offsetof(QuadVertex, color));
  }
  std::stable_sort(emitters.begin(), emitters.end(),
                   [](const Emitter& a, const Emitter& b) { return a.distance > b.distance; });
  // The camera's right, up and forward in the world: the rows of the view rotation.
  Vector3 right{view.At(0, 0), view.At(0, 1), view.At(0, 2)};
  Vector3 up{view.At(1, 0), view.At(1, 1), view.At(1, 2)};
  Vector3 forward = camera.transform()->forward();

  gfx::MeshProgram& p = ProgramFor(gfx::MeshProgramKind::Particle);
  state.BindFramebuffer(currentFramebuffer);
  state.SetViewport(viewport);
  state.SetScissor(nullptr);
  state.SetDepth(true, false);
  state.SetCull(CullMode::Off);
  state.UseProgram(p.id);
  SetPassUniforms(p);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, Matrix4x4::Identity().m);
  glUniform4f(p.color, 1, 1, 1, 1);
  const Color fog = RenderSettings::Read().fogColor;

  for (const Emitter& e : emitters) {
    const ParticleSystem& s = *e.system;
    const std::vector<Particle>& live = s.particles();
    bool local = s.simulationSpace == ParticleSpace::Local;
    Matrix4x4 toWorld = local ? s.transform()->localToWorldMatrix() : Matrix4x4::Identity();
    particleOrder.clear();
    particleWorld.clear();
    for (uint32_t i = 0; i < live.size(); ++i) {
      Vector3 w = local ? toWorld.MultiplyPoint(live[i].position) : live[i].position;
      particleWorld.push_back(w);
      particleOrder.push_back({Vector3::Dot(w - cameraPosition, forward), i});
    }
    bool additive = s.blend == ParticleBlend::Additive;
    if (!additive)
      std::sort(particleOrder.begin(), particleOrder.end(),
                [](const auto& a, const auto& b) { return a.first > b.first; });
    particleVertices.clear();
    for (const auto& [depth, i] : particleOrder) {
      const Particle& particle = live[i];
      Vector3 c = particleWorld[i];
      float h = s.SizeOf(particle) * 0.5f;
      Vector3 r = right * h, u = up * h;
      Color col = s.ColorOf(particle);
      particleVertices.push_back({c - r - u, {0, 0}, col});
      particleVertices.push_back({c - r + u, {0, 1}, col});
      particleVertices.push_back({c + r + u, {1, 1}, col});
      particleVertices.push_back({c + r - u, {1, 0}, col});
    }
    size_t quads = live.size();
    state.BindVertexArray(particleVao);
    gfx::UploadQuads(particleIbo, particleIboQuads, particleVbo, particleVboQuads, particleVertices);

    state.SetBlend(additive ? gfx::BlendMode::Additive : gfx::BlendMode::Alpha);
    GLuint tex = s.texture ? textures.Get(s.texture) : 0;
    state.BindTexture(tex ? tex : textures.White());
    glUniform1i(p.softSprite, s.texture ? 0 : 1);
    // Fog hides additive light by fading it out, not by adding the fog's colour.
    Color f = additive ? Color(0, 0, 0, 1) : fog;
    glUniform3f(p.fogColor, f.r, f.g, f.b);
    ++frame.stateChanges;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++frame.drawCalls;
    frame.triangles += static_cast<int64_t>(quads * 2);
    frame.particles += static_cast<int64_t>(quads);
  }
}

}  // namespace engine
