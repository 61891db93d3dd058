// ViewEffects: what a hit does to the view, drawn on a shell around the camera it sits on.
// A flash tints the whole view for a moment; a vignette darkens and tints the edges of the
// view while the middle stays clear. Each starts at its colour's alpha and fades to nothing
// over game time. The shell is a small inward-facing sphere made when the component wakes
// (the vignette's falloff lies in its vertex colours), so in VR both eyes see it and it
// never moves the horizon: the comfortable way to say "hit" in a headset.
// Depends on: engine Mesh, MeshFilter, MeshRenderer, Material.
#pragma once
#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class ViewEffects final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ViewEffects)

  /// Radius of the shell (usually 0.8: beyond the camera's near plane, nearer than anything else).
  float radius = 0.8f;
  /// Degrees off the view's axis where the vignette begins (usually 22) and where it is whole (usually 62).
  float vignetteInner = 22, vignetteOuter = 62;
  /// Render queue of the shell (usually 3900: over the scene's own transparent things).
  int renderQueue = 3900;

  /// Tints the whole view with `color`, starting at its alpha, fading out over `seconds`.
  void Flash(engine::Color color, float seconds);
  /// Darkens the edges of the view with `color`, starting at its alpha, fading out over `seconds`.
  void Vignette(engine::Color color, float seconds);

  /// The flash's strength now (0 when none shows).
  [[nodiscard]] float FlashAlpha() const { return flash_.Alpha(); }
  /// The vignette's strength now (0 when none shows).
  [[nodiscard]] float VignetteAlpha() const { return vignette_.Alpha(); }
  /// The vignette's opacity at `degrees` off the view's axis, at full strength (0..1).
  [[nodiscard]] float VignetteFalloff(float degrees) const;

  void Awake() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  struct Layer {
    engine::GameObject* object = nullptr;
    engine::Material* material = nullptr;
    engine::Color color{};
    float seconds = 0, elapsed = 0;
    [[nodiscard]] float Alpha() const;
    void Start(engine::Color c, float length);
    void Advance(float dt);
  };
  Layer MakeLayer(const char* name, bool vignette);

  Layer flash_, vignette_;
};
