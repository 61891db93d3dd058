// OBJ loader: Wavefront OBJ text into a Mesh. Reads v, vt, vn and f (v, v/vt, v//vn,
// v/vt/vn; polygons of three or more corners as fans; negative indices count back from
// the latest vertex). Each usemtl starts a sub-mesh named after the material. OBJ's
// right-handed, counter-clockwise faces become our left-handed, clockwise ones by
// mirroring z and reversing each face's corners. Without normals in the file, smooth
// normals are made. Errors name the file and the line and load nothing; statements that
// do not change the triangles (o, g, s, mtllib) are skipped. A model is at most 8 MiB of
// text (about 100k triangles; the shipped ones are under 200 KB): a larger file is refused
// unread with an error, so a damaged or hostile model cannot take gigabytes and minutes.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh;

/// Most bytes of OBJ text a model may have (8 MiB).
inline constexpr size_t OBJ_FILE_LIMIT = 8u * 1024u * 1024u;

struct ObjModel {
  /// The mesh (null when loading failed).
  std::shared_ptr<Mesh> mesh;
  /// Material name of each sub-mesh ("" for faces before any usemtl).
  std::vector<std::string> materialNames;
  /// The first error ("file:line: what"), empty on success.
  std::string error;
  [[nodiscard]] bool ok() const { return mesh != nullptr; }
};

/// Reads an OBJ file; on failure the result has no mesh and the error is logged.
[[nodiscard]] ObjModel LoadObj(const std::string& path);
/// Parses OBJ text; `sourceName` names it in errors (usually the file path).
[[nodiscard]] ObjModel ParseObj(const std::string& text, const std::string& sourceName);

}  // namespace engine
