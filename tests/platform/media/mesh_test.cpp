#include "platform/engine/media/mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"

namespace engine {
namespace {

struct BuilderCase {
  const char* label;
  std::function<std::shared_ptr<Mesh>()> make;
  size_t vertices;
  size_t triangles;
  Vector3 size;
};

TEST(MeshBuilders, CountsBoundsAndOutwardFaces) {
  const int lon = 12, lat = 8, seg = 12, rings = 4;  // multiples of 4 reach the x and z extremes
  const BuilderCase cases[] = {
      {"box", [] { return Mesh::Box({1, 2, 3}); }, 24, 12, {1, 2, 3}},
      {"sphere", [] { return Mesh::Sphere(0.5f, lon, lat); }, (lon + 1) * (lat + 1), 2 * lon * (lat - 1), {1, 1, 1}},
      {"cylinder", [] { return Mesh::Cylinder(0.5f, 2, seg); }, 2 * (seg + 1) + 2 * (seg + 2), 4 * seg, {1, 2, 1}},
      {"capsule", [] { return Mesh::Capsule(0.5f, 2, seg, rings); }, 2 * (rings + 1) * (seg + 1),
       2 * seg * (2 * rings + 1) - 2 * seg, {1, 2, 1}},
      {"plane", [] { return Mesh::Plane(10, 10, 10, 10); }, 121, 200, {10, 0, 10}},
      {"quad", [] { return Mesh::Quad(2, 1); }, 4, 2, {2, 1, 0}},
  };
  for (const BuilderCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = c.make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertices.size(), c.vertices);
    EXPECT_EQ(m->TriangleCount(), c.triangles);
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->uv.size(), m->vertices.size());
    Vector3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(m->bounds().center.SqrMagnitude(), 0.0f, 1e-8f) << "centred on the origin";
    const auto& idx = m->triangles();
    int inward = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
      Vector3 a = m->vertices[static_cast<size_t>(idx[i])], b = m->vertices[static_cast<size_t>(idx[i + 1])],
              cc = m->vertices[static_cast<size_t>(idx[i + 2])];
      Vector3 face = Vector3::Cross(b - a, cc - a);
      ASSERT_GT(face.SqrMagnitude(), 0.0f) << "no zero-area triangles";
      Vector3 n = m->normals[static_cast<size_t>(idx[i])] + m->normals[static_cast<size_t>(idx[i + 1])] +
                  m->normals[static_cast<size_t>(idx[i + 2])];
      if (Vector3::Dot(face, n) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << "front faces wind clockwise, towards their normals";
    for (const Vector3& n : m->normals) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
  }
}

TEST(MeshBuilders, QuadFacesACameraLookingAlongZ) {
  auto quad = Mesh::Quad();
  for (const Vector3& n : quad->normals) EXPECT_EQ(n, Vector3(0, 0, -1));
  quad->RecalculateNormals();
  for (const Vector3& n : quad->normals) EXPECT_NEAR(n.z, -1.0f, 1e-6f) << "the winding agrees with the normals";
  auto sphere = Mesh::Sphere();
  for (size_t i = 0; i < sphere->vertices.size(); ++i)
    EXPECT_NEAR(sphere->vertices[i].Magnitude(), 0.5f, 1e-5f);
}

TEST(Mesh, TrianglesAreCheckedAndSubMeshesKeptApart) {
  Log::BeginCapture();
  Mesh m;
  m.name = "Strip";
  m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  EXPECT_TRUE(m.SetTriangles({0, 1, 2}, 0));
  EXPECT_TRUE(m.SetTriangles({0, 2, 3}, 1));
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.TriangleCount(), 2u);
  EXPECT_EQ(m.GetTriangles(1), (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(m.GetTriangles(7).empty());
  EXPECT_FALSE(m.SetTriangles({0, 1}, 0));
  EXPECT_TRUE(Log::CapturedContains("not a multiple of 3", LogLevel::Error));
  EXPECT_FALSE(m.SetTriangles({0, 1, 4}, 0));
  EXPECT_TRUE(Log::CapturedContains("index 4 is out of range", LogLevel::Error));
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2})) << "a refused list leaves the old one";
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), Vector3(1, 1, 0));
  m.set_triangles({0, 1, 2});
  EXPECT_EQ(m.subMeshCount(), 1);
  Log::EndCapture();
}

TEST(MeshRendererTest, BoundsFollowTheTransformAndPrimitivesComeFromTheFilter) {
  Engine engine;
  GameObject* go = GameObject::Create("Crate");
  go->transform()->set_position({10, 0, 0});
  go->transform()->set_localScale({2, 2, 2});
  go->transform()->set_eulerAngles({0, 90, 0});
  engine.BeginDeferredActivation();
  auto* filter = go->AddComponent<MeshFilter>();
  filter->primitive = "Box";
  auto* renderer = go->AddComponent<MeshRenderer>();
  engine.EndDeferredActivation();
  ASSERT_NE(filter->sharedMesh, nullptr);
  EXPECT_TRUE(renderer->isVisible());
  Bounds b = renderer->bounds();
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
  ASSERT_NE(renderer->sharedMaterial(), nullptr) << "a default material is made at Awake";
  filter->sharedMesh = Mesh::Box({1, 2, 3});
  b = renderer->bounds();
  EXPECT_NEAR(b.size().x, 6.0f, 1e-4f) << "turned a quarter about y, depth becomes width";
  EXPECT_NEAR(b.size().y, 4.0f, 1e-4f);
  EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);

  auto shared = filter->sharedMesh;
  filter->mesh()->vertices[0] = {9, 9, 9};
  EXPECT_NE(shared->vertices[0], Vector3(9, 9, 9)) << "mesh() edits a copy";
  Log::BeginCapture();
  EXPECT_EQ(MeshFilter::MakePrimitive("Torus"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("no primitive mesh named 'Torus'", LogLevel::Warning));
  Log::EndCapture();
  renderer->set_enabled(false);
  EXPECT_FALSE(renderer->isVisible());
}

}  // namespace
}  // namespace engine
