// Shader: a named way of drawing that the renderer implements, with the properties it reads
// and their usual values. Built in: "Unlit/Color", "Unlit/Texture", "Lit/Fog", "UI/Default",
// "Skybox/Equirect" and "Hidden/LensDistortion" (one eye of a side-by-side image drawn
// through a headset lens: _MainTex, _SHIFT, _CONVERGE, _AberrationOffset, _Center; see the
// renderer for the formula). The GPU programs themselves belong to the renderer.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  /// Start value for colours (and vectors, as x y z w = r g b a).
  Color defaultColor{1, 1, 1, 1};
  /// Start value for floats.
  float defaultFloat = 0;
};

/// Usual render queues: lower draws first.
namespace RenderQueue {
constexpr int BACKGROUND = 1000;
constexpr int GEOMETRY = 2000;
constexpr int ALPHA_TEST = 2450;
constexpr int TRANSPARENT = 3000;
constexpr int OVERLAY = 4000;
}  // namespace RenderQueue

class Shader {
 public:
  std::string name;
  /// Queue of materials that do not set their own (usually 2000, geometry).
  int renderQueue = RenderQueue::GEOMETRY;
  /// True when it blends with what is behind it.
  bool transparent = false;
  std::vector<ShaderProperty> properties;

  /// A built-in shader by name, or null (logged).
  [[nodiscard]] static const Shader* Find(const std::string& shaderName);
  /// The property of that name, or null.
  [[nodiscard]] const ShaderProperty* FindProperty(const std::string& propertyName) const;
  /// Names of every built-in shader.
  [[nodiscard]] static std::vector<std::string> BuiltInNames();
};

}  // namespace engine
