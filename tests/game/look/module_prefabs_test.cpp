// The track's module prefabs: each builds cleanly with the seven children the track reads, in
// order, with the tags and layers the collisions rely on; its markers lie inside the module
// and the flight space; and its obstacles always leave a straight way through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/look/model_mesh.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/sphere_collider.h"
#include "tests/game/look/look_fixture.h"

namespace look_test {
namespace {

using engine::Bounds;
using engine::Collider;
using engine::GameObject;
using engine::Vector3;

// The space the player flies in, and the module's length along z.
constexpr float FLIGHT_MIN_X = -6, FLIGHT_MAX_X = 6, FLIGHT_MIN_Y = 1, FLIGHT_MAX_Y = 7;
constexpr float HALF_LENGTH = 20;
// Half the size of the box swept through a module: about the jet's nose.
constexpr float LANE_HALF_WIDTH = 0.6f, LANE_HALF_HEIGHT = 0.4f;

std::vector<std::string> ModulePrefabs() {
  std::vector<std::string> out;
  const std::filesystem::path folder = std::filesystem::path(engine::Paths::AssetsFolder()) / "prefabs" / "modules";
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".json") out.push_back("prefabs/modules/" + entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Bounds> ObstacleBoxes(GameObject* obstacles) {
  std::vector<Bounds> out;
  for (Collider* c : obstacles->GetComponentsInChildren<Collider>()) out.push_back(c->bounds());
  return out;
}

bool InFlightSpace(Vector3 p) {
  return p.x >= FLIGHT_MIN_X && p.x <= FLIGHT_MAX_X && p.y >= FLIGHT_MIN_Y && p.y <= FLIGHT_MAX_Y &&
         std::fabs(p.z) <= HALF_LENGTH;
}

bool Inside(const Bounds& b, Vector3 p) {
  const Vector3 lo = b.min(), hi = b.max();
  return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
}

// True when a box of the lane's size at (x, y) can travel the module's whole length along z
// without touching any obstacle box.
bool LaneFree(const std::vector<Bounds>& boxes, float x, float y) {
  for (const Bounds& b : boxes) {
    const Vector3 lo = b.min(), hi = b.max();
    if (hi.z < -HALF_LENGTH || lo.z > HALF_LENGTH) continue;
    if (x + LANE_HALF_WIDTH > lo.x && x - LANE_HALF_WIDTH < hi.x && y + LANE_HALF_HEIGHT > lo.y &&
        y - LANE_HALF_HEIGHT < hi.y)
      return false;
  }
  return true;
}

// Every (x, y) on a 0.25 grid of the flight space from which a straight lane is free.
std::vector<std::pair<float, float>> FreeLanes(const std::vector<Bounds>& boxes) {
  std::vector<std::pair<float, float>> lanes;
  for (float x = FLIGHT_MIN_X + LANE_HALF_WIDTH; x <= FLIGHT_MAX_X - LANE_HALF_WIDTH; x += 0.25f)
    for (float y = FLIGHT_MIN_Y + LANE_HALF_HEIGHT; y <= FLIGHT_MAX_Y - LANE_HALF_HEIGHT; y += 0.25f)
      if (LaneFree(boxes, x, y)) lanes.emplace_back(x, y);
  return lanes;
}

class ModulePrefabsTest : public LookTest {};

TEST_F(ModulePrefabsTest, ThereAreEightDesignsAtLeast) { EXPECT_GE(ModulePrefabs().size(), 8u); }

TEST_F(ModulePrefabsTest, EachBuildsWithTheChildrenTheTrackReads) {
  struct Child {
    const char* name;
    const char* tag;  // null: any
    int layer;        // -1: any
    bool active;
  };
  constexpr Child LAYOUT[] = {{"Oxygen", "Oxygen", 10, false},      {"OxygenPositions", nullptr, -1, true},
                              {"Coin", "Coin", 10, false},          {"CoinPositions", nullptr, -1, true},
                              {"Magnet", "Magnet", 10, false},      {"Boost", "Boost", 10, false},
                              {"Obstacles", nullptr, -1, true}};
  for (const std::string& path : ModulePrefabs()) {
    SCOPED_TRACE(path);
    std::vector<std::string> errors;
    GameObject* root = BuildPrefab(path, &errors);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(root->tag, "Module");
    EXPECT_EQ(root->layer, 8);
    auto* volume = root->GetComponent<engine::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    EXPECT_NEAR(volume->bounds().min().z, -HALF_LENGTH, 1e-3f);
    EXPECT_NEAR(volume->bounds().max().z, HALF_LENGTH, 1e-3f);
    EXPECT_LE(volume->bounds().min().x, FLIGHT_MIN_X);
    EXPECT_GE(volume->bounds().max().x, FLIGHT_MAX_X);

    ASSERT_GE(root->ChildCount(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      const Child& want = LAYOUT[i];
      GameObject* child = root->GetChild(i);
      SCOPED_TRACE(want.name);
      EXPECT_EQ(child->name, want.name);
      if (want.tag) {
        EXPECT_EQ(child->tag, want.tag);
      }
      if (want.layer >= 0) {
        EXPECT_EQ(child->layer, want.layer);
      }
      EXPECT_EQ(child->activeSelf(), want.active);
    }
    // Pick-ups: a trigger to be collected by, a model that loads, a place in the flight space.
    for (size_t i : {0u, 2u, 4u, 5u}) {
      GameObject* pickup = root->GetChild(i);
      SCOPED_TRACE(pickup->name);
      auto* trigger = pickup->GetComponent<Collider>();
      ASSERT_NE(trigger, nullptr);
      EXPECT_TRUE(trigger->isTrigger);
      pickup->SetActive(true);
      auto* model = pickup->GetComponent<ModelMesh>();
      ASSERT_NE(model, nullptr);
      EXPECT_TRUE(model->loaded());
      EXPECT_TRUE(InFlightSpace(pickup->transform()->position()));
      pickup->SetActive(false);
    }
    // Marker containers: at least two markers besides themselves, all where a pick-up can be taken.
    const std::vector<Bounds> boxes = ObstacleBoxes(root->GetChild(6));
    for (size_t i : {1u, 3u}) {
      GameObject* container = root->GetChild(i);
      SCOPED_TRACE(container->name);
      const auto markers = container->GetComponentsInChildren<engine::Transform>();
      EXPECT_GE(markers.size(), 3u);  // the container and two markers
      for (size_t k = 1; k < markers.size(); ++k) {
        const Vector3 p = markers[k]->position();
        EXPECT_TRUE(InFlightSpace(p)) << markers[k]->gameObject()->name;
        for (const Bounds& b : boxes) EXPECT_FALSE(Inside(b, p)) << markers[k]->gameObject()->name << " is inside an obstacle";
      }
    }
    for (size_t i : {4u, 5u})
      for (const Bounds& b : boxes) EXPECT_FALSE(Inside(b, root->GetChild(i)->transform()->position()));
    // Obstacles: hit volumes tagged and layered for the jet's hit volumes, drawn by models that load.
    EXPECT_FALSE(boxes.empty());
    for (Collider* c : root->GetChild(6)->GetComponentsInChildren<Collider>()) {
      EXPECT_EQ(c->gameObject()->tag, "Obstacle") << c->gameObject()->name;
      EXPECT_EQ(c->gameObject()->layer, 11) << c->gameObject()->name;
      EXPECT_FALSE(c->isTrigger) << c->gameObject()->name;
    }
    for (ModelMesh* m : root->GetComponentsInChildren<ModelMesh>()) EXPECT_TRUE(m->loaded()) << m->gameObject()->name;
    engine::Object::DestroyImmediate(root);
  }
  EXPECT_EQ(LoggedErrors(), std::vector<std::string>{});
}

TEST_F(ModulePrefabsTest, ObstaclesLeaveAStraightWayThroughAndDifferFromDesignToDesign) {
  std::set<std::vector<long>> layouts;
  for (const std::string& path : ModulePrefabs()) {
    SCOPED_TRACE(path);
    GameObject* root = BuildPrefab(path);
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->ChildCount(), 7u);
    const std::vector<Bounds> boxes = ObstacleBoxes(root->GetChild(6));
    const auto lanes = FreeLanes(boxes);
    EXPECT_FALSE(lanes.empty()) << "no straight way through the obstacles";
    // Not an empty module either: most of the flight space is closed somewhere along it.
    const int cells = static_cast<int>(std::floor((FLIGHT_MAX_X - FLIGHT_MIN_X - 2 * LANE_HALF_WIDTH) / 0.25f) + 1) *
                      static_cast<int>(std::floor((FLIGHT_MAX_Y - FLIGHT_MIN_Y - 2 * LANE_HALF_HEIGHT) / 0.25f) + 1);
    EXPECT_LT(lanes.size(), cells / 2u) << "the obstacles block too little to count as a design";
    std::vector<long> layout;
    for (const Bounds& b : boxes)
      for (float v : {b.min().x, b.min().y, b.min().z, b.max().x, b.max().y, b.max().z}) layout.push_back(std::lround(v * 2));
    std::sort(layout.begin(), layout.end());
    EXPECT_TRUE(layouts.insert(layout).second) << "same obstacles as another design";
    engine::Object::DestroyImmediate(root);
  }
}

}  // namespace
}  // namespace look_test
