#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <limits>

#include "platform/engine/core/engine.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_display.h"

namespace engine {
namespace {
// Each engine lists its own enabled canvases, in enable order.
struct EnabledCanvases final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  std::vector<Canvas*> canvases;
};

// The current engine's list; null with no engine or before its first canvas.
std::vector<Canvas*>* Registry() {
  Engine* e = Engine::CurrentOrNull();
  EnabledCanvases* list = e ? e->FindSystem<EnabledCanvases>() : nullptr;
  return list ? &list->canvases : nullptr;
}

const std::vector<Canvas*> NONE;
}  // namespace

const std::vector<Canvas*>& Canvas::AllCanvases() {
  auto* canvases = Registry();
  return canvases ? *canvases : NONE;
}

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() { Engine::Current().System<EnabledCanvases>().canvases.push_back(this); }

void Canvas::OnDisable() {
  if (auto* canvases = Registry()) std::erase(*canvases, this);
}

float Canvas::scaleFactor() const {
  if (DrivesRootRect())
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
      float s = scaler->ComputeScaleFactor(UIDisplay::Size());
      return s > 0 ? s : 1.0f;
    }
  return scaleFactor_;
}

void Canvas::set_scaleFactor(float value) {
  if (value <= 0) {
    Log::Warning("ui", "Canvas scale factor must be positive; keeping " + std::to_string(scaleFactor_));
    return;
  }
  scaleFactor_ = value;
}

bool Canvas::isRootCanvas() const {
  GameObject* go = gameObject();
  for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  GameObject* go = gameObject();
  for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  return rootCanvas()->sortingOrder;
}

UICamera* Canvas::EventCamera() const {
  const Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::WorldSpace ? root->worldCamera : nullptr;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

bool Canvas::DrivesRootRect() const {
  if (renderMode == RenderMode::WorldSpace) return false;
  GameObject* go = gameObject();
  GameObject* parent = go ? go->parent() : nullptr;
  return !(parent && parent->GetComponent<RectTransform>());
}

Vector2 Canvas::ScreenSpaceSize() const { return UIDisplay::Size() / scaleFactor(); }

void Canvas::ApplyScreenSpaceTransform() const {
  RectTransform* rt = rectTransform();
  Transform* t = transform();
  if (!rt || !t) return;
  Vector2 screen = UIDisplay::Size();
  float s = scaleFactor();
  t->set_localScale({s, s, s});
  t->set_localRotation(Quaternion::identity());
  t->set_localPosition({rt->pivot.x * screen.x, rt->pivot.y * screen.y, 0});
}

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("renderMode", renderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
  v.Field("planeDistance", planeDistance);
  v.Field("sortingOrder", sortingOrder);
  v.Field("overrideSorting", overrideSorting);
  v.Field("scaleFactor", scaleFactor_);
}

}  // namespace engine
