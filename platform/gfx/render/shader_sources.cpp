#include "platform/gfx/render/shader_sources.h"

namespace engine::gfx {

// The normal has its own matrix because uneven scale or a translation in uModel would bend it. It
// leaves this stage unnormalised; the lit fragment code normalises it after interpolation. World
// position is passed on for lighting and fog, which both work in world space.
const char* const MESH_VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

const char* const MESH_FRAGMENT_SHADER = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
#ifdef TEXTURE
uniform sampler2D uMainTex;
#endif
#ifdef LIT
const int MAX_LIGHTS = 8;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform int uLightMask;
// xyz: position, or for directional lights the direction the light travels; w: 0 directional, 1 point, 2 spot.
uniform vec4 uLightPosition[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];
// xyz: spot direction; w: cosine of half the cone angle.
uniform vec4 uLightSpot[MAX_LIGHTS];
uniform float uLightRange[MAX_LIGHTS];
uniform float uGlossiness;
uniform vec3 uEmission;
#endif
#ifdef PARTICLE
uniform int uSoftSprite;  // 1: a round sprite with a soft rim instead of the texture's shape
#endif
#ifdef FOG
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
#endif

void main() {
  vec4 albedo = uColor * vColor;
#ifdef TEXTURE
  albedo *= texture(uMainTex, vUv);
#endif
#ifdef PARTICLE
  if (uSoftSprite != 0) albedo.a *= 1.0 - smoothstep(0.6, 1.0, length(vUv * 2.0 - 1.0));
#endif
  vec3 color = albedo.rgb;
#ifdef LIT
  vec3 toEye = uCameraPosition - vWorldPosition;
  vec3 v = length(toEye) > 1e-6 ? normalize(toEye) : vec3(0.0, 0.0, -1.0);
  vec3 n = length(vNormal) > 1e-6 ? normalize(vNormal) : v;
  vec3 diffuse = uAmbient;
  vec3 specular = vec3(0.0);
  float exponent = mix(4.0, 256.0, uGlossiness * uGlossiness);
  for (int i = 0; i < uLightCount; ++i) {
    if (((uLightMask >> i) & 1) == 0) continue;
    vec3 l;
    float attenuation = 1.0;
    if (uLightPosition[i].w < 0.5) {
      l = -normalize(uLightPosition[i].xyz);
    } else {
      vec3 d = uLightPosition[i].xyz - vWorldPosition;
      float distance = length(d);
      l = distance > 1e-6 ? d / distance : n;
      float r = clamp(1.0 - (distance * distance) / (uLightRange[i] * uLightRange[i]), 0.0, 1.0);
      attenuation = r * r;
      if (uLightPosition[i].w > 1.5) {
        float c = dot(-l, normalize(uLightSpot[i].xyz));
        attenuation *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), c);
      }
      if (attenuation <= 0.0) continue;  // out of its range: most of a scene, for a lamp
    }
    float ndotl = max(dot(n, l), 0.0);
    diffuse += uLightColor[i] * ndotl * attenuation;
    if (ndotl > 0.0) {
      vec3 h = normalize(l + v);
      specular += uLightColor[i] * pow(max(dot(n, h), 0.0), exponent) * uGlossiness * attenuation;
    }
  }
  color = color * diffuse + specular + uEmission;
#endif
#ifdef FOG
  if (uFogMode != 0) {
    float distance = length(vWorldPosition - uCameraPosition);
    float visible = 1.0;
    if (uFogMode == 1) {
      float span = uFogParams.z - uFogParams.y;
      visible = span > 0.0 ? (uFogParams.z - distance) / span : (distance < uFogParams.z ? 1.0 : 0.0);
    } else if (uFogMode == 2) {
      visible = exp(-uFogParams.x * distance);
    } else {
      float d = uFogParams.x * distance;
      visible = exp(-d * d);
    }
    color = mix(uFogColor, color, clamp(visible, 0.0, 1.0));
  }
#endif
  fragColor = vec4(color, albedo.a);
}
)";

const char* const LENS_FRAGMENT_SHADER = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uShift;
uniform vec4 uConverge;
uniform float uAberration;
uniform vec4 uCenter;

// The eye image at e, its distance from the lens centre scaled by 1 + offset * w %.
vec4 Read(vec2 e, float w) {
  vec2 ec = uCenter.xy + (e - uCenter.xy) * (1.0 + uAberration * w * 0.01);
  if (ec.x < 0.0 || ec.x > 1.0 || ec.y < 0.0 || ec.y > 1.0) return vec4(0.0);
  vec2 halfTexel = 0.5 / vec2(textureSize(uMainTex, 0));
  vec2 source = vec2(uShift.x + ec.x * 0.5, ec.y);
  // Stay inside this eye's half, so filtering never mixes in the other eye.
  float left = uShift.x + halfTexel.x;
  source.x = clamp(source.x, left, max(left, uShift.x + 0.5 - halfTexel.x));
  source.y = clamp(source.y, halfTexel.y, max(halfTexel.y, 1.0 - halfTexel.y));
  return texture(uMainTex, source);
}

void main() {
  // The eye's picture moves by the convergence: a positive x moves it right.
  vec2 e = vUv - uConverge.xy;
  // No colour spread: the three channels lie at one point, so one read gives them all.
  if (uAberration == 0.0) {
    fragColor = vec4(Read(e, 0.0).rgb, 1.0);
    return;
  }
  fragColor = vec4(Read(e, 1.0).r, Read(e, 0.0).g, Read(e, -1.0).b, 1.0);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), whose
// triangle contains the whole clip square. The direction runs from the near to the far plane
// point, each divided by its own w, so it also holds for orthographic views, where all rays are
// parallel.
const char* const SKYBOX_VERTEX_SHADER = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  // One triangle covering the viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vDirection = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Sampling at level 0 avoids a seam behind the viewer, where u jumps between 1 and 0 and automatic
// level selection would pick a tiny mipmap. The factor 2 makes a tint of 0.5 neutral.
const char* const SKYBOX_FRAGMENT_SHADER = R"(
in vec3 vDirection;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uTint;
uniform float uExposure;
uniform float uRotation;  // radians about y
const float PI = 3.14159265358979;
void main() {
  vec3 d = normalize(vDirection);
  float s = sin(uRotation), c = cos(uRotation);
  d = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
  // Straight ahead (+z) is the middle of the image, right (+x) a quarter further, up the top row.
  vec2 uv = vec2(0.5 + atan(d.x, d.z) / (2.0 * PI), 0.5 + asin(clamp(d.y, -1.0, 1.0)) / PI);
  vec3 texel = textureLod(uMainTex, uv, 0.0).rgb;
  fragColor = vec4(texel * uTint.rgb * 2.0 * uExposure, 1.0);
}
)";

// Colour sits at location 2 here but at 3 in the mesh shader, so the two vertex layouts cannot
// share a vertex array.
const char* const QUAD_VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// Alpha is multiplied like the colour channels and is not premultiplied, which the blend function
// has to match.
const char* const QUAD_FRAGMENT_SHADER = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::gfx
