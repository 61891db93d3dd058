// Resources: text assets and prefabs by path below the assets folder (Paths::AssetsFolder()).
// "Settings/CoreSettings" finds the exact name or the name with .json, .txt or .xml.
// Paths come from data files and the command line, so they must stay inside the assets
// folder: absolute paths, ".." and links leading out are refused with an error.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Material;
class Prefab;
class Texture2D;

class Resources {
 public:
  /// Largest text asset read (64 MiB: scenes of a few hundred thousand objects fit).
  static constexpr size_t MAX_TEXT_BYTES = 64u << 20;

  /// The text of an asset (a regular file of at most MAX_TEXT_BYTES), or empty (with a
  /// warning) when missing, refused or unreadable.
  [[nodiscard]] static std::optional<std::string> LoadText(const std::string& path);
  /// True when the asset exists (same lookup as LoadText; refused paths log an error).
  [[nodiscard]] static bool Exists(const std::string& path);
  /// A prefab file, parsed once per run and then cached by the running engine; null (logged)
  /// when missing or malformed.
  [[nodiscard]] static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
  /// The file an asset path names (after the extension lookup), or "" when missing or refused.
  [[nodiscard]] static std::string FindFile(const std::string& path);
  /// The file an asset path names as given (no extension lookup) when the path obeys the
  /// rules and no link on it leads out of the assets folder; "" with `why` otherwise. The
  /// file may still be missing, a folder, FIFO or device: read it with ReadRegularFile.
  [[nodiscard]] static std::string CheckedFile(const std::string& path, std::string* why = nullptr);
  /// Checks an asset path without touching the disk; `why` says what is wrong.
  [[nodiscard]] static bool IsSafePath(const std::string& path, std::string* why = nullptr);
  /// Forgets the running engine's cached prefabs (after assets change on disk).
  static void ClearCache();

  // Materials and textures come from the media module (link engine_media to use them).
  /// A material file, read afresh each call so the caller owns an instance it may change:
  ///   {"shader": "Hidden/LensDistortion", "renderQueue": 2000, "colors": {"_Color": [r, g, b, a]},
  ///    "floats": {"_AberrationOffset": -1.5}, "vectors": {"_Center": [x, y, z, w]},
  ///    "textures": {"_MainTex": "Textures/name"}}
  /// Only "shader" is required; vectors and colours take 1 to 4 numbers (colours' alpha is
  /// usually 1, the rest 0). Null (logged) when missing, malformed or naming an unknown
  /// shader; a texture that cannot be found is logged and left unset.
  [[nodiscard]] static std::shared_ptr<Material> LoadMaterial(const std::string& path);
  /// A PNG or JPEG image by path below the assets folder ("Textures/arcs" finds
  /// Textures/arcs.png or .jpg); shared while someone holds it; null (logged) when missing.
  [[nodiscard]] static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
};

}  // namespace engine
