// OBJ loading: corner forms, polygons, negative indices, sub-meshes per material, the
// handedness flip, and errors that name the file and the line.
#include "platform/engine/media/obj_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/media/mesh.h"

namespace engine {
namespace {

const char* const SQUARE = R"(# a unit square in the xy plane, facing +z in OBJ's right-handed world
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
)";

TEST(ObjLoaderTest, CornerFormsAndPolygonsBecomeTriangles) {
  struct Case {
    const char* faces;
    size_t vertices, triangles;
    bool uvs, normalsFromFile;
  };
  const Case cases[] = {
      {"f 1 2 3 4\n", 4, 2, false, false},
      {"f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n", 4, 2, true, false},
      {"f 1//1 2//1 3//1 4//1\n", 4, 2, false, true},
      {"f 1/1/1 2/2/1 3/3/1 4/4/1\n", 4, 2, true, true},
      {"f -4/-4/-1 -3/-3/-1 -2/-2/-1 -1/-1/-1\n", 4, 2, true, true},  // counted back from the latest
      {"f 1 2 3\nf 1 3 4\nf 1 2 3\n", 4, 3, false, false},             // shared corners are shared vertices
  };
  for (const Case& c : cases) {
    ObjModel m = ParseObj(std::string(SQUARE) + c.faces, "square.obj");
    ASSERT_TRUE(m.ok()) << c.faces << m.error;
    EXPECT_EQ(m.mesh->vertices.size(), c.vertices) << c.faces;
    EXPECT_EQ(m.mesh->TriangleCount(), c.triangles) << c.faces;
    EXPECT_EQ(m.mesh->uv.size(), c.uvs ? c.vertices : 0u) << c.faces;
    ASSERT_EQ(m.mesh->normals.size(), c.vertices) << c.faces << ": normals are made when the file has none";
    // OBJ's +z normal is our -z (z mirrored), whether read or recalculated from the winding.
    EXPECT_NEAR(m.mesh->normals[0].z, -1.0f, 1e-5f) << c.faces;
  }
}

TEST(ObjLoaderTest, MirroringZKeepsFrontFacesClockwiseForUs) {
  ObjModel m = ParseObj(std::string(SQUARE) + "f 1 2 3\n", "tri.obj");
  ASSERT_TRUE(m.ok());
  const auto& v = m.mesh->vertices;
  const auto& t = m.mesh->triangles();
  EXPECT_EQ(v[static_cast<size_t>(t[2])], (Vector3{1, 0, -0.0f})) << "corners reversed";
  // Our rule: Cross(b - a, c - a) points out of the front face; the file's face looks at +z there, -z here.
  Vector3 n = Vector3::Cross(v[size_t(t[1])] - v[size_t(t[0])], v[size_t(t[2])] - v[size_t(t[0])]);
  EXPECT_LT(n.z, 0);
  EXPECT_EQ(m.mesh->bounds().size(), (Vector3{1, 1, 0}));
}

TEST(ObjLoaderTest, UseMtlMakesOneSubMeshPerMaterial) {
  ObjModel m = ParseObj(std::string(SQUARE) +
                            "mtllib unused.mtl\no thing\ng part\ns 1\n"
                            "usemtl stone\nf 1 2 3\nusemtl glass\nusemtl moss\nf 1 3 4\nusemtl stone\nf 2 3 4\n",
                        "parts.obj");
  ASSERT_TRUE(m.ok()) << m.error;
  ASSERT_EQ(m.materialNames, (std::vector<std::string>{"stone", "moss"})) << "an empty material takes no sub-mesh";
  ASSERT_EQ(m.mesh->subMeshCount(), 2);
  EXPECT_EQ(m.mesh->GetTriangles(0).size(), 6u) << "faces of a material seen again join its sub-mesh";
  EXPECT_EQ(m.mesh->GetTriangles(1).size(), 3u);
}

TEST(ObjLoaderTest, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3: vertex index 3 is out of range (2 defined so far)"},
      {"v 0 0\n", "bad.obj:1: a vertex position needs 3 numbers"},
      {"v 0 zero 0\n", "bad.obj:1: 'zero' is not a number"},
      {"v 0 0 0\n\n# note\nf 1 1\n", "bad.obj:4: a face needs at least 3 corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2 3\n", "bad.obj:4: texture coordinate index 4 is out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//x 2 3\n", "bad.obj:4: bad normal index 'x'"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "bad.obj:4: bad vertex index '0'"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 1 2\n", "bad.obj:4: vertex index -4 is out of range"},
      {"v 0 0 0\n", "bad.obj: no faces"},
  };
  Log::BeginCapture();
  for (const Case& c : cases) {
    ObjModel m = ParseObj(c.text, "bad.obj");
    EXPECT_FALSE(m.ok()) << c.text;
    EXPECT_EQ(m.error.rfind(c.error, 0), 0u) << "got '" << m.error << "' for:\n" << c.text;
    EXPECT_TRUE(Log::CapturedContains(c.error, LogLevel::Error)) << c.error;
  }
  Log::EndCapture();
}

TEST(ObjLoaderTest, LoadsFilesAndReportsMissingOnes) {
  std::string path = (std::filesystem::temp_directory_path() / "veyra_obj_loader_test.obj").string();
  {
    std::ofstream out(path);
    out << SQUARE << "f 1/1/1 2/2/1 3/3/1 4/4/1\r\n";  // CRLF lines too
  }
  ObjModel m = LoadObj(path);
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.mesh->name, "veyra_obj_loader_test.obj");
  EXPECT_EQ(m.mesh->uv[2], (Vector2{1, 1}));
  std::remove(path.c_str());
  Log::BeginCapture();
  ObjModel missing = LoadObj(path);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error, path + ": cannot open");
  Log::EndCapture();
}

// A model of more than the limit (an 80 MB model took 1.1 GB and 52 s to read) is refused
// unread with an error naming the file and the limit; one just under it still loads.
TEST(ObjLoaderTest, ModelsOverTheSizeLimitAreRefusedWithAClearError) {
  const std::string path = (std::filesystem::temp_directory_path() / "veyra_obj_loader_big.obj").string();
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const std::string filler(1023, '#');  // comment lines: cheap to parse, so only the size matters
  auto write = [&](size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << triangle;
    for (size_t n = triangle.size(); n + 1024 <= bytes; n += 1024) out << filler << '\n';
  };
  write(OBJ_FILE_LIMIT);
  ObjModel under = LoadObj(path);
  EXPECT_TRUE(under.ok()) << under.error;

  Log::BeginCapture();
  write(OBJ_FILE_LIMIT + 4096);
  ObjModel over = LoadObj(path);
  EXPECT_FALSE(over.ok());
  EXPECT_NE(over.error.find(path), std::string::npos) << over.error;
  EXPECT_NE(over.error.find("limit of " + std::to_string(OBJ_FILE_LIMIT) + " bytes"), std::string::npos) << over.error;
  EXPECT_TRUE(Log::CapturedContains("more than the limit", LogLevel::Error));
  std::remove(path.c_str());

  std::string text = triangle + std::string(OBJ_FILE_LIMIT, '\n');
  ObjModel parsed = ParseObj(text, "big.obj");
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find("big.obj: the model is " + std::to_string(text.size()) + " bytes"), std::string::npos)
      << parsed.error;
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
