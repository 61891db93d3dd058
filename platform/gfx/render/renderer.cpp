#include "platform/gfx/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/engine/media/lens_mesh.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";
// Samples per pixel of the eye texture the "cardboard" device draws both eyes into.
constexpr int EYE_TEXTURE_SAMPLES = 4;
Renderer* currentRenderer = nullptr;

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

struct Plane {
  float a, b, c, d;
};

// The six planes of a clip matrix (GL clip space), pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
  auto row = [&](int r) { return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
  auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto plane = [](const std::array<float, 4>& x, const std::array<float, 4>& y, float sign) {
    return Plane{x[0] + sign * y[0], x[1] + sign * y[1], x[2] + sign * y[2], x[3] + sign * y[3]};
  };
  return {plane(r3, r0, 1), plane(r3, r0, -1), plane(r3, r1, 1), plane(r3, r1, -1), plane(r3, r2, 1), plane(r3, r2, -1)};
}

bool OutsideFrustum(const std::array<Plane, 6>& planes, Vector3 center, Vector3 extents) {
  for (const Plane& p : planes) {
    float r = extents.x * std::fabs(p.a) + extents.y * std::fabs(p.b) + extents.z * std::fabs(p.c);
    if (p.a * center.x + p.b * center.y + p.c * center.z + p.d < -r) return true;
  }
  return false;
}

PixelRect ViewportOf(const Camera& camera, int targetWidth, int targetHeight) {
  float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  float x0 = Mathf::Clamp01(camera.rect.x), y0 = Mathf::Clamp01(camera.rect.y);
  float x1 = Mathf::Clamp01(camera.rect.xMax()), y1 = Mathf::Clamp01(camera.rect.yMax());
  return PixelRect::FromRect({x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h});
}

}  // namespace

gfx::MeshProgramKind ProgramKindFor(const Shader* shader) {
  if (!shader) return MeshProgramKind::UnlitColor;
  const std::string& n = shader->name;
  if (n == "Lit/Fog") return MeshProgramKind::Lit;
  if (n == "Unlit/Texture") return MeshProgramKind::UnlitTexture;
  if (n == "UI/Default") return MeshProgramKind::UI;
  if (n == "Hidden/LensDistortion") return MeshProgramKind::Lens;
  return MeshProgramKind::UnlitColor;
}

// ---------------------------------------------------------------- life

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  // Made once, so a reference taken before Initialise stays good.
  impl_->quads = std::make_unique<QuadBatch>(*this);
  impl_->state.stats = &impl_->frame;
  impl_->textures.set_stats(&impl_->frame);
}

Renderer::~Renderer() {
  if (!impl_->initialised) return;
  if (SDL_GL_GetCurrentContext()) {
    Shutdown();
  } else {
    Log::Warning(TAG, "renderer destroyed with no GL context current: its GPU objects are left to the context");
  }
  if (currentRenderer == this) currentRenderer = nullptr;
}

bool Renderer::Initialise() {
  Impl& r = *impl_;
  if (r.initialised) return true;
  if (!SDL_GL_GetCurrentContext()) {
    Log::Error(TAG, "Initialise needs a current OpenGL context (make the window or an OffscreenContext first)");
    return false;
  }
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    Log::Error(TAG, "OpenGL 3.3 core is needed; the context offers version " + std::to_string(epoxy_gl_version()));
    return false;
  }
  const GLubyte* device = glGetString(GL_RENDERER);
  r.device = device ? reinterpret_cast<const char*>(device) : "";

  struct Variant {
    MeshProgramKind kind;
    const char* name;
    const char* defines;
    const char* fragment = gfx::MESH_FRAGMENT_SHADER;
  };
  const Variant variants[] = {
      {MeshProgramKind::UnlitColor, "Unlit/Color", "#define FOG\n"},
      {MeshProgramKind::UnlitTexture, "Unlit/Texture", "#define TEXTURE\n#define FOG\n"},
      {MeshProgramKind::Lit, "Lit/Fog", "#define TEXTURE\n#define LIT\n#define FOG\n"},
      {MeshProgramKind::UI, "UI/Default", "#define TEXTURE\n"},
      {MeshProgramKind::Particle, "Particles", "#define TEXTURE\n#define FOG\n#define PARTICLE\n"},
      {MeshProgramKind::Lens, "Hidden/LensDistortion", "", gfx::LENS_FRAGMENT_SHADER},
  };
  bool ok = true;
  for (const Variant& v : variants) {
    gfx::MeshProgram& p = r.programs[static_cast<size_t>(v.kind)];
    p = {};
    p.id = gfx::BuildProgram(v.name, v.defines, gfx::MESH_VERTEX_SHADER, v.fragment);
    if (!p.id) {
      ok = false;
      continue;
    }
    auto u = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.model = u("uModel");
    p.normalMatrix = u("uNormalMatrix");
    p.viewProjection = u("uViewProjection");
    p.color = u("uColor");
    p.cameraPosition = u("uCameraPosition");
    p.mainTex = u("uMainTex");
    p.ambient = u("uAmbient");
    p.lightCount = u("uLightCount");
    p.lightMask = u("uLightMask");
    p.lightPosition = u("uLightPosition");
    p.lightColor = u("uLightColor");
    p.lightSpot = u("uLightSpot");
    p.lightRange = u("uLightRange");
    p.glossiness = u("uGlossiness");
    p.emission = u("uEmission");
    p.fogMode = u("uFogMode");
    p.fogColor = u("uFogColor");
    p.fogParams = u("uFogParams");
    p.softSprite = u("uSoftSprite");
    p.lensShift = u("uShift");
    p.lensConverge = u("uConverge");
    p.lensAberration = u("uAberration");
    p.lensCenter = u("uCenter");
    p.lens = v.kind == MeshProgramKind::Lens;
    p.textured = p.mainTex >= 0;
    p.lit = v.kind == MeshProgramKind::Lit;
    p.fogged = p.fogMode >= 0;
    glUseProgram(p.id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
  }
  r.skyProgram = gfx::BuildProgram("Skybox/Equirect", "", gfx::SKYBOX_VERTEX_SHADER, gfx::SKYBOX_FRAGMENT_SHADER);
  r.quadProgram = gfx::BuildProgram("quads", "", gfx::QUAD_VERTEX_SHADER, gfx::QUAD_FRAGMENT_SHADER);
  ok = ok && r.skyProgram && r.quadProgram;
  if (r.skyProgram) {
    r.skyInverseVP = glGetUniformLocation(r.skyProgram, "uInverseViewProjection");
    r.skyTex = glGetUniformLocation(r.skyProgram, "uMainTex");
    r.skyTint = glGetUniformLocation(r.skyProgram, "uTint");
    r.skyExposure = glGetUniformLocation(r.skyProgram, "uExposure");
    r.skyRotation = glGetUniformLocation(r.skyProgram, "uRotation");
    glUseProgram(r.skyProgram);
    glUniform1i(r.skyTex, 0);
  }
  if (r.quadProgram) {
    r.quadProjection = glGetUniformLocation(r.quadProgram, "uProjection");
    r.quadTexture = glGetUniformLocation(r.quadProgram, "uTexture");
    glUseProgram(r.quadProgram);
    glUniform1i(r.quadTexture, 0);
  }
  glUseProgram(0);
  glGenVertexArrays(1, &r.emptyVao);
  ok = ok && r.quads->Initialise();
  r.initialised = true;  // so Shutdown frees what was made
  if (!ok) {
    Log::Error(TAG, "the renderer's GPU programs could not be built");
    Shutdown();
    return false;
  }
  r.state.Reset();
  r.currentFramebuffer = r.screenFramebuffer;
  r.target = nullptr;
  r.viewport = {0, 0, r.TargetWidth(), r.TargetHeight()};
  currentRenderer = this;
  Log::Info(TAG, "renderer ready on " + r.device);
  return true;
}

void Renderer::Shutdown() {
  Impl& r = *impl_;
  if (!r.initialised) return;
  r.quads->Shutdown();
  r.ShutdownParticles();
  r.textures.Clear();
  r.meshes.Clear();
  for (auto& p : r.programs) {
    if (p.id) glDeleteProgram(p.id);
    p = {};
  }
  if (r.skyProgram) glDeleteProgram(r.skyProgram);
  if (r.quadProgram) glDeleteProgram(r.quadProgram);
  if (r.emptyVao) glDeleteVertexArrays(1, &r.emptyVao);
  r.skyProgram = r.quadProgram = r.emptyVao = 0;
  r.target = nullptr;
  r.initialised = false;
  if (currentRenderer == this) currentRenderer = nullptr;
}

bool Renderer::IsInitialised() const { return impl_->initialised; }
Renderer* Renderer::Current() { return currentRenderer; }
const std::string& Renderer::deviceName() const { return impl_->device; }

// ---------------------------------------------------------------- frames

void Renderer::BeginFrame() { impl_->frame = {}; }

void Renderer::EndFrame() {
  Impl& r = *impl_;
  if (r.initialised) {
    r.quads->Flush();
    r.textures.Collect();
    r.meshes.Collect();
  }
  r.last = r.frame;
  r.frame = {};
}

const RenderStats& Renderer::stats() const { return impl_->last; }
const RenderStats& Renderer::frameStats() const { return impl_->frame; }

// ---------------------------------------------------------------- targets

int Renderer::Impl::TargetWidth() const {
  if (target) return target->width();
  return screenWidth > 0 ? screenWidth : Screen::width();
}

int Renderer::Impl::TargetHeight() const {
  if (target) return target->height();
  return screenHeight > 0 ? screenHeight : Screen::height();
}

void Renderer::SetScreenFramebuffer(unsigned int framebuffer, int width, int height) {
  Impl& r = *impl_;
  if (r.initialised) r.quads->Flush();
  r.screenFramebuffer = framebuffer;
  r.screenWidth = width;
  r.screenHeight = height;
  if (!r.target) r.currentFramebuffer = framebuffer;
}

bool Renderer::SetRenderTarget(RenderTexture* target) {
  Impl& r = *impl_;
  if (!r.initialised) {
    Log::Error(TAG, "SetRenderTarget before Initialise");
    return false;
  }
  r.quads->Flush();
  GLuint fbo = r.screenFramebuffer;
  if (target) {
    fbo = r.textures.Framebuffer(target);
    if (!fbo) return false;
  }
  r.target = target;
  r.currentFramebuffer = fbo;
  r.state.BindFramebuffer(fbo);
  if (target && target->contentsDiscarded()) {
    // Its pixels were let go: the GPU need not load them before drawing (tiled GPUs).
    if (epoxy_gl_version() >= 43) {
      const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
      glInvalidateFramebuffer(GL_FRAMEBUFFER, target->depth() > 0 ? 2 : 1, attachments);
    }
    target->ClearDiscarded();
  }
  SetViewport({0, 0, r.TargetWidth(), r.TargetHeight()});
  return true;
}

RenderTexture* Renderer::renderTarget() const { return impl_->target; }
int Renderer::targetWidth() const { return impl_->TargetWidth(); }
int Renderer::targetHeight() const { return impl_->TargetHeight(); }

void Renderer::SetViewport(PixelRect viewport) {
  Impl& r = *impl_;
  if (r.initialised) r.quads->Flush();
  r.viewport = viewport;
}

PixelRect Renderer::viewport() const { return impl_->viewport; }

void Renderer::Clear(bool clearColor, bool clearDepth, Color color) {
  Impl& r = *impl_;
  if (!r.initialised || (!clearColor && !clearDepth)) return;
  r.quads->Flush();
  r.state.BindFramebuffer(r.currentFramebuffer);
  r.state.SetViewport(r.viewport);
  r.state.SetScissor(&r.viewport);
  if (clearDepth) r.state.SetDepth(true, true);
  GLbitfield bits = 0;
  if (clearColor) {
    glClearColor(color.r, color.g, color.b, color.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth) {
    glClearDepth(1.0);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(bits);
  r.state.SetScissor(nullptr);
}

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

void Renderer::Impl::GatherLights() {
  lights = {};
  for (const Light* l : Light::allLights()) {
    if (lights.count == gfx::MAX_LIGHTS) {
      Log::Warning(TAG, "more than " + std::to_string(gfx::MAX_LIGHTS) + " lights: the rest are ignored");
      break;
    }
    size_t i = static_cast<size_t>(lights.count);
    Transform* t = l->transform();
    Vector3 forward = t->forward(), pos = t->position();
    float type = l->type == LightType::Directional ? 0.0f : (l->type == LightType::Point ? 1.0f : 2.0f);
    Vector3 p = l->type == LightType::Directional ? forward : pos;
    lights.position[i * 4 + 0] = p.x;
    lights.position[i * 4 + 1] = p.y;
    lights.position[i * 4 + 2] = p.z;
    lights.position[i * 4 + 3] = type;
    lights.spot[i * 4 + 0] = forward.x;
    lights.spot[i * 4 + 1] = forward.y;
    lights.spot[i * 4 + 2] = forward.z;
    lights.spot[i * 4 + 3] = std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * DEG2RAD);
    lights.color[i * 3 + 0] = l->color.r * l->intensity;
    lights.color[i * 3 + 1] = l->color.g * l->intensity;
    lights.color[i * 3 + 2] = l->color.b * l->intensity;
    lights.range[i] = std::max(l->range, 1e-3f);
    lights.cullingMask[i] = l->cullingMask;
    ++lights.count;
  }
  lightsStamp = passStamp;
}

gfx::MeshProgram& Renderer::Impl::ProgramFor(MeshProgramKind kind) { return programs[static_cast<size_t>(kind)]; }

void Renderer::Impl::SetPassUniforms(gfx::MeshProgram& p) {
  if (p.passStamp == passStamp) return;
  const RenderSettingsValues& settings = RenderSettings::Read();
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform3f(p.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
  if (p.lit) {
    if (lightsStamp != passStamp) GatherLights();
    Color a = settings.ambientLight * settings.ambientIntensity;
    glUniform3f(p.ambient, a.r, a.g, a.b);
    glUniform1i(p.lightCount, lights.count);
    if (lights.count > 0) {
      glUniform4fv(p.lightPosition, lights.count, lights.position.data());
      glUniform3fv(p.lightColor, lights.count, lights.color.data());
      glUniform4fv(p.lightSpot, lights.count, lights.spot.data());
      glUniform1fv(p.lightRange, lights.count, lights.range.data());
    }
    p.lightMaskValue = -1;
  }
  if (p.fogged) {
    glUniform1i(p.fogMode, settings.fog ? static_cast<int>(settings.fogMode) : 0);
    Color f = settings.fogColor;
    glUniform3f(p.fogColor, f.r, f.g, f.b);
    glUniform3f(p.fogParams, settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
  }
  p.passStamp = passStamp;
}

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

// ---------------------------------------------------------------- scenes

void Renderer::Impl::CollectScene(const Camera& camera) {
  if (collectedFor == &camera) {  // its partner walked the scene for both
    collectedFor = nullptr;
    return;
  }
  collectedFor = nullptr;
  opaque.clear();
  transparent.clear();
  emitters.clear();
  matrices.clear();
  materialOrder.clear();
  meshOrder.clear();
  Engine* engine = Engine::CurrentOrNull();
  // A camera that draws no layer (a stereo rig's own camera, a blanked VR camera) has
  // nothing to find: skip the walk over the scene.
  if (!engine || camera.cullingMask.value == 0) return;
  auto planes = FrustumPlanes(viewProjection);
  if (const Camera* second = CullPartner(camera)) {
    // The two views differ only by a step along their right axis: the same top, bottom,
    // near and far planes; the first's left plane and the second's right plane hold both.
    planes[1] = FrustumPlanes(second->projectionMatrix() * second->worldToCameraMatrix())[1];
    collectedFor = second;
  } else if (pairedEyesOf == &camera) {  // an XR device's left eye, for both
    planes[1] = FrustumPlanes(pairedRightEye)[1];
    collectedFor = &camera;
  }
  pairedEyesOf = nullptr;
  ++frame.sceneWalks;
  Vector3 forward = camera.transform()->forward();
  for (ParticleSystem* system : ParticleSystem::allSystems()) CollectParticles(*system, camera);
  engine->ForEachObject([&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    auto* renderer = go->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled()) return;
    auto* filter = go->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return;
    if (!camera.cullingMask.Contains(go->layer)) {
      ++frame.renderersCulled;
      return;
    }
    const Mesh& mesh = *filter->sharedMesh;
    Matrix4x4 model = go->transform()->localToWorldMatrix();
    // World box of the mesh's box under the model matrix.
    const Bounds& local = mesh.bounds();
    Vector3 c = model.MultiplyPoint(local.center);
    Vector3 e = local.extents, we;
    we.x = std::fabs(model.At(0, 0)) * e.x + std::fabs(model.At(0, 1)) * e.y + std::fabs(model.At(0, 2)) * e.z;
    we.y = std::fabs(model.At(1, 0)) * e.x + std::fabs(model.At(1, 1)) * e.y + std::fabs(model.At(1, 2)) * e.z;
    we.z = std::fabs(model.At(2, 0)) * e.x + std::fabs(model.At(2, 1)) * e.y + std::fabs(model.At(2, 2)) * e.z;
    if (OutsideFrustum(planes, c, we)) {
      ++frame.renderersCulled;
      return;
    }
    gfx::GpuMesh* g = meshes.Get(mesh, &filter->sharedMesh, &frame);
    if (!g) return;
    size_t matrixIndex = matrices.size();
    matrices.push_back(model);
    float distance = Vector3::Dot(c - cameraPosition, forward);
    int meshIndex = meshOrder.try_emplace(g, static_cast<int>(meshOrder.size())).first->second;
    bool drawn = false;
    size_t n = std::min(renderer->sharedMaterials.size(), g->subMeshes.size());
    for (size_t s = 0; s < n; ++s) {
      const Material* m = renderer->sharedMaterials[s].get();
      if (!m || g->subMeshes[s].count == 0) continue;
      auto [it, added] = materialOrder.try_emplace(m, static_cast<int>(materialOrder.size()));
      gfx::DrawItem item{g, static_cast<int>(s), m, ProgramKindFor(m->shader()), m->renderQueue(), it->second,
                         meshIndex, go->layer, distance, matrixIndex};
      (m->IsTransparent() ? transparent : opaque).push_back(item);
      drawn = true;
    }
    if (drawn) ++frame.renderersDrawn;
  });
}

void Renderer::RenderCamera(Camera& camera) {
  Impl& r = *impl_;
  if (!r.initialised) return;
  if (!SetRenderTarget(camera.targetTexture)) return;
  CameraView view;
  view.camera = &camera;
  view.target = camera.targetTexture;
  view.viewport = ViewportOf(camera, r.TargetWidth(), r.TargetHeight());
  if (view.viewport.empty()) return;
  view.worldToCamera = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.position = camera.transform()->position();
  view.aspect = camera.aspect();
  RenderView(camera, view);
}

void Renderer::RenderView(Camera& camera, const CameraView& view) {
  Impl& r = *impl_;
  SetViewport(view.viewport);
  SetViewProjection(view.worldToCamera, view.projection);
  CullMode savedCull = r.cull;
  r.cull = CullMode::Back;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      const Material* sky = RenderSettings::skybox().get();
      if (sky && sky->shader() && sky->shader()->name == "Skybox/Equirect") {
        Clear(false, true);
        DrawSkybox(*sky);
      } else {
        Clear(true, true, camera.backgroundColor);
      }
      break;
    }
    case CameraClearFlags::SolidColor: Clear(true, true, camera.backgroundColor); break;
    case CameraClearFlags::Depth: Clear(false, true); break;
    case CameraClearFlags::Nothing: break;
  }
  r.CollectScene(camera);
  r.DrawItems(r.opaque, false);
  r.DrawItems(r.transparent, true);
  r.DrawParticles(camera);
  r.cull = savedCull;
  ++r.frame.cameras;
  if (r.uiPass) {
    // A copy: the pass may install another while it runs.
    CameraUIPass pass = r.uiPass;
    pass(*this, view);
    r.quads->Flush();
  }
}

void Renderer::RenderEyes(Camera& camera, bool intoEyeTexture) {
  Impl& r = *impl_;
  if (!SetRenderTarget(nullptr)) return;
  const int screenW = r.TargetWidth(), screenH = r.TargetHeight();
  const int leftW = screenW / 2;
  RenderTexture* target = nullptr;
  if (intoEyeTexture) {
    if (!r.eyeTexture) {
      r.eyeTexture = std::make_shared<RenderTexture>(std::max(screenW, 1), std::max(screenH, 1), 24);
      r.eyeTexture->name = "eye texture";
      r.eyeTexture->wrapMode = TextureWrapMode::Clamp;
      // Smooth edges on the panels and lines each eye sees, as the framework's own rig has.
      r.eyeTexture->antiAliasing = EYE_TEXTURE_SAMPLES;
    }
    if (!r.eyeTexture->SetSize(std::max(screenW, 1), std::max(screenH, 1))) return;
    target = r.eyeTexture.get();
    if (!SetRenderTarget(target)) return;
    if (!r.eyesDrawn) {
      // The eye texture's last contents were let go after composing: start each frame from
      // black, so a camera that clears nothing does not show undefined pixels.
      Clear(true, true, Color(0, 0, 0, 1));
    }
    r.eyesDrawn = true;
  }
  const Transform* t = camera.transform();
  const Vector3 right = t->right();
  const float halfSeparation = XRSettings::eyeSeparation() * 0.5f;
  CameraView views[2];
  for (int e = 0; e < 2; ++e) {
    const bool left = e == 0;
    // The camera's rect within this eye's half of the screen.
    const int halfX = left ? 0 : leftW, halfW = left ? leftW : screenW - leftW;
    CameraView& view = views[e];
    view.camera = &camera;
    view.eye = left ? CameraView::Eye::Left : CameraView::Eye::Right;
    view.target = target;
    PixelRect inHalf = ViewportOf(camera, halfW, screenH);
    view.viewport = {halfX + inHalf.x, inHalf.y, inHalf.width, inHalf.height};
    view.position = t->position() + right * (left ? -halfSeparation : halfSeparation);
    view.worldToCamera = Matrix4x4::TRS(view.position, t->rotation(), Vector3::one()).Inverse();
    view.aspect = view.viewport.empty() ? 1.0f : static_cast<float>(view.viewport.width) / static_cast<float>(view.viewport.height);
    view.projection = camera.ProjectionMatrix(view.aspect);
  }
  // The two eyes walk the scene once when their halves are alike (an odd screen width gives
  // the right one a column more, and another projection).
  bool alike = !views[0].viewport.empty() && !views[1].viewport.empty();
  for (int i = 0; alike && i < 16; ++i) alike = views[0].projection.m[i] == views[1].projection.m[i];
  if (alike) {
    r.pairedEyesOf = &camera;
    r.pairedRightEye = views[1].projection * views[1].worldToCamera;
  }
  for (const CameraView& view : views) {
    if (view.viewport.empty()) continue;
    if (!SetRenderTarget(target)) return;  // the previous eye's UI pass may have moved it
    RenderView(camera, view);
  }
  r.pairedEyesOf = nullptr;
}

void Renderer::ComposeThroughLens() {
  Impl& r = *impl_;
  if (!r.eyesDrawn || !r.eyeTexture) return;
  r.eyesDrawn = false;
  if (!r.lensMesh) r.lensMesh = MakeLensMesh(20, 20, CARDBOARD_LENS);
  if (!r.lensMaterial) {
    r.lensMaterial = std::make_shared<Material>("Hidden/LensDistortion");
    r.lensMaterial->name = "cardboard lens";
    r.lensMaterial->SetFloat("_AberrationOffset", CARDBOARD_LENS.chromaticAberration);
    r.lensMaterial->SetVector("_CONVERGE", {0, 0, 0, 0});
    r.lensMaterial->SetVector("_Center", {0.5f, 0.5f, 0, 0});
  }
  r.lensMaterial->set_mainTexture(r.eyeTexture);
  if (!SetRenderTarget(nullptr)) return;
  const int screenW = r.TargetWidth(), screenH = r.TargetHeight();
  const int leftW = screenW / 2;
  const CullMode savedCull = r.cull;
  const Matrix4x4 savedView = r.view, savedProjection = r.projection;
  SetCullMode(CullMode::Off);
  SetViewProjection(Matrix4x4::Identity(), Matrix4x4::Identity());
  for (int e = 0; e < 2; ++e) {
    const PixelRect half = e == 0 ? PixelRect{0, 0, leftW, screenH} : PixelRect{leftW, 0, screenW - leftW, screenH};
    if (half.empty()) continue;
    SetViewport(half);
    Clear(true, true, Color(0, 0, 0, 1));
    r.lensMaterial->SetVector("_SHIFT", {e == 0 ? 0.0f : 0.5f, 0, 0, 0});
    DrawMeshNow(*r.lensMesh, Matrix4x4::Identity(), *r.lensMaterial);
  }
  SetCullMode(savedCull);
  SetViewProjection(savedView, savedProjection);
  r.eyeTexture->DiscardContents();
}

void Renderer::RenderCameras() {
  Impl& r = *impl_;
  if (!r.initialised) return;
  const XRStereoMode stereo = XRSettings::stereoMode();
  r.eyesDrawn = false;
  r.collectedFor = nullptr;
  // OnPostRender code may switch off or destroy cameras and components: every one is looked
  // up again before it is used.
  const std::vector<Camera*> cameras = Camera::allCameras();
  std::vector<WeakRef<Camera>> order(cameras.begin(), cameras.end());
  std::vector<WeakRef<Behaviour>> behaviours;
  for (const WeakRef<Camera>& ref : order) {
    Camera* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (stereo != XRStereoMode::Mono && !c->targetTexture) RenderEyes(*c, stereo == XRStereoMode::SideBySideLens);
    else RenderCamera(*c);
    behaviours.clear();
    for (Behaviour* b : c->gameObject()->GetComponents<Behaviour>()) behaviours.emplace_back(b);
    for (const WeakRef<Behaviour>& b : behaviours)
      if (Behaviour* live = b.Get(); live && live->isActiveAndEnabled()) live->OnPostRender();
  }
  ComposeThroughLens();
  // Without the lens the eye texture's GPU memory (a screenful) goes back; it is remade on need.
  if (stereo != XRStereoMode::SideBySideLens && r.eyeTexture && r.textures.Contains(r.eyeTexture.get()))
    r.textures.Release(r.eyeTexture.get());
  SetRenderTarget(nullptr);
}

void Renderer::SetCameraUIPass(CameraUIPass pass) { impl_->uiPass = std::move(pass); }

std::shared_ptr<RenderTexture> Renderer::eyeTexture() const { return impl_->eyeTexture; }

// ---------------------------------------------------------------- parts

QuadBatch& Renderer::quads() { return *impl_->quads; }

TextureCache& Renderer::textures() { return impl_->textures; }

void Renderer::ReleaseMesh(const Mesh* mesh) {
  if (impl_->initialised) impl_->meshes.Release(mesh);
}

void Renderer::InvalidateState() {
  impl_->state.Reset();
  for (auto& p : impl_->programs) p.lightMaskValue = -1;
}

// ---------------------------------------------------------------- read-back

PixelImage Renderer::ReadFramebuffer(int x, int y, int width, int height) {
  Impl& r = *impl_;
  PixelImage img;
  if (!r.initialised) {
    Log::Error(TAG, "ReadFramebuffer before Initialise");
    return img;
  }
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > r.TargetWidth() || y + height > r.TargetHeight()) {
    Log::Error(TAG, "ReadFramebuffer: area " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                        std::to_string(x) + "," + std::to_string(y) + " is not inside the " +
                        std::to_string(r.TargetWidth()) + "x" + std::to_string(r.TargetHeight()) + " target");
    return img;
  }
  r.quads->Flush();
  // A multisampled target is read from its resolved pixels.
  const GLuint readFrom = r.target && r.textures.Samples(r.target) > 1 ? r.textures.ResolvedFramebuffer(r.target)
                                                                        : r.currentFramebuffer;
  r.state.BindFramebuffer(readFrom);
  glReadBuffer(readFrom == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  r.state.BindFramebuffer(r.currentFramebuffer);
  img = PixelImage::Filled(width, height, {});
  size_t stride = static_cast<size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::copy_n(rows.data() + static_cast<size_t>(height - 1 - row) * stride, stride,
                img.pixels.data() + static_cast<size_t>(row) * stride);
  // The screen shows no alpha: a screenshot is opaque, as a person sees it.
  if (!r.target)
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool Renderer::ReadPixels(RenderTexture& source, Texture2D& destination) {
  Impl& r = *impl_;
  if (!r.initialised) {
    Log::Error(TAG, "ReadPixels before Initialise");
    return false;
  }
  if (!r.textures.Contains(&source)) {
    Log::Error(TAG, "ReadPixels: render texture '" + source.name + "' was never drawn to");
    return false;
  }
  r.quads->Flush();
  GLuint fbo = r.textures.ResolvedFramebuffer(&source);
  if (!fbo) return false;
  r.state.BindFramebuffer(fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<Color32> px(static_cast<size_t>(source.width()) * static_cast<size_t>(source.height()));
  // GL rows start at the bottom, as Texture2D's do.
  glReadPixels(0, 0, source.width(), source.height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  r.state.BindFramebuffer(r.currentFramebuffer);
  if (destination.width() != source.width() || destination.height() != source.height())
    destination.Reinitialize(source.width(), source.height());
  destination.SetPixels32(px);
  destination.Apply();
  return true;
}

}  // namespace engine
