// ParseFrameworkOption: the framework's command-line options.
#include "framework/core/framework_options.h"

#include "framework/core/content_server.h"

namespace Veyra {

bool ParseFrameworkOption(const std::vector<std::string>& args, size_t& index, FrameworkOptions& options,
                          std::string& error) {
  error.clear();
  if (index >= args.size()) return false;
  const std::string& arg = args[index];
  auto value = [&](std::string& out) {
    if (index + 1 >= args.size() || args[index + 1].empty()) {
      error = arg + " needs a value";
      return false;
    }
    out = args[index + 1];
    index += 2;
    return true;
  };
  if (arg == "--core-settings") return value(options.coreSettingsFile);
  if (arg == "--profile") return value(options.profile);
  if (arg == "--remote-config") return value(options.remoteConfig);
  if (arg == "--ads-config") return value(options.adsConfig);
  if (arg == "--device-kind") {
    std::string kind;
    if (!value(kind)) return false;
    if (kind != "handheld" && kind != "desktop" && kind != "tv") {
      index -= 2;
      error = "--device-kind takes handheld, desktop or tv, not '" + kind + "'";
      return false;
    }
    options.deviceKind = kind;
    return true;
  }
  if (arg == "--content-server") {
    std::string url;
    if (!value(url)) return false;
    std::string why;
    options.contentServer = ContentServer::Base(url, why);
    if (options.contentServer.empty()) {
      index -= 2;
      error = "--content-server " + why + ", not '" + url + "'";
      return false;
    }
    return true;
  }
  if (arg == "--dump-settings") {
    options.dumpSettings = true;
    ++index;
    return true;
  }
  return false;
}

std::string FrameworkUsageText() {
  return "  --core-settings FILE      settings and build profiles from FILE instead of the packaged ones\n"
         "  --profile NAME            use the build profile NAME of the settings\n"
         "  --remote-config FILE|URL  remote configuration document (JSON) to fetch at start-up\n"
         "  --ads-config FILE         ad mediation simulation (JSON) instead of the packaged one\n"
         "  --device-kind KIND        handheld (the default), desktop or tv\n"
         "  --content-server URL      every content service of the run below one base URL: the online\n"
         "                            settings, the promotion feed and tiles, native ads and bundles\n"
         "  --dump-settings           print every effective setting after start-up (secrets masked)\n";
}

}  // namespace Veyra
