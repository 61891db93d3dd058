// Material: a shader and the values of its properties (colours, floats, vectors, textures by
// name), as the renderer reads them. Setting a property the shader does not declare keeps it
// too (HasProperty then says true), so code can stash extra values for custom passes.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/engine/core/math.h"

namespace engine {

class Shader;
class Texture;

class Material {
 public:
  /// A material of `shader` with the shader's usual values; null means "Unlit/Color".
  explicit Material(const Shader* shader = nullptr);
  /// A material of the named shader ("Unlit/Color" when unknown, logged).
  explicit Material(const std::string& shaderName);
  /// A copy (an instance that can change apart from its source).
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  std::string name;
  [[nodiscard]] const Shader* shader() const { return shader_; }
  /// Changes the shader, adding the new shader's properties that are not set yet.
  void set_shader(const Shader* shader);

  /// "_Color" (usually white).
  [[nodiscard]] Color color() const { return GetColor("_Color"); }
  void set_color(Color c) { SetColor("_Color", c); }
  /// "_MainTex" (usually null).
  [[nodiscard]] std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  void SetColor(const std::string& property, Color value);
  /// The colour, or clear black when the material has no such colour.
  [[nodiscard]] Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  /// The float, or 0 when the material has no such float.
  [[nodiscard]] float GetFloat(const std::string& property) const;
  void SetVector(const std::string& property, Vector4 value);
  /// The vector, or zero (a colour property reads as r g b a).
  [[nodiscard]] Vector4 GetVector(const std::string& property) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
  [[nodiscard]] std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  /// True when the shader declares the property or it was set.
  [[nodiscard]] bool HasProperty(const std::string& property) const;

  /// Draw order: the shader's unless set (usually 2000; 3000 and up blend as transparent).
  [[nodiscard]] int renderQueue() const;
  /// Sets the queue; -1 goes back to the shader's.
  void set_renderQueue(int queue) { renderQueue_ = queue; }
  /// True when it draws in the transparent queues (3000 and up).
  [[nodiscard]] bool IsTransparent() const;

 private:
  void AddDefaults();
  const Shader* shader_ = nullptr;
  int renderQueue_ = -1;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
