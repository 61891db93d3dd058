// The generated models in assets/models: byte-equal to a fresh run of the generator, and
// every one loads through the engine's OBJ loader as closed, outward-facing solids of the
// size the game places them at, within their triangle budgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/core/paths.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/obj_loader.h"
#include "tests/support/temp_folder.h"
#include "tools/meshgen/models.h"

namespace engine::meshgen {
namespace {

std::string Shipped(const std::string& file) { return Paths::Join(Paths::Join(Paths::AssetsFolder(), "models"), file); }

struct Expected {
  const char* file;
  Vector3 size;
  size_t budget;
  bool standsOnGround;  // lowest point at y = 0
  bool inward = false;  // a shell seen from inside: faces point to the centre
};

// Sizes in units, as the scenes place the models (the rocks and the boulder are scaled to
// theirs exactly; the rest are built to them).
constexpr Expected MODELS[] = {
    {"jet.obj", {1.6f, 0.8f, 2.4f}, 2000, false},
    {"coin.obj", {0.6f, 0.6f, 0.1f}, 500, false},
    {"oxygen-tank.obj", {0.34f, 0.8f, 0.34f}, 500, false},
    {"magnet.obj", {0.54f, 0.59f, 0.14f}, 500, false},
    {"boost.obj", {0.6f, 0.59f, 0.12f}, 500, false},
    {"rock-a.obj", {1.0f, 0.7f, 0.9f}, 800, true},
    {"rock-b.obj", {0.8f, 0.8f, 0.7f}, 800, true},
    {"rock-c.obj", {1.4f, 0.5f, 0.9f}, 800, true},
    {"plant.obj", {0.7f, 1.2f, 0.75f}, 800, true},
    {"fish.obj", {0.14f, 0.34f, 0.64f}, 500, false},
    {"obstacle-boulder.obj", {2.0f, 1.6f, 1.6f}, 1500, true},
    {"sky-sphere.obj", {2.0f, 2.0f, 2.0f}, 3000, false, true},
    {"effect-sphere.obj", {2.0f, 2.0f, 2.0f}, 600, false, true},
    {"arch.obj", {10.2f, 10.1f, 1.2f}, 500, true},
    {"pillar.obj", {1.6f, 9.0f, 1.6f}, 400, true},
    {"reef-block.obj", {1.0f, 1.0f, 1.0f}, 100, false},
    {"kelp-strand.obj", {0.6f, 8.0f, 0.14f}, 400, true},
    {"wreck-hull.obj", {3.2f, 3.1f, 10.0f}, 1000, false},
    {"wreck-mast.obj", {3.2f, 9.0f, 0.42f}, 200, true},
    {"hands.obj", {0.9f, 0.12f, 0.18f}, 600, false},
    {"jellyfish.obj", {1.0f, 1.88f, 1.0f}, 1500, false},
    {"anchor.obj", {1.93f, 2.44f, 1.6f}, 600, true},
    {"barrel.obj", {0.76f, 0.9f, 0.76f}, 500, true},
};

// A position as the file prints it, for matching the corners of neighbouring triangles.
using Key = std::tuple<long, long, long>;
Key KeyOf(Vector3 p) { return {std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)}; }

Vector3 Centroid(const Mesh& mesh, int subMesh) {
  Vector3 sum;
  const auto& indices = mesh.GetTriangles(subMesh);
  for (int i : indices) sum += mesh.vertices[i];
  return sum / static_cast<float>(indices.size());
}

int SubMeshNamed(const ObjModel& model, const std::string& name) {
  for (size_t i = 0; i < model.materialNames.size(); ++i)
    if (model.materialNames[i] == name) return static_cast<int>(i);
  return -1;
}

TEST(ShippedModels, TheToolWritesTheSameBytes) {
  testing::TempFolder folder;
  const std::string tool = std::string(VEYRA_TEST_BIN_DIR) + "/meshgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  ASSERT_EQ(std::system(("'" + tool + "' --out '" + folder.Path() + "' > /dev/null").c_str()), 0);
  std::vector<std::string> expected;
  for (const Expected& e : MODELS) expected.push_back(e.file);
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(folder.Entries(), expected);
  for (const std::string& file : folder.Entries()) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(testing::ReadFile(folder.File(file)) == testing::ReadFile(Shipped(file)))
        << "regenerate with meshgen (see docs/content.md)";
  }
  const std::string unknown = "'" + tool + "' --out '" + folder.Path() + "' --only no-such-model 2> /dev/null";
  EXPECT_NE(std::system(unknown.c_str()), 0);
}

TEST(ShippedModels, TheSameSeedGivesTheSameBytesAndAnotherSeedAnotherRock) {
  for (const ModelRecipe& r : Recipes()) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(BuildObj(r), BuildObj(r));
  }
  ModelRecipe reseeded = *FindRecipe("rock-a");
  const std::string original = BuildObj(reseeded);
  reseeded.seed ^= 0x5555;
  EXPECT_NE(BuildObj(reseeded), original);
  // The rocks differ from one another, not just in their seeds.
  EXPECT_NE(BuildObj(*FindRecipe("rock-a")), BuildObj(*FindRecipe("rock-b")));
}

TEST(ShippedModels, LoadAsClosedOutwardSolidsOfTheirSizeAndBudget) {
  for (const Expected& e : MODELS) {
    SCOPED_TRACE(e.file);
    const ObjModel model = LoadObj(Shipped(e.file));
    ASSERT_TRUE(model.ok()) << model.error;
    const Mesh& mesh = *model.mesh;
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vector3 p = mesh.vertices[i];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "vertex " << i;
      ASSERT_NEAR(mesh.normals[i].Magnitude(), 1.0f, 1e-3f) << "normal " << i;
    }
    const Vector3 size = mesh.bounds().size();
    EXPECT_NEAR(size.x, e.size.x, 0.02f);
    EXPECT_NEAR(size.y, e.size.y, 0.02f);
    EXPECT_NEAR(size.z, e.size.z, 0.02f);
    if (e.standsOnGround) {
      EXPECT_NEAR(mesh.bounds().min().y, 0.0f, 1e-4f);
    }

    size_t triangles = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      SCOPED_TRACE(model.materialNames[s]);
      const auto& indices = mesh.GetTriangles(s);
      triangles += indices.size() / 3;
      double volume = 0;
      int againstNormals = 0;
      std::map<std::pair<Key, Key>, int> edges;  // directed edge -> uses minus uses the other way
      for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        const Vector3 a = mesh.vertices[ia], b = mesh.vertices[ib], c = mesh.vertices[ic];
        const Vector3 face = Vector3::Cross(b - a, c - a);
        ASSERT_GT(face.Magnitude(), 1e-7f) << "degenerate triangle " << t / 3;
        volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
        if (Vector3::Dot(face, mesh.normals[ia] + mesh.normals[ib] + mesh.normals[ic]) <= 0) ++againstNormals;
        const Key ka = KeyOf(a), kb = KeyOf(b), kc = KeyOf(c);
        for (const auto& [from, to] : {std::pair{ka, kb}, std::pair{kb, kc}, std::pair{kc, ka}}) {
          if (from < to) ++edges[{from, to}];
          else --edges[{to, from}];
        }
      }
      if (e.inward) {
        EXPECT_LT(volume, 0.0) << "a backdrop shell's faces should point to its centre";
      } else {
        EXPECT_GT(volume, 0.0) << "faces point inwards";
      }
      EXPECT_EQ(againstNormals, 0) << "triangles wound against their normals";
      int open = 0;
      for (const auto& [edge, balance] : edges) open += balance != 0;
      EXPECT_EQ(open, 0) << "edges not matched by a neighbour going the other way (a hole or a flipped face)";
    }
    EXPECT_LE(triangles, e.budget);
  }
}

TEST(ShippedModels, FaceTheWayTheGamePlacesThem) {
  // The jet's canopy sits on top, forward of the middle; its fins at the back; its nose is
  // the point furthest along +z, on the centre line.
  const ObjModel jet = LoadObj(Shipped("jet.obj"));
  ASSERT_TRUE(jet.ok());
  const Vector3 canopy = Centroid(*jet.mesh, SubMeshNamed(jet, "canopy"));
  EXPECT_GT(canopy.z, 0.1f);
  EXPECT_GT(canopy.y, 0.1f);
  EXPECT_LT(Centroid(*jet.mesh, SubMeshNamed(jet, "fin")).z, -0.5f);
  Vector3 nose = jet.mesh->vertices.front();
  for (const Vector3& p : jet.mesh->vertices)
    if (p.z > nose.z) nose = p;
  EXPECT_NEAR(nose.z, 1.2f, 1e-3f);
  EXPECT_NEAR(nose.x, 0.0f, 1e-3f);
  EXPECT_EQ(jet.materialNames, (std::vector<std::string>{"hull", "canopy", "thruster", "fin"}));

  // The fish swims along +z: its fins (tail and dorsal) are behind the middle.
  const ObjModel fish = LoadObj(Shipped("fish.obj"));
  ASSERT_TRUE(fish.ok());
  EXPECT_LT(Centroid(*fish.mesh, SubMeshNamed(fish, "fin")).z, -0.1f);
  EXPECT_GT(fish.mesh->bounds().max().z, -fish.mesh->bounds().min().z - 0.1f);

  // The plant is rooted at the origin: everything at y = 0 is within its small root.
  const ObjModel plant = LoadObj(Shipped("plant.obj"));
  ASSERT_TRUE(plant.ok());
  int rootVertices = 0;
  for (const Vector3& p : plant.mesh->vertices)
    if (p.y < 1e-4f) {
      ++rootVertices;
      EXPECT_LT(std::hypot(p.x, p.z), 0.1f);
    }
  EXPECT_GT(rootVertices, 0);

  // The jellyfish hangs from its bell: the bell on top, rim at y = 0, everything else below.
  const ObjModel jelly = LoadObj(Shipped("jellyfish.obj"));
  ASSERT_TRUE(jelly.ok());
  EXPECT_EQ(jelly.materialNames, (std::vector<std::string>{"bell", "arms", "tentacles"}));
  EXPECT_GT(Centroid(*jelly.mesh, SubMeshNamed(jelly, "bell")).y, 0.2f);
  EXPECT_LT(Centroid(*jelly.mesh, SubMeshNamed(jelly, "tentacles")).y, -0.3f);
  EXPECT_NEAR(jelly.mesh->bounds().max().y, 0.6f, 1e-3f);

  // The wreck is a ship with its bow along +z: it narrows to a stem at the front, its stern
  // is a wide transom, and its deckhouse stands aft. Only "hull" and "deck" are named, the
  // two looks the track's wreck module gives it.
  const ObjModel wreck = LoadObj(Shipped("wreck-hull.obj"));
  ASSERT_TRUE(wreck.ok());
  EXPECT_EQ(wreck.materialNames, (std::vector<std::string>{"hull", "deck"}));
  float bowWidth = 0, sternWidth = 0;
  for (const Vector3& p : wreck.mesh->vertices) {
    if (p.z > 4.9f) bowWidth = std::max(bowWidth, std::fabs(p.x));
    if (p.z < -4.9f) sternWidth = std::max(sternWidth, std::fabs(p.x));
  }
  EXPECT_LT(bowWidth, 0.3f);
  EXPECT_GT(sternWidth, 1.0f);
  Vector3 top = wreck.mesh->vertices.front();
  for (const Vector3& p : wreck.mesh->vertices)
    if (p.y > top.y) top = p;
  EXPECT_LT(top.z, -2.0f) << "the highest point is the wheelhouse roof, aft";

  // The coin faces along z: its disc is upright and thin front to back.
  const ObjModel coin = LoadObj(Shipped("coin.obj"));
  ASSERT_TRUE(coin.ok());
  EXPECT_LT(coin.mesh->bounds().size().z, coin.mesh->bounds().size().y / 4);
}

}  // namespace
}  // namespace engine::meshgen
