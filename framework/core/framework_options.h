// FrameworkOptions: the framework's part of the program's command line, and its parser.
// The program hands every argument it does not know itself to ParseFrameworkOption:
//   --core-settings FILE       the CoreSettings asset from a file instead of the package
//   --profile NAME             another build profile of the asset
//   --remote-config FILE|URL   the remote configuration's source
//   --ads-config FILE          the ad mediation simulation
//   --device-kind handheld|desktop|tv
//   --dump-settings            print the effective settings after start-up
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Veyra {

struct FrameworkOptions {
  std::string coreSettingsFile;  ///< --core-settings; empty: the packaged asset
  std::string profile;           ///< --profile; empty: the asset's current profile
  std::string remoteConfig;      ///< --remote-config; empty: the profile's setting, else none
  std::string adsConfig;         ///< --ads-config; empty: the packaged simulation
  std::string deviceKind;        ///< --device-kind; empty: the engine's (a handheld phone)
  std::string contentServer;     ///< --content-server, as a base URL ending in "/"; empty: the profile's
  bool dumpSettings = false;     ///< --dump-settings
};

/// Reads the option at args[index] (and its value); on success moves `index` past what it
/// took and returns true. False with `error` empty: not a framework option (index unchanged).
/// False with `error` set: a framework option with a missing or bad value.
[[nodiscard]] bool ParseFrameworkOption(const std::vector<std::string>& args, size_t& index,
                                        FrameworkOptions& options, std::string& error);
/// The usage lines of the framework's options, for the program's --help.
[[nodiscard]] std::string FrameworkUsageText();

}  // namespace Veyra
