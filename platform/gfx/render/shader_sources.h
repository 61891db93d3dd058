// Shader sources: the GLSL 330 core text of the renderer's built-in programs (internal).
#pragma once

namespace engine::gfx {

/// Vertex stage of every mesh program (positions, normals, uvs, colours at locations 0-3).
extern const char* const MESH_VERTEX_SHADER;
/// Fragment stage of the mesh programs; the defines TEXTURE, LIT, FOG, PARTICLE pick
/// the features (PARTICLE: an optional soft round sprite, for billboards).
extern const char* const MESH_FRAGMENT_SHADER;
/// Fragment stage of the lens program (drawn with MESH_VERTEX_SHADER): one eye of a
/// side-by-side texture, with the eye's convergence shift and the red and blue channels
/// read apart about the lens centre.
extern const char* const LENS_FRAGMENT_SHADER;
/// A full-viewport triangle looking up an equirectangular image along the view.
extern const char* const SKYBOX_VERTEX_SHADER;
extern const char* const SKYBOX_FRAGMENT_SHADER;
/// 2D quads: position, uv and colour, texture times colour.
extern const char* const QUAD_VERTEX_SHADER;
extern const char* const QUAD_FRAGMENT_SHADER;

/// Lights a lit program takes at once.
constexpr int MAX_LIGHTS = 8;

}  // namespace engine::gfx
