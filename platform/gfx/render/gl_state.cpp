// GL helpers of the renderer: program building, the state cache and the mesh cache.
#include <cstring>

#include "platform/engine/core/log.h"
#include "platform/engine/media/mesh.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine::gfx {
namespace {

constexpr const char* TAG = "render";

// Returns a shader the caller must delete, or 0 after logging the driver's message.
GLuint Compile(const char* name, GLenum stage, const std::string& source) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(TAG, std::string("shader '") + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                        ") does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Interleaved vertex of a GPU mesh.
struct MeshVertex {
  // Twelve tightly packed floats, 48 bytes per vertex; MeshCache::Get describes this layout to GL
  // through offsetof.
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};

}  // namespace

// The version directive has to come first in GLSL, so the defines follow it and reach both stages.
// They must end with a newline, or the last one runs into the shader text. Both stages are
// compiled before either result is tested, so one run logs the errors of both.
GLuint BuildProgram(const char* name, const std::string& defines, const char* vertex, const char* fragment) {
  std::string head = "#version 330 core\n" + defines;
  GLuint vs = Compile(name, GL_VERTEX_SHADER, head + vertex);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, head + fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only marks attached shaders for deletion; they go away together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(TAG, std::string("shader '") + name + "' does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// ---------------------------------------------------------------- state cache

void StateCache::Reset() {
  // Sentinels that no ordinary GL name or state equals, so the next call to each setter reaches
  // GL. Reset is needed after code outside the cache changes these states, because a setter would
  // otherwise skip a call that is required.
  program_ = vao_ = texture_ = fbo_ = ~0u;
  blend_ = depthTest_ = depthWrite_ = cull_ = scissorOn_ = -1;
  scissor_ = viewport_ = PixelRect{-1, -1, -1, -1};
}

void StateCache::UseProgram(GLuint program) {
  if (program == program_) return;
  glUseProgram(program);
  program_ = program;
  Count();
}

void StateCache::BindVertexArray(GLuint vao) {
  if (vao == vao_) return;
  glBindVertexArray(vao);
  vao_ = vao;
  Count();
}

void StateCache::BindTexture(GLuint texture) {
  if (texture == texture_) return;
  // The cache tracks unit 0 alone, so that unit is selected before the bind.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  texture_ = texture;
  Count();
}

void StateCache::SetBlend(BlendMode mode) {
  int m = static_cast<int>(mode);
  if (m == blend_) return;
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else if (mode == BlendMode::Additive) {
    glEnable(GL_BLEND);
    // Adds light; alpha scales what is added and the target's alpha is kept.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glEnable(GL_BLEND);
    // Straight alpha for colour; alpha accumulates coverage so a render texture keeps it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  blend_ = m;
  Count();
}

// Test and write are cached separately, but GL writes no depth while the test is off, so write
// matters only together with test. GL_LEQUAL lets a surface drawn again at the same depth pass.
void StateCache::SetDepth(bool test, bool write) {
  if (int(test) != depthTest_) {
    if (test) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    depthTest_ = test;
    Count();
  }
  if (int(write) != depthWrite_) {
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    depthWrite_ = write;
    Count();
  }
}

void StateCache::SetCull(CullMode mode) {
  int m = static_cast<int>(mode);
  if (m == cull_) return;
  if (mode == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // Our front faces wind clockwise; the projection keeps the winding on screen.
    glFrontFace(GL_CW);
    glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  cull_ = m;
  Count();
}

// Null turns clipping off but keeps the remembered rectangle, since GL keeps its box too; enabling
// the same rectangle again then needs no glScissor call.
void StateCache::SetScissor(const PixelRect* rect) {
  if (!rect) {
    if (scissorOn_ != 0) {
      glDisable(GL_SCISSOR_TEST);
      scissorOn_ = 0;
      Count();
    }
    return;
  }
  if (scissorOn_ != 1) {
    glEnable(GL_SCISSOR_TEST);
    scissorOn_ = 1;
    Count();
  }
  if (!(*rect == scissor_)) {
    // GL rejects negative sizes, so they become 0, an area that lets nothing through. The cache
    // stores the rectangle as requested, so repeating the request still compares equal.
    glScissor(rect->x, rect->y, std::max(rect->width, 0), std::max(rect->height, 0));
    scissor_ = *rect;
    Count();
  }
}

void StateCache::BindFramebuffer(GLuint fbo) {
  if (fbo == fbo_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  fbo_ = fbo;
  Count();
}

void StateCache::SetViewport(PixelRect rect) {
  if (rect == viewport_) return;
  glViewport(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
  viewport_ = rect;
  Count();
}

// ---------------------------------------------------------------- mesh cache

MeshCache::~MeshCache() {
  // Nothing is deleted here: the owner must call Clear earlier, while the GL context is still
  // current.
  if (!entries_.empty()) Log::Warning(TAG, "mesh cache dropped without Clear: GPU buffers leak");
}

void MeshCache::Free(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // Resetting the whole entry also forgets its owner and version, so nothing from the old mesh
  // carries over.
  m = GpuMesh{};
}

// Returns the GPU copy of a mesh, uploading it when its update count or vertex count has changed,
// or null if it cannot be drawn. Other edits must raise the update count to be noticed.
GpuMesh* MeshCache::Get(const Mesh& mesh, const std::shared_ptr<Mesh>* owner, RenderStats* stats) {
  auto it = entries_.find(&mesh);
  // Entries are keyed by address, and a new mesh may be allocated where a dead one was. Freeing
  // the entry first keeps the new mesh from being drawn with old buffers.
  if (it != entries_.end() && it->second.watched && it->second.owner.expired()) Free(it->second);
  GpuMesh& g = entries_[&mesh];
  // The first owner given is the one watched. An entry without one is not removed by Collect and
  // stays until Release or Clear.
  if (owner && !g.watched) {
    g.watched = true;
    g.owner = *owner;
  }
  if (g.version == mesh.updateCount() && g.vertexCount == mesh.vertices.size()) return g.valid ? &g : nullptr;

  // Recorded before the checks, so a bad mesh logs its error once and then returns null from the
  // test above until it changes.
  g.version = mesh.updateCount();
  g.vertexCount = mesh.vertices.size();
  g.valid = false;
  const size_t n = mesh.vertices.size();
  auto streamOk = [n](size_t size) { return size == 0 || size == n; };
  if (!streamOk(mesh.normals.size()) || !streamOk(mesh.uv.size()) || !streamOk(mesh.colors.size())) {
    Log::Error(TAG, "mesh '" + mesh.name + "' has vertex streams of different lengths: not drawn");
    return nullptr;
  }
  std::vector<GLuint> indices;
  g.subMeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tri = mesh.GetTriangles(s);
    // The range starts where this submesh begins in the shared index buffer, and leftover indices
    // that form no full triangle are dropped: 8 indices give a count of 6.
    GpuMesh::Range r{indices.size(), tri.size() - tri.size() % 3};
    for (size_t i = 0; i < r.count; ++i) {
      // The negative test must come before the cast, and the whole check keeps the GPU from
      // reading beyond the vertex buffer.
      if (tri[i] < 0 || static_cast<size_t>(tri[i]) >= n) {
        Log::Error(TAG, "mesh '" + mesh.name + "' has an index outside its " + std::to_string(n) + " vertices: not drawn");
        return nullptr;
      }
      indices.push_back(static_cast<GLuint>(tri[i]));
    }
    g.subMeshes.push_back(r);
  }
  std::vector<MeshVertex> verts(n);
  for (size_t i = 0; i < n; ++i) {
    MeshVertex& v = verts[i];
    const Vector3& p = mesh.vertices[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    Vector3 nn = mesh.normals.empty() ? Vector3{} : mesh.normals[i];
    v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
    Vector2 t = mesh.uv.empty() ? Vector2{} : mesh.uv[i];
    v.uv[0] = t.x, v.uv[1] = t.y;
    Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
    v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
  }
  // The upload binds its vertex array directly, not through StateCache. Restoring the previous one
  // keeps the cached binding true.
  GLint previousVao = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while g.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
               GL_STATIC_DRAW);
  FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
  FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
  FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
  FloatAttribute(3, 4, sizeof(MeshVertex), offsetof(MeshVertex, color));
  glBindVertexArray(static_cast<GLuint>(previousVao));
  if (stats) ++stats->meshUploads;
  g.valid = true;
  return &g;
}

void MeshCache::Release(const Mesh* mesh) {
  auto it = entries_.find(mesh);
  if (it == entries_.end()) return;
  Free(it->second);
  entries_.erase(it);
}

// Frees entries whose watched owner is gone. The iterator moves on by hand only when nothing is
// erased, because erase already returns the next one.
void MeshCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.watched && it->second.owner.expired()) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// Needs the GL context current, since it deletes the buffers.
void MeshCache::Clear() {
  for (auto& [key, m] : entries_) Free(m);
  entries_.clear();
}

// Returns one bit per light that reaches the layer: with culling masks 1 and 3, layer 1 is lit
// only by the second light, giving 2. A layer outside 0 to 31 gets 0, which also avoids an invalid
// shift.
int LightSet::MaskFor(int layer) const {
  int mask = 0;
  for (int i = 0; i < count; ++i)
    if (layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask[static_cast<size_t>(i)]) >> layer) & 1u))
      mask |= 1 << i;
  return mask;
}

}  // namespace engine::gfx
