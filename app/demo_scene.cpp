/*
 * Builds a small playable course from game objects, then leaves the engine to drive it through the
 * behaviours attached to them. BuildDemoScene resets the shared progress record and the random
 * stream, creates the camera, scenery, jet, bubbles and spawner, and adds the overlay last because
 * its controls need the jet. While running, the spawner's routine creates orbs, the orbs move
 * themselves towards the jet, and a trigger contact sends the jet a message that raises the score.
 * The overlay callbacks and both status displays hold plain pointers to that jet, and DemoProgress
 * copies the shared record out.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/text.h"

namespace app {
namespace {

using namespace engine;

// File-wide, so the totals can still be read once the scene's objects are gone.
DemoResult g_progress;
// The demo's own stream, seeded once from the program's seed, so what the framework draws
// (a first run's user id, say) does not move the orbs.
Rng g_rng;

// A mesh with one lit, fogged material of its own colour.
void Paint(GameObject* go, std::shared_ptr<Mesh> mesh, Color colour) {
  // Callers that reuse a mesh, such as the ring segments and rocks, pass a copy of the pointer, so
  // many objects share one mesh while each gets a material of its own.
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto material = std::make_shared<Material>("Lit/Fog");
  material->set_color(colour);
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::move(material));
}

class DemoSpinner : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoSpinner)
  float degreesPerSecond = 45;
  // Scaling by the frame time keeps the rate independent of the frame rate: 45 degrees per second
  // over a 0.02 s frame adds 0.9 degrees. A negative rate turns the other way.
  void Update() override { transform()->Rotate({0, 0, degreesPerSecond * Time::deltaTime()}); }
};

class DemoJet : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoJet)
  float speed = 6;
  // The same span as the x range in which DemoSpawner places orbs (-5 to 5), so each lane can be
  // reached; change the two together.
  float limit = 5;
  int score = 0;
  float hopLeft = 0;  // seconds of the current hop
  static constexpr float HOP_SECONDS = 0.8f;
  void Update() override {
    // Keys and the phone's tilt both steer.
    float steer = Input::GetAxis("Horizontal") + Input::Acceleration().x;
    // A held key and a full tilt could add up to 2; the clamp keeps `speed` the top sideways
    // speed.
    steer = Mathf::Clamp(steer, -1, 1);
    Vector3 p = transform()->localPosition();
    p.x = Mathf::Clamp(p.x + steer * speed * Time::deltaTime(), -limit, limit);
    // Stops at exactly zero. A negative remainder would turn the sine below negative and sink the
    // jet under its resting height.
    hopLeft = std::max(0.0f, hopLeft - Time::deltaTime());
    // Half a sine wave over the hop: 0.8 s left gives 1.5, 0.4 s left gives the peak of 3.5, and 0
    // gives 1.5 again. The height is absolute, so a y set from elsewhere is overwritten on the
    // next update.
    p.y = 1.5f + 2.0f * std::sin(PI * hopLeft / HOP_SECONDS);
    transform()->set_localPosition(p);
  }
  void Hop() {
    // A press in mid-hop must not restart the timer, which would drop the jet straight back to the
    // bottom of the arc. It still counts, since `hops` records requests, not jumps.
    if (hopLeft <= 0) hopLeft = HOP_SECONDS;
    ++g_progress.hops;
  }
  void OnCollected() {
    ++score;
    g_progress.collected = score;
  }
  // Binds the name that DemoOrb sends as a string; renaming one without the other breaks
  // collection.
  void DeclareMessages(MessageTable& t) override { t.On("OnCollected", &DemoJet::OnCollected); }
};

// Orbs are trigger spheres; the jet's box meets them in the physics pass.
class DemoOrb : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoOrb)
  float speed = 12;
  void Update() override {
    // Works on the world position, so the orb's own spin does not bend its path. From z 40 at
    // speed 12 it reaches the jet's plane at z 0 after about 3.3 s.
    Vector3 p = transform()->position() + Vector3{0, 0, -speed * Time::deltaTime()};
    transform()->set_position(p);
    // Missed orbs have to be removed here because the spawner never stops. An orb lives at most
    // about 3.75 s (45 units at speed 12), which at two spawns a second leaves seven or eight
    // alive.
    if (p.z < -5) Object::Destroy(gameObject());
  }
  void OnTriggerEnter(Collider& other) override {
    // Orbs carry colliders too, so the tag keeps anything but the jet from scoring.
    if (!other.gameObject()->CompareTag("Player")) return;
    other.gameObject()->SendMessage("OnCollected");
    Object::Destroy(gameObject());
  }
};

class DemoSpawner : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoSpawner)
  float interval = 0.5f;
  void Start() override { StartCoroutine("spawn", Spawn()); }
  Routine Spawn() {
    while (true) {
      // Suspends the endless loop; without it the routine would never give the frame back. Waiting
      // comes first, so the first orb appears one interval after the start, and a changed
      // `interval` counts from the next wait.
      co_await WaitForSeconds(interval);
      GameObject* orb = GameObject::Create("Orb " + std::to_string(++g_progress.spawned), gameObject());
      // DemoStatus counts living orbs by this tag.
      orb->tag = "Coin";
      // The height matches the jet's resting height, so a jet that is not hopping meets the orbs.
      orb->transform()->set_position({g_rng.Range(-5.0f, 5.0f), 1.5f, 40});
      orb->AddComponent<DemoOrb>();
      orb->AddComponent<DemoSpinner>()->degreesPerSecond = 180;
      auto* trigger = orb->AddComponent<SphereCollider>();
      trigger->isTrigger = true;
      // Slightly larger than the 0.5 used for the drawn sphere, which makes collecting a little
      // forgiving.
      trigger->radius = 0.6f;
      Paint(orb, Mesh::Sphere(0.5f, 16, 12), {1.0f, 0.8f, 0.2f, 1});
    }
  }
};

class DemoStatus : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoStatus)
  DemoJet* jet = nullptr;
  // The method is called by name, so this string has to match the one bound in DeclareMessages.
  void Start() override { InvokeRepeating("Report", 1.0f, 1.0f); }
  void Report() {
    Engine& e = Engine::Current();
    char line[160];
    std::snprintf(line, sizeof line, "t=%.1fs frame=%lld orbs=%zu score=%d jet.x=%.2f", Time::time(),
                  static_cast<long long>(Time::frameCount()), GameObject::FindGameObjectsWithTag("Coin").size(),
                  jet ? jet->score : 0, jet ? jet->transform()->localPosition().x : 0.0f);
    Log::Info("demo", line);
    (void)e;
  }
  void DeclareMessages(MessageTable& t) override { t.On("Report", &DemoStatus::Report); }
};

// The camera looks where the simulated head turns (the gyroscope, when the device has one).
class DemoCamera : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoCamera)
  Vector3 baseAngles{12, 0, 0};
  void Update() override {
    // Asked every frame: a gyroscope can appear after the start (a device plugged in later).
    if (!Input::Gyro().Enabled()) Input::Gyro().SetEnabled(true);
    // Rebuilt from the base angles each frame, so no error accumulates. With the attitude on the
    // right, the head turns within the already tilted view.
    transform()->set_localRotation(Quaternion::Euler(baseAngles) * Input::Gyro().Attitude());
  }
};

class DemoHud : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoHud)
  Text* label = nullptr;
  DemoJet* jet = nullptr;
  void Update() override {
    // Both pointers are filled in after the component is added, so nothing is written until they
    // are set.
    if (!label || !jet) return;
    char line[200];
    std::snprintf(line, sizeof line, "Veyra Runner demo   score %d   speed %.1f   hops %d\n%s", jet->score, jet->speed,
                  g_progress.hops, "drag: touch   arrows/WASD: tilt   right-drag: look   Esc: back   F11: full screen");
    label->text = line;
  }
};

// A point-anchored UI element: `anchor` and `pivot` as fractions, `position` from the anchor.
template <class T>
T* UiElement(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = go->AddComponent<RectTransform>();
  // With both anchors on one point, sizeDelta is the plain size. The hop button, with anchor and
  // pivot {1, 0} and position {-20, 20}, has its lower right corner 20 in from the parent's right
  // and bottom edges.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return go->AddComponent<T>();
}

// Stretches an element over its parent, less `inset` on every side.
RectTransform* Fill(GameObject* go, float inset) {
  RectTransform* rt = RectTransform::Ensure(go);
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  // The anchors span the parent, so this is a difference from the parent's size: an inset of 4
  // gives -8, 4 for each of two opposite sides.
  rt->sizeDelta = {-2 * inset, -2 * inset};
  rt->anchoredPosition = {0, 0};
  return rt;
}

// Status text, a slider for the jet's speed and a button that makes it hop.
void BuildOverlay(DemoJet* jet) {
  GameObject* events = GameObject::Create("EventSystem");
  events->AddComponent<EventSystem>();
  events->AddComponent<StandaloneInputModule>();
  GameObject* canvas = GameObject::Create("Overlay");
  canvas->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->AddComponent<GraphicRaycaster>();

  Text* status = UiElement<Text>(canvas, "Status", {0, 1}, {0, 1}, {20, -16}, {900, 64});
  status->fontSize = 20;
  status->color = {1, 1, 1, 0.95f};
  status->raycastTarget = false;
  canvas->AddComponent<DemoHud>()->label = status;
  canvas->GetComponent<DemoHud>()->jet = jet;

  Text* caption = UiElement<Text>(canvas, "Speed Label", {0, 0}, {0, 0}, {20, 52}, {280, 28});
  caption->text = "Jet speed";
  caption->fontSize = 18;
  caption->raycastTarget = false;
  Image* track = UiElement<Image>(canvas, "Speed Slider", {0, 0}, {0, 0}, {20, 20}, {280, 26});
  track->color = {0.02f, 0.12f, 0.18f, 0.8f};
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->targetGraphic = track;
  GameObject* fillArea = GameObject::Create("Fill Area", track->gameObject());
  Fill(fillArea, 4);
  GameObject* fill = GameObject::Create("Fill", fillArea);
  Fill(fill, 0);
  fill->AddComponent<Image>()->color = {0.2f, 0.75f, 0.95f, 1};
  slider->fillRect = RectTransform::Ensure(fill);
  GameObject* handleArea = GameObject::Create("Handle Area", track->gameObject());
  Fill(handleArea, 0);
  // At 34 high on a 26 high track, the handle stands out by 4 above and below.
  Image* handle = UiElement<Image>(handleArea, "Handle", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 34});
  handle->color = {1, 0.85f, 0.3f, 1};
  slider->handleRect = handle->rectTransform();
  // The range goes in before the value, so the jet's speed is taken against 2 to 12 and not
  // against whatever range the slider starts with.
  slider->set_minValue(2);
  slider->set_maxValue(12);
  slider->set_value(jet->speed);
  // Added after the first set_value, so that call does not reach it; BuildDemoScene records the
  // starting speed itself. The jet is captured as a plain pointer and must outlive the slider's
  // events.
  slider->onValueChanged.AddListener([jet](float v) {
    jet->speed = v;
    g_progress.jetSpeed = v;
  });

  Image* face = UiElement<Image>(canvas, "Hop Button", {1, 0}, {1, 0}, {-20, 20}, {180, 56});
  face->color = {0.9f, 0.35f, 0.25f, 1};
  auto* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  // A clear change under the pointer, and darker while pressed.
  button->colors.normalColor = {0.75f, 0.75f, 0.75f, 1};
  button->colors.highlightedColor = {1, 1, 1, 1};
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->onClick.AddListener([jet] { jet->Hop(); });
  Text* label = UiElement<Text>(face->gameObject(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 56});
  label->text = "Hop";
  label->fontSize = 24;
  label->alignment = TextAnchor::MiddleCenter;
  // The label covers the whole button face and would otherwise take the pointer hits meant for it.
  label->raycastTarget = false;
}

}  // namespace

void BuildDemoScene() {
  g_progress = {};
  // Takes a single number from the global stream, so the same program seed repeats the same orb
  // lanes.
  g_rng.Seed(Random::Global().NextUInt());
  int runs = PlayerPrefs::GetInt("demo.runs", 0) + 1;
  PlayerPrefs::SetInt("demo.runs", runs);
  // Saved at once, so a run that ends abruptly is still counted.
  PlayerPrefs::Save();
  Log::Info("demo", "demo scene, run " + std::to_string(runs) + " in this data folder");

  // Underwater look: blue-green fog, a sun from above, the camera behind the jet.
  RenderSettings::set_fog(true);
  RenderSettings::set_fogColor({0.05f, 0.32f, 0.42f, 1});
  RenderSettings::set_fogMode(FogMode::Exponential);
  RenderSettings::set_fogDensity(0.035f);
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform()->set_localPosition({0, 3.5f, -7});
  cameraObject->transform()->set_localEulerAngles({12, 0, 0});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  // Matching the fog lets distant objects fade into the background without an outline. The colour
  // is read once, so it must follow set_fogColor, and later fog changes do not carry over.
  camera->backgroundColor = RenderSettings::fogColor();
  cameraObject->AddComponent<DemoCamera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->set_localEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 1.1f;

  // The course: a sandy floor, rings of glowing segments to fly through, and rocks on both
  // sides fading into the fog.
  GameObject* course = GameObject::Create("Course");
  GameObject* floor = GameObject::Create("Sea Floor", course);
  floor->transform()->set_localPosition({0, -0.5f, 40});
  Paint(floor, Mesh::Plane(60, 120, 12, 24), {0.76f, 0.66f, 0.45f, 1});
  auto segment = Mesh::Box({0.9f, 0.35f, 0.35f});
  for (int i = 0; i < 8; ++i) {
    GameObject* ring = GameObject::Create("Ring " + std::to_string(i), course);
    ring->transform()->set_localPosition({0, 1.5f, 6.0f + 7.0f * static_cast<float>(i)});
    // Neighbouring rings turn in opposite directions, and faster with distance: 20, -26, 32 and so
    // on to -62 degrees per second.
    ring->AddComponent<DemoSpinner>()->degreesPerSecond = (i % 2 ? -1.0f : 1.0f) * (20.0f + 6.0f * static_cast<float>(i));
    const int SEGMENTS = 14;
    for (int k = 0; k < SEGMENTS; ++k) {
      float angle = 360.0f * static_cast<float>(k) / SEGMENTS;
      GameObject* piece = GameObject::Create("Segment", ring);
      float rad = angle * DEG2RAD;
      piece->transform()->set_localPosition({2.6f * std::cos(rad), 2.6f * std::sin(rad), 0});
      // The extra 90 degrees lays the segment's long side along the ring: the first piece, at
      // (2.6, 0), stands upright.
      piece->transform()->set_localEulerAngles({0, 0, angle + 90});
      Paint(piece, segment, k % 2 ? Color{0.2f, 0.75f, 0.95f, 1} : Color{0.95f, 0.85f, 0.3f, 1});
    }
  }
  auto rock = Mesh::Sphere(1.0f, 12, 8);
  for (int i = 0; i < 16; ++i) {
    GameObject* r = GameObject::Create("Rock " + std::to_string(i), course);
    float side = i % 2 ? 1.0f : -1.0f;
    // Size and place come from remainders instead of a random stream, so the rocks are the same in
    // each run. Rock 3 gets 21 % 5 = 1, hence size 1.15, x 8 and z 12; sizes span 1.0 to 1.6.
    float size = 1.0f + 0.6f * static_cast<float>((i * 7) % 5) / 4.0f;
    // The integer division i / 2 puts two rocks, one on each side, at the same depth, with pairs 8
    // apart.
    r->transform()->set_localPosition({side * (7.0f + static_cast<float>((i * 3) % 4)), size * 0.4f - 0.5f, 4.0f + 5.0f * static_cast<float>(i / 2) * 1.6f});
    r->transform()->set_localScale({size * 1.4f, size, size * 1.2f});
    Paint(r, rock, {0.35f, 0.42f, 0.40f, 1});
  }
  GameObject* jetObject = GameObject::Create("Jet");
  jetObject->tag = "Player";
  jetObject->transform()->set_localPosition({0, 1.5f, 0});
  auto* jet = jetObject->AddComponent<DemoJet>();
  auto* hull = jetObject->AddComponent<BoxCollider>();
  hull->size = {1.6f, 0.8f, 2.4f};
  // DemoJet writes the position itself each frame, so the physics must not move the body as well.
  jetObject->AddComponent<Rigidbody>()->isKinematic = true;
  Paint(jetObject, Mesh::Box({1.6f, 0.8f, 2.4f}), {0.9f, 0.3f, 0.2f, 1});
  // Bubbles: a trail from the jet's stern that stays where it was blown, and a column of
  // slow ones rising through the water ahead. Each has its own seed, so they draw nothing
  // from the random streams the rest of the run uses.
  GameObject* trail = GameObject::Create("Jet Bubbles", jetObject);
  trail->transform()->set_localPosition({0, 0, -1.4f});
  auto* wake = trail->AddComponent<ParticleSystem>();
  wake->emissionRate = 22;
  // Room to spare: 22 a second living at most 2.2 s makes about 48 at once.
  wake->maxParticles = 160;
  wake->startLifetimeMin = 1.2f, wake->startLifetimeMax = 2.2f;
  wake->startSpeedMin = 0.2f, wake->startSpeedMax = 0.8f;
  wake->startSizeMin = 0.05f, wake->startSizeMax = 0.14f;
  wake->sizeOverLifeEnd = 1.6f;
  wake->startColor = {0.85f, 0.95f, 1.0f, 0.55f};
  wake->endColor = {0.85f, 0.95f, 1.0f, 0.0f};
  wake->gravity = {0, 1.2f, 0};
  wake->shape = ParticleShape::Sphere;
  wake->shapeRadius = 0.25f;
  wake->simulationSpace = ParticleSpace::World;
  wake->randomSeed = 7101;
  GameObject* rising = GameObject::Create("Rising Bubbles");
  rising->transform()->set_localPosition({0, -0.5f, 25});
  auto* column = rising->AddComponent<ParticleSystem>();
  column->emissionRate = 25;
  column->maxParticles = 300;
  column->startLifetimeMin = 5, column->startLifetimeMax = 9;
  column->startSpeedMin = 0.1f, column->startSpeedMax = 0.3f;
  column->direction = {0, 1, 0};
  column->startSizeMin = 0.06f, column->startSizeMax = 0.18f;
  column->startColor = {0.8f, 0.95f, 1.0f, 0.6f};
  column->endColor = {0.8f, 0.95f, 1.0f, 0.0f};
  column->gravity = {0, 0.35f, 0};
  column->shape = ParticleShape::Box;
  column->shapeExtents = {12, 0.5f, 20};
  column->randomSeed = 7102;
  GameObject* spawner = GameObject::Create("Spawner");
  spawner->AddComponent<DemoSpawner>();
  GameObject::Create("Status")->AddComponent<DemoStatus>()->jet = jet;
  // Without this the record would show 0 until the slider is first moved.
  g_progress.jetSpeed = jet->speed;
  BuildOverlay(jet);
}

DemoResult DemoProgress() { return g_progress; }

}  // namespace app
