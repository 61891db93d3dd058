// The renderer's life (programs built on a current GL context, freed with it), its frame
// statistics and the parts it lends out (quad batch, texture cache). The camera passes,
// culling, draw list, pass uniforms, render targets and stereo eyes each have a file here.
#include "platform/gfx/render/renderer.h"

#include <SDL.h>

#include "platform/engine/core/log.h"
#include "platform/engine/media/shader.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";
Renderer* currentRenderer = nullptr;

using gfx::MeshProgramKind;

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
  // The state and texture caches count straight into this record. Impl keeps its address for the
  // renderer's life and frames are reset by assignment, so the pointers stay valid.
  impl_->state.stats = &impl_->frame;
  impl_->textures.set_stats(&impl_->frame);
}

// GL objects can be deleted only while a context is current, so without one they are left alone
// and a warning is logged.
Renderer::~Renderer() {
  if (!impl_->initialised) return;
  if (SDL_GL_GetCurrentContext()) {
    Shutdown();
  } else {
    Log::Warning(TAG, "renderer destroyed with no GL context current: its GPU objects are left to the context");
  }
  // Shutdown has done this already when it ran; the path without a context still needs it, or
  // Current would return a destroyed renderer.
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

// Frees the GPU objects and needs their context current. Handles are zeroed and the programs
// blanked, so a second call is harmless and Initialise can build everything again. The QuadBatch
// object itself stays, which keeps references from quads() valid.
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

// Ends the frame in a fixed order: the flush comes first so that waiting quads are drawn and
// counted, then the caches collect, and only then are the counters copied to what stats() returns.
void Renderer::EndFrame() {
  Impl& r = *impl_;
  if (r.initialised) {
    r.quads->Flush();
    r.textures.Collect();
    r.meshes.Collect();
  }
  r.last = r.frame;
  // Zeroed in place for the next frame. BeginFrame zeroes it again, so work done between EndFrame
  // and BeginFrame does not show in stats().
  r.frame = {};
}

const RenderStats& Renderer::stats() const { return impl_->last; }
const RenderStats& Renderer::frameStats() const { return impl_->frame; }

// ---------------------------------------------------------------- parts

QuadBatch& Renderer::quads() { return *impl_->quads; }

TextureCache& Renderer::textures() { return impl_->textures; }

// Before Initialise there is nothing on the GPU to release, so the call does nothing.
void Renderer::ReleaseMesh(const Mesh* mesh) {
  if (impl_->initialised) impl_->meshes.Release(mesh);
}

// Call it after GL code outside this renderer has changed bindings or other state; otherwise the
// cache would skip calls it believes are unneeded.
void Renderer::InvalidateState() {
  impl_->state.Reset();
  for (auto& p : impl_->programs) p.lightMaskValue = -1;
}

}  // namespace engine
