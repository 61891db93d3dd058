// Content types by file extension, for what the content server holds: settings documents,
// promo feeds, images, bundles and their manifests, sounds.
#include <algorithm>
#include <cctype>
#include <map>

#include "tools/devserver/dev_server.h"

namespace devserver {

// Chooses a type from the name alone, without opening the file: the text after the last dot of the
// last path segment is looked up in a fixed table, with application/octet-stream as the fallback.
std::string ContentTypeFor(const std::string& fileName) {
  // Built once, on the first call. Keys must be lower case and without the dot, or the lookup
  // below cannot match them.
  static const std::map<std::string, std::string> TYPES = {
      {"xml", "application/xml"},         {"json", "application/json"},
      {"txt", "text/plain; charset=utf-8"}, {"manifest", "text/plain; charset=utf-8"},
      {"html", "text/html; charset=utf-8"}, {"htm", "text/html; charset=utf-8"},
      {"css", "text/css"},                {"js", "text/javascript"},
      {"png", "image/png"},               {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},             {"gif", "image/gif"},
      {"webp", "image/webp"},             {"svg", "image/svg+xml"},
      {"wav", "audio/wav"},               {"ogg", "audio/ogg"},
      {"mp3", "audio/mpeg"},              {"mp4", "video/mp4"},
      {"zip", "application/zip"},
  };
  // Folders go first, so the dot in "v1.2/readme" is not taken for an extension.
  const size_t slash = fileName.find_last_of('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  // A leading dot alone, as in ".json", counts as no extension.
  if (dot == std::string::npos || dot == 0) return "application/octet-stream";
  std::string extension = base.substr(dot + 1);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto it = TYPES.find(extension);
  return it == TYPES.end() ? "application/octet-stream" : it->second;
}

}  // namespace devserver
