// The underwater look's components over simulated time: the water's fog and its undoing,
// plants that sway within their bounds, fish that keep to their box, floors whose texture
// streams with the track, scenery that wraps round, pick-ups that spin and bob without
// drifting, and the animator controllers the game's alerts, fader and hands play.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "game/look/fish_swim.h"
#include "game/look/pickup_spin.h"
#include "game/look/scroll_with_track.h"
#include "game/look/sway.h"
#include "game/look/tiled_floor.h"
#include "game/look/track_motion.h"
#include "game/look/underwater_look.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/ui/image.h"
#include "tests/game/look/look_fixture.h"
#include "tests/support/scene_ref.h"

namespace look_test {
namespace {

using engine::GameObject;
using engine::RenderSettings;
using engine::Vector3;

// Angle in -180..180 from the engine's 0..360.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class LookComponentsTest : public LookTest {
 protected:
  // Runs `seconds` of frames, calling `each` after every one.
  template <class F>
  void RunFor(float seconds, F each) {
    // The count assumes 60 simulated frames a second, as do the track moves of 1 / 60 s below.
    // Rounding matters: 2.05f * 60 can land just under 123, and a plain cast would then lose a
    // frame.
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      engine.Step();
      // The callback sees the state after the step, so whatever it changes is noticed by the
      // components one frame later. A failed ASSERT inside a lambda leaves that call only; the
      // remaining frames still run.
      each();
    }
  }
};

TEST_F(LookComponentsTest, LookPrefabsBuildWithTheGroupsAndPartsTheGameUses) {
  struct Case {
    const char* path;
    std::vector<std::string> children;
  };
  const Case CASES[] = {
      {"prefabs/look/underwater-environment.json", {"Lights", "Plants", "Rocks", "Fish", "Caustics", "Particles", "Sand"}},
      {"prefabs/look/player-jet.json", {"Hands"}},
      {"prefabs/look/effect-sphere.json", {}},
      {"prefabs/look/boost-particles.json", {}},
      {"prefabs/look/pickup-burst.json", {}},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> errors;
    GameObject* root = BuildPrefab(c.path, &errors);
    ASSERT_NE(root, nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::vector<std::string> names;
    for (GameObject* child : root->children()) names.push_back(child->name);
    // Children are looked up by name, so a prefab may hold more of them, in another order, without
    // failing. Renaming one of those listed does fail.
    for (const std::string& want : c.children)
      EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << "no child " << want;
  }
  EXPECT_EQ(LoggedErrors(), std::vector<std::string>{});

  GameObject* burst = BuildPrefab("prefabs/look/pickup-burst.json");
  auto* ps = burst->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_FALSE(ps->isPlaying()) << "the burst waits to be moved to a pick-up";
  ps->Play();
  engine.Step();
  EXPECT_GE(ps->particleCount(), 20);
  GameObject* boost = BuildPrefab("prefabs/look/boost-particles.json");
  EXPECT_FALSE(boost->activeSelf()) << "shown only while a boost runs";
}

TEST_F(LookComponentsTest, TheWaterSetsExponentialFogAndPutsBackWhatItFound) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  // Render settings are static and could hold values from an earlier test. They are reset and then
  // read before the prefab is built, because building it wakes the look, which overwrites them.
  RenderSettings::Reset();
  const auto before = RenderSettings::Read();
  GameObject* env = BuildPrefab("prefabs/look/underwater-environment.json");
  ASSERT_NE(env, nullptr);
  engine.Step();
  const auto* look = env->GetComponent<UnderwaterLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogMode(), engine::FogMode::Exponential);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), look->fogDensity);
  EXPECT_EQ(RenderSettings::fogColor(), look->fogColor);
  EXPECT_EQ(RenderSettings::ambientLight(), look->ambientLight);
  EXPECT_EQ(cam->GetComponent<engine::Camera>()->backgroundColor, look->fogColor);
  // Far things fade into the water: most of the way at 100 units, little at 5.
  EXPECT_GT(RenderSettings::FogFactor(100), 0.85f);
  // With exponential fog the factor is 1 - exp(-density * distance), so the two checks bound the
  // prefab's density: above 0.85 at 100 units needs more than about 0.019, and below 0.2 at 5
  // units needs less than about 0.045.
  EXPECT_LT(RenderSettings::FogFactor(5), 0.2f);

  env->SetActive(false);
  EXPECT_EQ(RenderSettings::fog(), before.fog);
  EXPECT_EQ(RenderSettings::fogMode(), before.fogMode);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), before.fogDensity);
  EXPECT_EQ(RenderSettings::ambientLight(), before.ambientLight);
  // Switching off and on again must set the fog afresh, so the look cannot do its work just once
  // in its lifetime.
  env->SetActive(true);
  EXPECT_TRUE(RenderSettings::fog());
}

TEST_F(LookComponentsTest, PlantsSwayWithinTheirAmplitudeAndOutOfStep) {
  GameObject* a = GameObject::Create("Plant A");
  a->transform()->set_position({3, 0, 10});
  // A rest yaw other than zero lets the end of the test tell a plant put back in its authored pose
  // from one simply reset to no rotation.
  a->transform()->set_localEulerAngles({0, 30, 0});
  auto* swayA = a->AddComponent<Sway>();
  GameObject* b = GameObject::Create("Plant B");
  b->transform()->set_position({-7, 0, 40});
  auto* swayB = b->AddComponent<Sway>();
  swayA->amplitude = swayB->amplitude = 9;
  float largest = 0, apart = 0;
  RunFor(20, [&] {
    for (const Sway* s : {swayA, swayB}) {
      largest = std::max({largest, std::fabs(s->currentTurn().x), std::fabs(s->currentTurn().y)});
      ASSERT_LE(std::fabs(s->currentTurn().x), 9.0f + 1e-4f);
      ASSERT_LE(std::fabs(s->currentTurn().y), 9.0f + 1e-4f);
    }
    // The root stays put and the rest yaw is kept within the sway.
    ASSERT_EQ(a->transform()->position(), (Vector3{3, 0, 10}));
    // The rest pitch is 0, so the x angle equals the sway's own turn. Signed is needed because the
    // engine reports a turn of -5 degrees as 355. Yaw would need the rest 30 taken off first, so
    // it is left out here.
    ASSERT_NEAR(Signed(a->transform()->localEulerAngles().x), swayA->currentTurn().x, 0.05f);
    apart = std::max(apart, std::fabs(swayA->currentTurn().x - swayB->currentTurn().x));
  });
  // Staying in bounds alone would also pass for a plant that hardly moves; within 20 s one of the
  // two has to reach 0.9 * 9 = 8.1 degrees.
  EXPECT_GT(largest, 0.9f * 9) << "it should use most of its swing";
  EXPECT_GT(apart, 1.0f) << "neighbours should not sway in step";
  a->SetActive(false);
  EXPECT_NEAR(a->transform()->localEulerAngles().y, 30, 1e-3f);
  EXPECT_NEAR(Signed(a->transform()->localEulerAngles().x), 0, 1e-3f);
}

TEST_F(LookComponentsTest, FishKeepToTheirBoxAndFaceTheWayTheySwim) {
  GameObject* school = GameObject::Create("School");
  school->transform()->set_position({10, 5, 40});
  GameObject* fish = GameObject::Create("Fish", school);
  fish->transform()->set_localPosition({1, 0.5f, -2});
  auto* swim = fish->AddComponent<FishSwim>();
  // The area is measured from the centre outwards, so the box is twice as large: 6 wide in x and 8
  // in z. The spans of 5.5 and 7.5 asked for at the end are most of that.
  swim->area = {3, 1, 4};
  swim->frequency = 0.1f;
  // The centre is in the parent's space, like localPosition. The school's own offset of (10, 5,
  // 40) therefore has to stay out of the comparison; mixing in world positions would break the
  // bounds.
  Vector3 lo = swim->centre(), hi = swim->centre();
  Vector3 last = fish->transform()->localPosition();
  int facing = 0, moved = 0;
  RunFor(45, [&] {
    const Vector3 p = fish->transform()->localPosition();
    const Vector3 d = p - swim->centre();
    ASSERT_LE(std::fabs(d.x), 3 + 1e-3f);
    ASSERT_LE(std::fabs(d.y), 1 + 1e-3f);
    ASSERT_LE(std::fabs(d.z), 4 + 1e-3f);
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
    const Vector3 step = p - last;
    // A step this short has no dependable direction, so it is not judged. Of the 45 * 60 = 2700
    // frames more than 2000 must still count, which keeps a nearly motionless fish from passing.
    if (step.Magnitude() > 1e-4f) {
      ++moved;
      // The comparison adds 1 when the fish's forward points along its step, so `facing` equals
      // `moved` only if no counted step went backwards or exactly sideways.
      facing += Vector3::Dot(fish->transform()->forward(), step) > 0;
    }
    last = p;
  });
  // It swims the box, not a corner of it.
  EXPECT_GT(hi.x - lo.x, 5.5f);
  EXPECT_GT(hi.z - lo.z, 7.5f);
  EXPECT_GT(moved, 2000);
  EXPECT_EQ(facing, moved);
}

// A stand-in track: a root with modules moving along -z at `speed`, the first recycled forward.
struct MovingTrack {
  veyra_test::SceneRef<GameObject> root;
  veyra_test::SceneRef<GameObject> first;
  veyra_test::SceneRef<GameObject> second;
  float speed = 20;
  void Move(float dt) {
    for (GameObject* m : {first, second}) {
      Vector3 p = m->transform()->position();
      p.z -= speed * dt;
      // 80 is two modules at a spacing of 40. When the first passes -60 the second is near -20;
      // the first then lands near 20, again 40 from its neighbour, so the pattern repeats without
      // a gap.
      if (p.z < -60) p.z += 80;  // recycled to the far end
      m->transform()->set_position(p);
    }
  }
};

MovingTrack MakeTrack() {
  MovingTrack t{GameObject::Create("Modules"), nullptr, nullptr};
  t.first = GameObject::Create("Module 1", t.root);
  t.second = GameObject::Create("Module 2", t.root);
  t.second->transform()->set_position({0, 0, 40});
  return t;
}

TEST_F(LookComponentsTest, FloorTexturesStreamWithTheTrackAndDrift) {
  MovingTrack track = MakeTrack();
  GameObject* player = GameObject::Create("Player");
  GameObject* sand = GameObject::Create("Sand");
  auto* floor = sand->AddComponent<TiledFloor>();
  floor->tileSize = 10;
  floor->track = track.root;
  floor->follow = player;
  GameObject* light = GameObject::Create("Caustics");
  auto* caustics = light->AddComponent<TiledFloor>();
  caustics->tileSize = 8;
  caustics->drift = {1, 2};
  // This frame builds the mesh and gives the floor its first look at the track. The offsets read
  // next are the baseline, since they need not start at 0.
  engine.Step();
  ASSERT_NE(floor->mesh(), nullptr);
  const float v0 = floor->uvOffset().y;
  const engine::Vector2 c0 = caustics->uvOffset();
  // 123 frames at 20 units a second; the floor sees the moves of all but the last: 122 / 3
  // units, four repeats of a 10-unit tile and a bit.
  RunFor(2.05f, [&] { track.Move(1.0f / 60); });
  EXPECT_NEAR(floor->trackSpeed(), 20, 0.05f);
  // The offset wraps at 1, so whole repeats drop out: 122 / 3 = 40.67 units over a tile of 10 is
  // 4.07 repeats, which leaves the pattern 0.07 beyond where it began.
  const float expected = std::fmod(v0 + 122.0f / 3 / 10, 1.0f);
  EXPECT_NEAR(floor->uvOffset().y, expected, 0.02f);
  // The caustics without a track drift at their own speed: 2.05 s x (1, 2) over a tile of 8.
  EXPECT_NEAR(caustics->uvOffset().x, std::fmod(c0.x - 2.05f / 8 + 1, 1.0f), 0.01f);
  // The drift lowers the offset, by 4.1 / 8 = 0.51 here. fmod keeps the sign of its argument, so 1
  // is added first to keep the expected value from going negative.
  EXPECT_NEAR(caustics->uvOffset().y, std::fmod(c0.y - 4.1f / 8 + 1, 1.0f), 0.01f);
  EXPECT_EQ(caustics->trackSpeed(), 0);

  // Following the player sideways keeps the pattern still on the sea floor.
  const auto& mesh = *floor->mesh();
  // The uv is copied while `mesh` is a reference, so after the step the same expression reads the
  // updated mesh and the two can be compared.
  const engine::Vector2 uvBefore = mesh.uv[0];
  const float xBefore = sand->transform()->position().x + mesh.vertices[0].x;
  track.speed = 0;
  player->transform()->set_position({2.5f, 0, 0});
  engine.Step();
  EXPECT_FLOAT_EQ(sand->transform()->position().x, 2.5f);
  const float xAfter = sand->transform()->position().x + mesh.vertices[0].x;
  // A point of the sheet that moves 2.5 units in the world must have its u grow by 2.5 / 10 = 0.25
  // to show the same bit of sand. Without that the pattern would slide along with the player.
  EXPECT_NEAR(mesh.uv[0].x - uvBefore.x, (xAfter - xBefore) / 10, 1e-4f);

  // A stopped run hides the track: the floor stops too.
  track.speed = 20;
  track.root->SetActive(false);
  // Read after the track is hidden but before a frame has run, so even the first frame without a
  // track must add nothing.
  const float stopped = floor->uvOffset().y;
  RunFor(1, [&] {});
  EXPECT_EQ(floor->trackSpeed(), 0);
  EXPECT_FLOAT_EQ(floor->uvOffset().y, stopped);
}

TEST_F(LookComponentsTest, SceneryStreamsWithTheTrackAndWrapsRound) {
  MovingTrack track = MakeTrack();
  GameObject* group = GameObject::Create("Rocks");
  auto* scroll = group->AddComponent<ScrollWithTrack>();
  scroll->track = track.root;
  // The near rock starts at -45 and crosses -50 after 5 units, a quarter of a second in. The
  // scroll sees 59 of the 60 moves, 19.67 units, so the rocks end near 135.33 and 80.33, inside
  // the tolerance of 0.5.
  scroll->wrapBehind = -50;
  scroll->wrapLength = 200;
  GameObject* near = GameObject::Create("Near", group);
  near->transform()->set_localPosition({10, 0, -45});
  GameObject* far = GameObject::Create("Far", group);
  far->transform()->set_localPosition({-10, 0, 100});
  engine.Step();
  RunFor(1, [&] { track.Move(1.0f / 60); });
  // A second at 20: the far rock came 20 closer (less the first frame, which only measures).
  EXPECT_NEAR(far->transform()->localPosition().z, 80, 0.5f);
  // The near one passed -50 and went to the far end.
  EXPECT_NEAR(near->transform()->localPosition().z, -65 + 200, 0.5f);
  EXPECT_EQ(near->transform()->localPosition().x, 10);
}

TEST_F(LookComponentsTest, PickupsSpinAndBobWithoutDriftingFromWhereTheyArePut) {
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->set_position({1, 3, 5});
  auto* spin = coin->AddComponent<PickupSpin>();
  spin->bobHeight = 0.2f;
  float lowest = 3, highest = 3;
  const float yaw0 = coin->transform()->localEulerAngles().y;
  RunFor(3, [&] {
    const float y = coin->transform()->position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  });
  EXPECT_NEAR(highest, 3.2f, 0.01f);
  EXPECT_NEAR(lowest, 2.8f, 0.01f);
  EXPECT_GT(std::fabs(coin->transform()->localEulerAngles().y - yaw0), 1.0f);
  // A magnet pulls it meanwhile; hiding it takes off only the bob.
  Vector3 p = coin->transform()->position();
  // The new y is the bobbed one, as an outside mover would leave it. Hiding must therefore
  // subtract the current bob and not write back the starting place: x stays at 1 - 0.5 = 0.5 while
  // y returns to 3.
  coin->transform()->set_position({p.x - 0.5f, p.y, p.z - 1});
  RunFor(0.4f, [] {});
  coin->SetActive(false);
  EXPECT_NEAR(coin->transform()->position().y, 3, 1e-4f);
  EXPECT_NEAR(coin->transform()->position().x, 0.5f, 1e-4f);
  // Shown again at its authored place, it starts from there.
  coin->SetActive(true);
  EXPECT_NEAR(coin->transform()->position().y, 3, 1e-4f);
}

TEST_F(LookComponentsTest, TheAlertAndFaderControllersDriveTheirColours) {
  GameObject* sphere = BuildPrefab("prefabs/look/effect-sphere.json");
  ASSERT_NE(sphere, nullptr);
  auto* animator = sphere->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->HasParameter("oxygenAlert"));
  // The material is fetched anew at each call, so the reading stays right even if the renderer is
  // given another one meanwhile.
  auto alpha = [&] { return sphere->GetComponent<engine::MeshRenderer>()->material()->color().a; };
  RunFor(1, [] {});
  EXPECT_EQ(alpha(), 0) << "clear while oxygen lasts";
  animator->SetBool("oxygenAlert", true);
  float most = 0, least = 1;
  RunFor(2.5f, [&] {
    most = std::max(most, alpha());
    least = std::min(least, alpha());
  });
  EXPECT_GT(most, 0.25f) << "a red pulse";
  EXPECT_LT(least, 0.05f) << "that comes and goes";
  animator->SetBool("oxygenAlert", false);
  RunFor(1, [] {});
  EXPECT_EQ(alpha(), 0);

  std::vector<std::string> errors;
  GameObject* fader = Build(R"({ "objects": [ { "name": "Fader", "components": [
      { "type": "Animator", "controller": "animators/fader.json" } ] } ] })", &errors)[0];
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* image = fader->AddComponent<engine::Image>();
  // White at alpha 0 is invisible yet differs from the fade's colour, so finding red at 0 later
  // proves that the controller writes the colour as well as the alpha.
  image->color = {1, 1, 1, 0};
  auto* fade = fader->GetComponent<engine::Animator>();
  RunFor(1, [] {});
  EXPECT_EQ(image->color.a, 0);
  fade->SetTrigger("gameOver");
  // Half-way at 0.75 s fits an even fade of 1.5 s. The further second brings the total to 1.75 s,
  // past the end, where alpha must hold at 1.
  RunFor(0.75f, [] {});
  EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
  EXPECT_EQ(image->color.r, 0) << "it fades to black";
  RunFor(1.0f, [] {});
  EXPECT_FLOAT_EQ(image->color.a, 1);

  GameObject* bar = Build(R"({ "objects": [ { "name": "Oxygen", "components": [
      { "type": "Animator", "controller": "animators/oxygen-bar.json" } ] } ] })")[0];
  bar->GetComponent<engine::Animator>()->SetBool("oxygenBarAlert", true);
  float biggest = 1;
  RunFor(1, [&] { biggest = std::max(biggest, bar->transform()->localScale().y); });
  EXPECT_GT(biggest, 1.15f);
  EXPECT_EQ(LoggedErrors(), std::vector<std::string>{});
}

TEST_F(LookComponentsTest, TheHandsTurnFromLeftToRightOverTheirAnimation) {
  GameObject* jet = BuildPrefab("prefabs/look/player-jet.json");
  ASSERT_NE(jet, nullptr);
  auto* animator = jet->GetComponent<engine::Animator>();
  GameObject* hands = jet->GetChild(0);
  ASSERT_EQ(hands->name, "Hands");
  struct Case {
    float time, yaw;
  };
  // The yaw follows -40 + 80 * time, so 0.25 gives -20 and 0.5 gives 0. At time 1 the pose must be
  // the end, 40, and not wrap round to the start's -40.
  for (const Case c : {Case{0, -40}, Case{0.25f, -20}, Case{0.5f, 0}, Case{1, 40}}) {
    animator->Play("HandsAnimation", -1, c.time);
    engine.Step();  // and it holds there: the controller sets the time every frame
    EXPECT_NEAR(Signed(hands->transform()->localEulerAngles().y), c.yaw, 0.1f) << "at " << c.time;
  }
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("HandsAnimation"));
}

}  // namespace
}  // namespace look_test

namespace look_test {
namespace {

TEST_F(LookComponentsTest, TrackMotionReadsTheSpeedFromTheModulesAndIgnoresRecycling) {
  MovingTrack track = MakeTrack();
  TrackMotion motion;
  const float dt = 0.1f;
  EXPECT_EQ(motion.Step(nullptr, dt), 0);
  EXPECT_EQ(motion.Step(track.root, dt), 0) << "the first look only finds a module to watch";
  struct Case {
    const char* what;
    std::function<void()> change;
    float expectedStep;
  };
  // The rows share one TrackMotion and one track, so their order matters: a held speed is the one
  // measured in the row before, 30 * 0.1 = 3 units. Reordering or removing a row changes what the
  // later ones expect.
  const std::vector<Case> CASES = {
      {"moving at 20", [&] { track.Move(dt); }, 2.0f},
      {"faster, 30", [&] { track.speed = 30; track.Move(dt); }, 3.0f},
      {"the watched module recycled forward: the speed holds",
       [&] { track.first->transform()->set_position({0, 0, 200}); }, 3.0f},
      {"the watched module hidden: the next is watched, the speed holds",
       [&] { track.first->SetActive(false); track.Move(dt); }, 3.0f},
      {"moving on", [&] { track.speed = 10; track.Move(dt); }, 1.0f},
      {"the run stopped: the track is hidden", [&] { track.root->SetActive(false); }, 0.0f},
  };
  for (const Case& c : CASES) {
    c.change();
    // Step is stateful, so it is called once per row; speed() then reports that same step divided
    // by dt, for example 2 / 0.1 = 20.
    EXPECT_NEAR(motion.Step(track.root, dt), c.expectedStep, 1e-3f) << c.what;
    EXPECT_NEAR(motion.speed(), c.expectedStep / dt, 1e-2f) << c.what;
  }
  // The track is shown again first, so the zero that follows comes from the empty time step and
  // not from a hidden root.
  track.root->SetActive(true);
  EXPECT_EQ(motion.Step(track.root, 0), 0) << "no time, no distance";
}

}  // namespace
}  // namespace look_test
