// RenderStats: what the renderer did in one frame, for benchmarks, tests and overlays.
#pragma once
#include <cstdint>

namespace engine {

struct RenderStats {
  /// GL draw calls (meshes, sky, blits and 2D batches).
  int64_t drawCalls = 0;
  /// Triangles submitted.
  int64_t triangles = 0;
  /// Changes of program, material values, texture binding, vertex array or blend/depth/cull state.
  int64_t stateChanges = 0;
  /// Camera passes drawn (a camera drawn as two eyes counts twice).
  int64_t cameras = 0;
  /// Mesh renderers drawn (after layer and frustum culling).
  int64_t renderersDrawn = 0;
  /// Mesh renderers skipped by layer or frustum culling.
  int64_t renderersCulled = 0;
  /// Walks over the scene for what a camera pass draws (a pair of eyes that share their
  /// cull, Renderer::ShareCulling, walks once for both; a camera that draws no layer none).
  int64_t sceneWalks = 0;
  /// Particles drawn (each a billboard quad, one draw call per particle system).
  int64_t particles = 0;
  /// Texture uploads (new or changed Texture2D contents).
  int64_t textureUploads = 0;
  /// Mesh uploads (new or changed Mesh contents).
  int64_t meshUploads = 0;
};

}  // namespace engine
