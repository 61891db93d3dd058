#include "game/look/panorama_sky.h"

#include "game/look/model_mesh.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/texture2d.h"

void PanoramaSky::OnEnable() {
  if (!material_) {
    auto picture = ModelMesh::SharedTexture(texture);  // logs a missing file
    if (!picture) return;
    material_ = std::make_shared<engine::Material>("Skybox/Equirect");
    material_->SetTexture("_MainTex", std::move(picture));
  }
  // The sky shader doubles its tint, so half of the tint shows the picture as drawn.
  material_->SetColor("_Tint", {tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a * 0.5f});
  material_->SetFloat("_Exposure", exposure);
  material_->SetFloat("_Rotation", rotation);
  if (!applied_) {
    saved_ = engine::RenderSettings::skybox();
    applied_ = true;
  }
  engine::RenderSettings::set_skybox(material_);
}

void PanoramaSky::OnDisable() {
  if (!applied_) return;
  // Only put the old sky back while ours is still the one shown.
  if (engine::RenderSettings::skybox() == material_) engine::RenderSettings::set_skybox(saved_);
  saved_.reset();
  applied_ = false;
}

void PanoramaSky::VisitFields(engine::FieldVisitor& v) {
  v.Field("texture", texture);
  v.Field("tint", tint);
  v.Field("exposure", exposure);
  v.Field("rotation", rotation);
}
