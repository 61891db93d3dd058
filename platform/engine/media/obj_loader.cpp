#include "platform/engine/media/obj_loader.h"

#include <charconv>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/media/mesh.h"

namespace engine {
namespace {

constexpr const char* TAG = "obj";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits on spaces and tabs.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool ParseFloat(std::string_view w, float& out) {
  // from_chars for float is in libstdc++ 11+; it takes no leading '+'.
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size();
}

bool ParseInt(std::string_view w, long& out) {
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size();
}

class Parser {
 public:
  explicit Parser(std::string source) : source_(std::move(source)) {}

  ObjModel Run(const std::string& text) {
    ObjModel model;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      std::string_view l = Trim(raw);
      if (size_t hash = l.find('#'); hash != std::string_view::npos) l = Trim(l.substr(0, hash));
      if (l.empty()) continue;
      auto words = Words(l);
      std::string_view kw = words[0];
      bool ok = true;
      if (kw == "v") ok = ReadVector(words, 3, positions_, "a vertex position needs 3 numbers");
      else if (kw == "vn") ok = ReadVector(words, 3, normals_, "a normal needs 3 numbers");
      else if (kw == "vt") ok = ReadVector(words, 2, uvs_, "a texture coordinate needs 2 numbers");
      else if (kw == "f") ok = ReadFace(words);
      else if (kw == "usemtl") StartSubMesh(words.size() > 1 ? std::string(Trim(l.substr(6))) : std::string());
      // o, g, s, mtllib, l, p and the rest do not change the triangles.
      if (!ok) {
        model.error = error_;
        Log::Error(TAG, error_);
        return model;
      }
    }
    if (subMeshes_.empty() || vertices_.empty()) {
      model.error = source_ + ": no faces";
      Log::Error(TAG, model.error);
      return model;
    }
    auto mesh = std::make_shared<Mesh>();
    size_t slash = source_.find_last_of('/');
    mesh->name = source_.substr(slash == std::string::npos ? 0 : slash + 1);
    bool haveNormals = true, haveUvs = false;
    for (const Corner& c : vertices_) {
      haveNormals = haveNormals && c.normal >= 0;
      haveUvs = haveUvs || c.uv >= 0;
    }
    for (const Corner& c : vertices_) {
      Vector3 p = positions_[c.position];
      mesh->vertices.push_back({p.x, p.y, -p.z});
      if (haveNormals) {
        Vector3 n = normals_[c.normal];
        mesh->normals.push_back(Vector3{n.x, n.y, -n.z}.Normalized());
      }
      if (haveUvs) {
        Vector3 t = c.uv >= 0 ? uvs_[c.uv] : Vector3{};
        mesh->uv.push_back({t.x, t.y});
      }
    }
    // Drop sub-meshes a usemtl opened but no face filled (keeps names aligned with indices).
    int index = 0;
    for (auto& [name, indices] : subMeshes_) {
      if (indices.empty()) continue;
      mesh->SetTriangles(std::move(indices), index++);
      model.materialNames.push_back(name);
    }
    if (!haveNormals) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    model.mesh = std::move(mesh);
    return model;
  }

 private:
  struct Corner {
    long position = -1, uv = -1, normal = -1;
    auto operator<=>(const Corner&) const = default;
  };

  bool Fail(const std::string& what) {
    error_ = source_ + ":" + std::to_string(line_) + ": " + what;
    return false;
  }

  bool ReadVector(const std::vector<std::string_view>& w, size_t need, std::vector<Vector3>& into, const char* what) {
    // A fourth (w) position component or a third texture coordinate is allowed and ignored.
    if (w.size() < need + 1) return Fail(what);
    float v[3] = {0, 0, 0};
    for (size_t i = 0; i < need; ++i)
      if (!ParseFloat(w[i + 1], v[i])) return Fail("'" + std::string(w[i + 1]) + "' is not a number");
    into.push_back({v[0], v[1], v[2]});
    return true;
  }

  // One index of a corner: 1-based, or negative counting back from the latest element.
  bool ResolveIndex(std::string_view text, size_t count, const char* kind, long& out) {
    long i = 0;
    if (!ParseInt(text, i) || i == 0) return Fail(std::string("bad ") + kind + " index '" + std::string(text) + "'");
    long resolved = i > 0 ? i - 1 : static_cast<long>(count) + i;
    if (resolved < 0 || resolved >= static_cast<long>(count))
      return Fail(std::string(kind) + " index " + std::to_string(i) + " is out of range (" + std::to_string(count) +
                  " defined so far)");
    out = resolved;
    return true;
  }

  bool ReadFace(const std::vector<std::string_view>& w) {
    if (w.size() < 4) return Fail("a face needs at least 3 corners");
    std::vector<int> corners;
    for (size_t k = 1; k < w.size(); ++k) {
      std::string_view spec = w[k];
      Corner c;
      size_t s1 = spec.find('/');
      if (!ResolveIndex(spec.substr(0, s1), positions_.size(), "vertex", c.position)) return false;
      if (s1 != std::string_view::npos) {
        size_t s2 = spec.find('/', s1 + 1);
        std::string_view t = spec.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
        if (!t.empty() && !ResolveIndex(t, uvs_.size(), "texture coordinate", c.uv)) return false;
        if (s2 != std::string_view::npos && !ResolveIndex(spec.substr(s2 + 1), normals_.size(), "normal", c.normal))
          return false;
      }
      auto [it, added] = lookup_.try_emplace(c, static_cast<int>(vertices_.size()));
      if (added) vertices_.push_back(c);
      corners.push_back(it->second);
    }
    if (subMeshes_.empty()) StartSubMesh("");
    auto& indices = subMeshes_[current_].second;
    // Mirroring z turns the file's counter-clockwise fronts into counter-clockwise backs for
    // us: the corners go in reverse so Cross(b - a, c - a) points out of the face again.
    for (size_t k = 1; k + 1 < corners.size(); ++k) {
      indices.push_back(corners[0]);
      indices.push_back(corners[k + 1]);
      indices.push_back(corners[k]);
    }
    return true;
  }

  void StartSubMesh(std::string name) {
    // Faces of the same material later in the file join its sub-mesh.
    for (size_t i = 0; i < subMeshes_.size(); ++i)
      if (subMeshes_[i].first == name) {
        current_ = i;
        return;
      }
    current_ = subMeshes_.size();
    subMeshes_.emplace_back(std::move(name), std::vector<int>{});
  }

  std::string source_;
  int line_ = 0;
  std::string error_;
  std::vector<Vector3> positions_, normals_, uvs_;
  std::vector<Corner> vertices_;
  std::map<Corner, int> lookup_;
  std::vector<std::pair<std::string, std::vector<int>>> subMeshes_;
  size_t current_ = 0;
};

}  // namespace

ObjModel ParseObj(const std::string& text, const std::string& sourceName) {
  if (text.size() > OBJ_FILE_LIMIT) {
    ObjModel m;
    m.error = sourceName + ": the model is " + std::to_string(text.size()) + " bytes, more than the limit of " +
              std::to_string(OBJ_FILE_LIMIT) + " bytes (8 MiB)";
    Log::Error(TAG, m.error);
    return m;
  }
  return Parser(sourceName).Run(text);
}

ObjModel LoadObj(const std::string& path) {
  FileReadResult file = ReadRegularFile(path, OBJ_FILE_LIMIT);
  if (!file.ok()) {
    ObjModel m;
    if (file.status == FileReadStatus::Missing) m.error = path + ": cannot open";
    else if (file.status == FileReadStatus::TooLarge)
      m.error = path + ": the model is more than the limit of " + std::to_string(OBJ_FILE_LIMIT) + " bytes (8 MiB)";
    else m.error = file.error;
    Log::Error(TAG, m.error);
    return m;
  }
  return ParseObj(file.bytes, path);
}

}  // namespace engine
