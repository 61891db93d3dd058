/*
 * Stores property values by name in one map per kind, with the shader supplying the declared names
 * and their starting values. The constructors and set_shader choose the shader first and then call
 * AddDefaults, which fills only names that have no value yet. The value getters read the maps and
 * not the shader, so a missing name yields zero or null. Colours and vectors are the one pair of
 * kinds that can be read as each other.
 */
#include "platform/engine/media/material.h"

#include "platform/engine/media/shader.h"

namespace engine {

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find("Unlit/Color")) { AddDefaults(); }

Material::Material(const std::string& shaderName) {
  shader_ = Shader::Find(shaderName);
  if (!shader_) shader_ = Shader::Find("Unlit/Color");
  AddDefaults();
}

void Material::set_shader(const Shader* shader) {
  if (!shader) return;
  // Values from the old shader stay in the maps, and a name that both shaders declare with the
  // same type keeps its current value.
  shader_ = shader;
  AddDefaults();
}

void Material::AddDefaults() {
  if (!shader_) return;
  for (const ShaderProperty& p : shader_->properties) {
    switch (p.type) {
      // try_emplace leaves an existing entry alone; plain assignment would reset the caller's
      // values on each shader change.
      case ShaderPropertyType::Color: colors_.try_emplace(p.name, p.defaultColor); break;
      case ShaderPropertyType::Float: floats_.try_emplace(p.name, p.defaultFloat); break;
      case ShaderPropertyType::Vector:
        // A vector's default is held in defaultColor, with r, g, b, a standing for x, y, z, w.
        vectors_.try_emplace(p.name, Vector4{p.defaultColor.r, p.defaultColor.g, p.defaultColor.b, p.defaultColor.a});
        break;
      case ShaderPropertyType::Texture: textures_.try_emplace(p.name, nullptr); break;
    }
  }
}

void Material::SetColor(const std::string& property, Color value) { colors_[property] = value; }

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  if (it != colors_.end()) return it->second;
  auto v = vectors_.find(property);
  if (v != vectors_.end()) return {v->second.x, v->second.y, v->second.z, v->second.w};
  return {0, 0, 0, 0};
}

void Material::SetFloat(const std::string& property, float value) { floats_[property] = value; }

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetVector(const std::string& property, Vector4 value) {
  // A colour property set as a vector stays a colour.
  auto c = colors_.find(property);
  // GetColor looks in colors_ first, so a separate entry in vectors_ would leave it returning the
  // old colour.
  if (c != colors_.end()) {
    c->second = {value.x, value.y, value.z, value.w};
    return;
  }
  vectors_[property] = value;
}

Vector4 Material::GetVector(const std::string& property) const {
  auto it = vectors_.find(property);
  if (it != vectors_.end()) return it->second;
  auto c = colors_.find(property);
  if (c != colors_.end()) return {c->second.r, c->second.g, c->second.b, c->second.a};
  return {};
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
  textures_[property] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  // Null means either declared but unset or unknown; HasProperty tells the two apart.
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& property) const {
  if (shader_ && shader_->FindProperty(property)) return true;
  return colors_.count(property) || floats_.count(property) || vectors_.count(property) || textures_.count(property);
}

int Material::renderQueue() const {
  // Any negative value counts as not set, while 0 is a queue of its own.
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->renderQueue : RenderQueue::GEOMETRY;
}

bool Material::IsTransparent() const { return renderQueue() >= RenderQueue::TRANSPARENT; }

}  // namespace engine
