#include "game/misc/vr_canvas_placement.h"

#include <cmath>

#include "framework/input/gaze_camera.h"
#include "game/flow/application_model.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Vector2 DEFAULT_REFERENCE{1280, 720};

}  // namespace

VRCanvasPlacement::VRCanvasPlacement() : eventCamera_(std::make_unique<Veyra::GazeUICamera>()) {}
VRCanvasPlacement::~VRCanvasPlacement() = default;

void VRCanvasPlacement::Start() { Follow(ApplicationModel::vrEnabled()); }

void VRCanvasPlacement::LateUpdate() { Follow(ApplicationModel::vrEnabled()); }

engine::Camera* VRCanvasPlacement::HeadCamera() const {
  engine::Camera* head = Veyra::GazeCamera();
  // The gaze's screen point (the reticle seen through the VR camera) is cast back through
  // the same camera, so both agree on what is hit.
  eventCamera_->set_camera(head);
  return head;
}

void VRCanvasPlacement::OnDestroy() {
  // The canvas may outlive this component: it must not keep our event camera.
  if (auto* canvas = GetComponent<engine::Canvas>(); canvas && canvas->worldCamera == eventCamera_.get())
    canvas->worldCamera = camera_;
}

void VRCanvasPlacement::Follow(bool vr) {
  if (placed_) (void)HeadCamera();  // a new VR camera (a rig made late) is taken up
  if (vr && !placed_) ToWorld();
  else if (!vr && placed_) ToScreen();
  // In VR the gaze points: a keyboard selection kept on the panel (the scene's first
  // selection) would only show a button as chosen that the player is not looking at.
  if (placed_ && Veyra::GazeVRInputOn())
    if (engine::EventSystem* es = engine::EventSystem::current())
      if (engine::GameObject* selected = es->currentSelectedGameObject();
          selected && selected->transform()->IsChildOf(transform()))
        es->SetSelectedGameObject(nullptr);
}

void VRCanvasPlacement::ToWorld() {
  auto* canvas = GetComponent<engine::Canvas>();
  auto* rect = GetComponent<engine::RectTransform>();
  if (!canvas || !rect) return;
  engine::Transform* t = transform();
  parent_ = t->parent() ? t->parent()->gameObject() : nullptr;
  mode_ = canvas->renderMode;
  camera_ = canvas->worldCamera;
  position_ = t->localPosition();
  rotation_ = t->localRotation();
  scale_ = t->localScale();
  sizeDelta_ = rect->sizeDelta;
  anchorMin_ = rect->anchorMin;
  anchorMax_ = rect->anchorMax;
  pivot_ = rect->pivot;
  anchored_ = rect->anchoredPosition;

  Vector2 reference = DEFAULT_REFERENCE;
  if (auto* scaler = GetComponent<engine::CanvasScaler>(); scaler && scaler->referenceResolution.x > 0 &&
                                                          scaler->referenceResolution.y > 0)
    reference = scaler->referenceResolution;
  if (mode_ == engine::RenderMode::WorldSpace && rect->sizeDelta.x > 0) reference = rect->sizeDelta;
  canvas->renderMode = engine::RenderMode::WorldSpace;
  (void)HeadCamera();
  canvas->worldCamera = eventCamera_.get();
  if (mode_ != engine::RenderMode::WorldSpace) {
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {};
    rect->sizeDelta = reference;
  }
  const float s = width / reference.x;
  t->set_localScale({s, s, s});
  placed_ = true;
  PlaceInFrontOfHead();
}

void VRCanvasPlacement::PlaceInFrontOfHead() {
  if (!placed_) {
    // Shown just now in VR (before its first frame): it becomes the panel at once, so no
    // frame draws it as it stands in the file.
    if (ApplicationModel::vrEnabled()) ToWorld();
    return;
  }
  engine::Camera* head = HeadCamera();
  engine::Transform* t = transform();
  engine::Transform* rig = head ? head->transform()->parent() : nullptr;
  if (mountOnRig && rig) {
    // Ahead of the head's place on the rig, facing along the rig's forward.
    if (t->parent() != rig) t->SetParent(rig, false);
    const Vector3 eye = head->transform()->localPosition();
    t->set_localPosition(eye + Vector3{0, lift, distance});
    t->set_localRotation(engine::Quaternion::identity());
    return;
  }
  Vector3 eye = head ? head->transform()->position() : Vector3{};
  Vector3 forward = head ? head->transform()->forward() : Vector3::forward();
  forward.y = 0;  // level with the eyes, whatever the head's pitch
  if (forward.Magnitude() < 1e-4f) forward = Vector3::forward();
  forward = forward.Normalized();
  t->set_position(eye + forward * distance + Vector3{0, lift, 0});
  // Facing away from the head: the UI is seen from behind its forward, as a raycast expects.
  t->set_rotation(engine::Quaternion::LookRotation(forward));
}

void VRCanvasPlacement::ToScreen() {
  auto* canvas = GetComponent<engine::Canvas>();
  auto* rect = GetComponent<engine::RectTransform>();
  placed_ = false;
  if (!canvas || !rect) return;
  canvas->renderMode = mode_;
  canvas->worldCamera = camera_;
  rect->sizeDelta = sizeDelta_;
  rect->anchorMin = anchorMin_;
  rect->anchorMax = anchorMax_;
  rect->pivot = pivot_;
  rect->anchoredPosition = anchored_;
  engine::Transform* t = transform();
  engine::GameObject* parent = parent_.Get();
  if (t->parent() != (parent ? parent->transform() : nullptr)) t->SetParent(parent ? parent->transform() : nullptr, false);
  t->set_localPosition(position_);
  t->set_localRotation(rotation_);
  t->set_localScale(scale_);
}

void VRCanvasPlacement::VisitFields(engine::FieldVisitor& v) {
  v.Field("distance", distance);
  v.Field("width", width);
  v.Field("lift", lift);
  v.Field("mountOnRig", mountOnRig);
}
