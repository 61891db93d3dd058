// The renderer's inside (internal to the module): GL state cache, programs, mesh cache and
// the per-frame lists. Only the module's sources include it; it pulls in epoxy.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/gfx/render/pixel_rect.h"
#include "platform/gfx/render/quad_batch.h"
#include "platform/gfx/render/render_stats.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/render/shader_sources.h"
#include "platform/gfx/render/texture_cache.h"

namespace engine {

class Camera;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Shader;

namespace gfx {

/// Compiles and links a program; 0 (logged with the GL info log) on failure.
GLuint BuildProgram(const char* name, const std::string& defines, const char* vertex, const char* fragment);

/// Enables float attribute `location` of `size` components at `offset` in vertices of `stride` bytes.
inline void FloatAttribute(GLuint location, GLint size, size_t stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
}

/// Sends quads (corners in QuadBatch's order) to `vbo` as a fresh stream, growing the
/// shared-pattern index buffer `ibo` when needed; the vertex array owning `ibo` must be bound.
void UploadQuads(GLuint ibo, size_t& iboQuads, GLuint vbo, size_t& vboQuads, const std::vector<QuadVertex>& vertices);

/// Blend and depth modes a draw needs.
enum class BlendMode { Opaque, Alpha, Additive };

/// What the renderer last set, so unchanged state is not sent again (each real change counts).
class StateCache {
 public:
  void Reset();
  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vao);
  void BindTexture(GLuint texture);
  void SetBlend(BlendMode mode);
  void SetDepth(bool test, bool write);
  void SetCull(CullMode mode);
  void SetScissor(const PixelRect* rect);
  void BindFramebuffer(GLuint fbo);
  void SetViewport(PixelRect rect);
  [[nodiscard]] GLuint program() const { return program_; }
  RenderStats* stats = nullptr;

 private:
  void Count() {
    if (stats) ++stats->stateChanges;
  }
  GLuint program_ = ~0u, vao_ = ~0u, texture_ = ~0u, fbo_ = ~0u;
  int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1, scissorOn_ = -1;
  PixelRect scissor_{-1, -1, -1, -1}, viewport_{-1, -1, -1, -1};
};

/// The kinds of mesh program (one per built-in shader).
/// Particle draws the billboards of particle systems (no material shader names it).
/// Lens draws one eye of a side-by-side image ("Hidden/LensDistortion").
enum class MeshProgramKind { UnlitColor = 0, UnlitTexture = 1, Lit = 2, UI = 3, Particle = 4, Lens = 5, COUNT = 6 };

struct MeshProgram {
  GLuint id = 0;
  GLint model = -1, normalMatrix = -1, viewProjection = -1, color = -1, cameraPosition = -1, mainTex = -1;
  GLint ambient = -1, lightCount = -1, lightMask = -1, lightPosition = -1, lightColor = -1, lightSpot = -1,
        lightRange = -1, glossiness = -1, emission = -1;
  GLint fogMode = -1, fogColor = -1, fogParams = -1;
  GLint softSprite = -1;
  GLint lensShift = -1, lensConverge = -1, lensAberration = -1, lensCenter = -1;
  /// Pass number whose frame values (camera, lights, fog) this program has.
  uint64_t passStamp = 0;
  /// Light mask last sent.
  int lightMaskValue = -1;
  bool textured = false, lit = false, fogged = false, lens = false;
};

/// GPU copy of a Mesh: one vertex buffer (interleaved), one index buffer of every sub-mesh.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = UINT64_MAX;
  size_t vertexCount = 0;
  struct Range {
    size_t first = 0, count = 0;
  };
  std::vector<Range> subMeshes;
  bool watched = false;
  std::weak_ptr<Mesh> owner;
  bool valid = false;
};

class MeshCache {
 public:
  ~MeshCache();
  /// The GPU copy, uploaded when new or changed; null (logged) when the mesh is unusable.
  GpuMesh* Get(const Mesh& mesh, const std::shared_ptr<Mesh>* owner, RenderStats* stats);
  void Release(const Mesh* mesh);
  /// Frees copies of watched meshes that died.
  void Collect();
  void Clear();

 private:
  static void Free(GpuMesh& m);
  std::unordered_map<const Mesh*, GpuMesh> entries_;
};

/// Lights of the current pass in shader form.
struct LightSet {
  int count = 0;
  std::array<float, MAX_LIGHTS * 4> position{}, spot{};
  std::array<float, MAX_LIGHTS * 3> color{};
  std::array<float, MAX_LIGHTS> range{};
  std::array<int, MAX_LIGHTS> cullingMask{};
  /// Bit i set when light i lights objects on `layer`.
  [[nodiscard]] int MaskFor(int layer) const;
};

/// One sub-mesh to draw in a camera pass.
struct DrawItem {
  GpuMesh* mesh;
  int subMesh;
  const Material* material;
  MeshProgramKind program;
  int queue;
  int materialOrder;
  int meshOrder;
  int layer;
  float distance;
  size_t matrix;
};

}  // namespace gfx

struct Renderer::Impl {
  bool initialised = false;
  std::string device;
  gfx::StateCache state;
  std::array<gfx::MeshProgram, static_cast<size_t>(gfx::MeshProgramKind::COUNT)> programs;
  GLuint skyProgram = 0, emptyVao = 0;
  GLint skyInverseVP = -1, skyTex = -1, skyTint = -1, skyExposure = -1, skyRotation = -1;
  GLuint quadProgram = 0;
  GLint quadProjection = -1, quadTexture = -1;
  TextureCache textures;
  gfx::MeshCache meshes;
  std::unique_ptr<QuadBatch> quads;
  /// While true, the quad batch replaces pixels instead of blending (Blit).
  bool quadsOpaque = false;
  RenderStats frame, last;

  GLuint screenFramebuffer = 0;
  GLuint currentFramebuffer = 0;
  int screenWidth = 0, screenHeight = 0;
  RenderTexture* target = nullptr;
  PixelRect viewport;
  CullMode cull = CullMode::Back;
  Matrix4x4 view, projection, viewProjection;
  Vector3 cameraPosition;
  uint64_t passStamp = 1;
  uint64_t lightsStamp = 0;
  gfx::LightSet lights;

  // Per camera pass; kept between passes so the lists do not allocate each frame.
  std::vector<gfx::DrawItem> opaque, transparent;
  std::vector<Matrix4x4> matrices;
  std::unordered_map<const Material*, int> materialOrder;
  std::unordered_map<const gfx::GpuMesh*, int> meshOrder;
  // Particle systems of the pass (far first) and the buffers their billboards go through.
  struct Emitter {
    const ParticleSystem* system;
    float distance;
  };
  std::vector<Emitter> emitters;
  std::vector<QuadVertex> particleVertices;
  std::vector<std::pair<float, uint32_t>> particleOrder;  // depth, index
  std::vector<Vector3> particleWorld;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  size_t particleVboQuads = 0, particleIboQuads = 0;

  Renderer::CameraUIPass uiPass;
  // Two eyes sharing one walk over the scene (ShareCulling), and the eye whose scene the
  // lists hold now, collected with its partner (null when they hold no one's but the last).
  WeakRef<Camera> cullFirst, cullSecond;
  const Camera* collectedFor = nullptr;
  // An XR device's two eyes of one camera (RenderEyes): the right eye's view and projection,
  // for the left eye's walk to hold both views.
  const Camera* pairedEyesOf = nullptr;
  Matrix4x4 pairedRightEye;
  bool copyRefused = false;
  // Stereo with a lens: both eyes' images, the lens grid and the material composing them.
  std::shared_ptr<RenderTexture> eyeTexture;
  std::shared_ptr<Mesh> lensMesh;
  std::shared_ptr<Material> lensMaterial;
  bool eyesDrawn = false;

  [[nodiscard]] int TargetWidth() const;
  [[nodiscard]] int TargetHeight() const;
  void GatherLights();
  /// Collects the scene's visible sub-meshes for a camera into `opaque` and `transparent`
  /// (nothing to do for the second of a pair of eyes whose first has just collected for both).
  void CollectScene(const Camera& camera);
  /// The second eye when `camera` is the first of a ShareCulling pair that can share now.
  [[nodiscard]] const Camera* CullPartner(const Camera& camera) const;
  gfx::MeshProgram& ProgramFor(gfx::MeshProgramKind kind);
  void SetPassUniforms(gfx::MeshProgram& p);
  void SetMaterialUniforms(gfx::MeshProgram& p, const Material& m);
  void DrawItemNow(const gfx::DrawItem& item, gfx::MeshProgram& p);
  void DrawItems(std::vector<gfx::DrawItem>& items, bool transparent);
  /// Adds an object's particle system (when it has live particles the camera draws) to `emitters`.
  void CollectParticles(engine::ParticleSystem& system, const Camera& camera);
  /// Draws the collected particle systems, one draw call each (particles.cpp).
  void DrawParticles(const Camera& camera);
  void ShutdownParticles();
};

/// Program kind for a material's shader (unknown shaders draw as Unlit/Color).
[[nodiscard]] gfx::MeshProgramKind ProgramKindFor(const Shader* shader);

}  // namespace engine
