#include "framework/input/gaze_progress_crosshair.h"

#include <cmath>

#include "framework/input/gaze_interaction.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/image.h"

namespace Veyra {

void GazeProgressCrosshair::Start() {
  GazeCrosshair::Start();
  Fill(0);
  Dilate(false);
}

void GazeProgressCrosshair::OnGazeEnter(engine::GameObject* target) {
  (void)target;
  Fill(0);
  Dilate(true);
}

void GazeProgressCrosshair::OnGazeExit(engine::GameObject* target) {
  (void)target;
  Fill(0);
  Dilate(false);
}

void GazeProgressCrosshair::OnGazeSelect(engine::GameObject* target) {
  (void)target;
  Fill(0);
}

void GazeProgressCrosshair::OnGazeUpdate(engine::GameObject* target, float percentage) {
  // Only an element with a GazeInteraction is clicked by dwell: elsewhere a fill would promise
  // a click that never comes.
  if (!GazeInteraction::Of(target)) return;
  const int n = static_cast<int>(segments.size());
  Fill(static_cast<int>(std::floor(engine::Mathf::Clamp01(percentage) * static_cast<float>(n) + 1e-4f)));
}

void GazeProgressCrosshair::Fill(int count) {
  filled_ = count;
  for (size_t i = 0; i < segments.size(); ++i)
    if (engine::Image* s = segments[i]) s->color = static_cast<int>(i) < count ? fillColor : idleColor;
}

void GazeProgressCrosshair::Dilate(bool dilated) {
  if (!ring) return;
  const float s = dilated ? dilatedScale : 1.0f;
  ring->set_localScale({s, s, s});
}

void GazeProgressCrosshair::VisitFields(engine::FieldVisitor& v) {
  GazeCrosshair::VisitFields(v);
  v.Field("segments", segments);
  v.Required("ring", ring);
  v.Field("idleColor", idleColor);
  v.Field("fillColor", fillColor);
  v.Field("dilatedScale", dilatedScale);
}

}  // namespace Veyra
