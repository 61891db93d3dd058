// Drawing a pass's list of sub-meshes (sorted, through the state cache so unchanged state
// is not sent again) and the immediate draws: one mesh, the skybox, a texture blit.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/media/texture2d.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";

using gfx::MeshProgramKind;

// Inverse transpose of the upper 3x3 of a model matrix, column-major, for normals.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
  float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
  float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
  // inverse = adjugate / det; its transpose has the cofactors in place: (row r, col c) = cof(r, c).
  float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * s;
}

}  // namespace

// ---------------------------------------------------------------- immediate drawing

void Renderer::SetViewProjection(const Matrix4x4& worldToCamera, const Matrix4x4& projection) {
  Impl& r = *impl_;
  if (r.initialised) r.quads->Flush();
  r.view = worldToCamera;
  r.projection = projection;
  r.viewProjection = projection * worldToCamera;
  Matrix4x4 camToWorld = worldToCamera.Inverse();
  r.cameraPosition = {camToWorld.At(0, 3), camToWorld.At(1, 3), camToWorld.At(2, 3)};
  ++r.passStamp;
}

const Matrix4x4& Renderer::worldToCamera() const { return impl_->view; }
const Matrix4x4& Renderer::projection() const { return impl_->projection; }

void Renderer::SetCullMode(CullMode mode) { impl_->cull = mode; }
CullMode Renderer::cullMode() const { return impl_->cull; }

gfx::MeshProgram& Renderer::Impl::ProgramFor(MeshProgramKind kind) { return programs[static_cast<size_t>(kind)]; }

void Renderer::Impl::SetMaterialUniforms(gfx::MeshProgram& p, const Material& m) {
  Color c = m.color();
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  if (p.textured) {
    std::shared_ptr<Texture> tex = m.mainTexture();
    GLuint id = tex ? textures.Get(tex) : 0;
    state.BindTexture(id ? id : textures.White());
  }
  if (p.lens) {
    auto vec = [](GLint location, Vector4 v) { glUniform4f(location, v.x, v.y, v.z, v.w); };
    vec(p.lensShift, m.GetVector("_SHIFT"));
    vec(p.lensConverge, m.GetVector("_CONVERGE"));
    vec(p.lensCenter, m.HasProperty("_Center") ? m.GetVector("_Center") : Vector4{0.5f, 0.5f, 0, 0});
    glUniform1f(p.lensAberration, m.GetFloat("_AberrationOffset"));
  }
  if (p.lit) {
    glUniform1f(p.glossiness, Mathf::Clamp01(m.GetFloat("_Glossiness")));
    Color e = m.GetColor("_EmissionColor");
    glUniform3f(p.emission, e.r, e.g, e.b);
  }
  ++frame.stateChanges;
}

void Renderer::Impl::DrawItemNow(const gfx::DrawItem& item, gfx::MeshProgram& p) {
  const Matrix4x4& model = matrices[item.matrix];
  glUniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
  if (p.normalMatrix >= 0) {
    float n[9];
    NormalMatrix(model, n);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n);
  }
  if (p.lit) {
    int mask = lights.MaskFor(item.layer);
    if (mask != p.lightMaskValue) {
      glUniform1i(p.lightMask, mask);
      p.lightMaskValue = mask;
    }
  }
  state.BindVertexArray(item.mesh->vao);
  const gfx::GpuMesh::Range& range = item.mesh->subMeshes[static_cast<size_t>(item.subMesh)];
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(range.first * sizeof(GLuint)));
  ++frame.drawCalls;
  frame.triangles += static_cast<int64_t>(range.count / 3);
}

void Renderer::Impl::DrawItems(std::vector<gfx::DrawItem>& items, bool transparentPass) {
  if (items.empty()) return;
  if (transparentPass) {
    // Back to front; equal distances keep the order they were found in.
    std::stable_sort(items.begin(), items.end(), [](const gfx::DrawItem& a, const gfx::DrawItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      return a.distance > b.distance;
    });
  } else {
    // Front to back first: on llvmpipe shading hidden fragments costs far more than the
    // state changes (measured in docs/performance.md: 34.5 ms a frame grouped by material,
    // 23.5 ms front to back). Objects at the same distance still group by shader, material
    // and mesh, and unchanged state is never sent again.
    std::stable_sort(items.begin(), items.end(), [](const gfx::DrawItem& a, const gfx::DrawItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.distance != b.distance) return a.distance < b.distance;
      if (a.program != b.program) return a.program < b.program;
      if (a.materialOrder != b.materialOrder) return a.materialOrder < b.materialOrder;
      if (a.meshOrder != b.meshOrder) return a.meshOrder < b.meshOrder;
      return a.distance < b.distance;
    });
  }
  state.BindFramebuffer(currentFramebuffer);
  state.SetViewport(viewport);
  state.SetScissor(nullptr);
  const Material* lastMaterial = nullptr;
  GLuint lastProgram = 0;
  for (const gfx::DrawItem& item : items) {
    gfx::MeshProgram& p = ProgramFor(item.program);
    bool blend = item.material->IsTransparent();
    state.SetBlend(blend ? gfx::BlendMode::Alpha : gfx::BlendMode::Opaque);
    state.SetDepth(true, !blend);
    state.SetCull(item.program == MeshProgramKind::UI ? CullMode::Off : cull);
    if (p.id != lastProgram) {
      state.UseProgram(p.id);
      SetPassUniforms(p);
      lastProgram = p.id;
      lastMaterial = nullptr;
    }
    if (item.material != lastMaterial) {
      SetMaterialUniforms(p, *item.material);
      lastMaterial = item.material;
    }
    DrawItemNow(item, p);
  }
}

void Renderer::DrawMeshNow(const Mesh& mesh, const Matrix4x4& localToWorld, const Material& material, int subMesh) {
  Impl& r = *impl_;
  if (!r.initialised) {
    Log::Error(TAG, "DrawMeshNow before Initialise");
    return;
  }
  r.quads->Flush();
  gfx::GpuMesh* g = r.meshes.Get(mesh, nullptr, &r.frame);
  if (!g) return;
  if (subMesh >= static_cast<int>(g->subMeshes.size())) {
    Log::Warning(TAG, "DrawMeshNow: mesh '" + mesh.name + "' has no sub-mesh " + std::to_string(subMesh));
    return;
  }
  r.matrices.clear();
  r.matrices.push_back(localToWorld);
  std::vector<gfx::DrawItem> items;
  int first = subMesh < 0 ? 0 : subMesh, last = subMesh < 0 ? static_cast<int>(g->subMeshes.size()) - 1 : subMesh;
  for (int s = first; s <= last; ++s)
    if (g->subMeshes[static_cast<size_t>(s)].count > 0)
      items.push_back({g, s, &material, ProgramKindFor(material.shader()), material.renderQueue(), 0, 0, 0, 0.0f, 0});
  // The cull mode given applies to every shader here, UI too: the caller asked for it.
  gfx::MeshProgram& p = r.ProgramFor(items.empty() ? MeshProgramKind::UnlitColor : items[0].program);
  r.state.BindFramebuffer(r.currentFramebuffer);
  r.state.SetViewport(r.viewport);
  r.state.SetScissor(nullptr);
  bool blend = material.IsTransparent();
  r.state.SetBlend(blend ? gfx::BlendMode::Alpha : gfx::BlendMode::Opaque);
  // The lens program composes a picture over whatever depth the target holds: no depth.
  const bool lens = p.lens;
  r.state.SetDepth(!lens, !blend && !lens);
  r.state.SetCull(r.cull);
  for (const gfx::DrawItem& item : items) {
    r.state.UseProgram(p.id);
    r.SetPassUniforms(p);
    r.SetMaterialUniforms(p, material);
    r.DrawItemNow(item, p);
  }
}

void Renderer::DrawSkybox(const Material& skybox) {
  Impl& r = *impl_;
  if (!r.initialised) return;
  r.quads->Flush();
  Matrix4x4 rotationOnly = r.view;
  rotationOnly.At(0, 3) = rotationOnly.At(1, 3) = rotationOnly.At(2, 3) = 0;
  Matrix4x4 inverse = (r.projection * rotationOnly).Inverse();
  r.state.BindFramebuffer(r.currentFramebuffer);
  r.state.SetViewport(r.viewport);
  r.state.SetScissor(nullptr);
  r.state.SetBlend(gfx::BlendMode::Opaque);
  r.state.SetDepth(false, false);
  r.state.SetCull(CullMode::Off);
  r.state.UseProgram(r.skyProgram);
  glUniformMatrix4fv(r.skyInverseVP, 1, GL_FALSE, inverse.m);
  Vector4 tint = skybox.HasProperty("_Tint") ? skybox.GetVector("_Tint") : Vector4{0.5f, 0.5f, 0.5f, 0.5f};
  glUniform4f(r.skyTint, tint.x, tint.y, tint.z, tint.w);
  glUniform1f(r.skyExposure, skybox.HasProperty("_Exposure") ? skybox.GetFloat("_Exposure") : 1.0f);
  glUniform1f(r.skyRotation, skybox.GetFloat("_Rotation") * DEG2RAD);
  std::shared_ptr<Texture> tex = skybox.mainTexture();
  GLuint id = tex ? r.textures.Get(tex) : 0;
  r.state.BindTexture(id ? id : r.textures.White());
  r.state.BindVertexArray(r.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++r.frame.drawCalls;
  ++r.frame.triangles;
}

void Renderer::Blit(const Texture* source, PixelRect destination) {
  Impl& r = *impl_;
  if (!r.initialised || destination.empty()) return;
  r.quads->Flush();
  PixelRect saved = r.viewport;
  Matrix4x4 savedProjection = r.quads->projection();
  r.viewport = destination;
  r.quadsOpaque = true;
  r.quads->SetProjection(Matrix4x4::Identity());
  r.quads->DrawQuad(Rect{-1, -1, 2, 2}, Rect{0, 0, 1, 1}, Color::white(), source);
  r.quads->Flush();
  r.quadsOpaque = false;
  r.quads->SetProjection(savedProjection);
  r.viewport = saved;
}

}  // namespace engine
