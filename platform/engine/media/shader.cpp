#include "platform/engine/media/shader.h"

#include "platform/engine/core/log.h"

namespace engine {
namespace {

ShaderProperty ColorProp(const char* n, Color c = {1, 1, 1, 1}) { return {n, ShaderPropertyType::Color, c, 0}; }
ShaderProperty FloatProp(const char* n, float f) { return {n, ShaderPropertyType::Float, {}, f}; }
ShaderProperty TextureProp(const char* n) { return {n, ShaderPropertyType::Texture, {}, 0}; }
ShaderProperty VectorProp(const char* n, Vector4 v) { return {n, ShaderPropertyType::Vector, {v.x, v.y, v.z, v.w}, 0}; }

const std::vector<Shader>& BuiltIns() {
  static const std::vector<Shader> shaders = [] {
    std::vector<Shader> s;
    s.push_back({"Unlit/Color", RenderQueue::GEOMETRY, false, {ColorProp("_Color")}});
    s.push_back({"Unlit/Texture", RenderQueue::GEOMETRY, false, {ColorProp("_Color"), TextureProp("_MainTex")}});
    s.push_back({"Lit/Fog",
                 RenderQueue::GEOMETRY,
                 false,
                 {ColorProp("_Color"), TextureProp("_MainTex"), FloatProp("_Glossiness", 0.5f),
                  ColorProp("_EmissionColor", {0, 0, 0, 1})}});
    s.push_back({"UI/Default", RenderQueue::TRANSPARENT, true, {ColorProp("_Color"), TextureProp("_MainTex")}});
    s.push_back({"Skybox/Equirect",
                 RenderQueue::BACKGROUND,
                 false,
                 {ColorProp("_Tint", {0.5f, 0.5f, 0.5f, 0.5f}), FloatProp("_Exposure", 1.0f), FloatProp("_Rotation", 0.0f),
                  TextureProp("_MainTex")}});
    // One eye of a side-by-side image through a headset lens (the renderer's lens program).
    s.push_back({"Hidden/LensDistortion",
                 RenderQueue::GEOMETRY,
                 false,
                 {TextureProp("_MainTex"), VectorProp("_SHIFT", {0, 0, 0, 0}), VectorProp("_CONVERGE", {0, 0, 0, 0}),
                  FloatProp("_AberrationOffset", 0.0f), VectorProp("_Center", {0.5f, 0.5f, 0, 0})}});
    return s;
  }();
  return shaders;
}

}  // namespace

const Shader* Shader::Find(const std::string& shaderName) {
  for (const Shader& s : BuiltIns())
    if (s.name == shaderName) return &s;
  // Only a failed shader lookup is logged; FindProperty returns null silently, so callers can use
  // it to test whether a property exists.
  Log::Warning("shader", "no shader named '" + shaderName + "'");
  return nullptr;
}

const ShaderProperty* Shader::FindProperty(const std::string& propertyName) const {
  for (const ShaderProperty& p : properties)
    if (p.name == propertyName) return &p;
  return nullptr;
}

std::vector<std::string> Shader::BuiltInNames() {
  std::vector<std::string> names;
  for (const Shader& s : BuiltIns()) names.push_back(s.name);
  return names;
}

}  // namespace engine
