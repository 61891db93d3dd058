// BuildProfile: the configuration of one build flavour (store, VR runtime, ad network ids,
// cooldowns, online settings, input and gaze options), loaded from the CoreSettings asset.
// It is shared and mutable: ApplyToProfile overwrites fields in memory at start-up and every
// reader sees the new values; nothing is written back to the asset.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace Veyra {

/// The store a build is made for.
enum class TargetStore {
  Other = 0, AppStore = 1, GooglePlay = 2, AndroidCustom = 3, WindowsStore = 5, Amazon = 6,
  AppStoreTV = 7, OculusMobile = 10, Unknown = 1000
};

/// The app store a build is published in (finer than TargetStore).
enum class TargetAppstore {
  Unknown = 0, Custom = 1, AppStore = 100, AppStoreTV = 110, AppStoreMac = 120, GooglePlay = 200,
  AmazonAppstore = 220, AndroidOther = 290, WindowsStore = 300, OculusMobile = 400, SteamPC = 500,
  SteamMac = 510, PCOther = 530, MacOther = 580, WebGeneric = 600, WebPoki = 601,
  FacebookGameroom = 800, FacebookWeb = 810
};

/// The VR runtime a build uses.
enum class VRRuntime { None = 0, LensVR = 50, Cardboard = 100, Daydream = 110, Oculus = 120, SplitStereo = 200, SplitStereoAPI16 = 201 };

/// A named default variable of the settings (value record).
struct DefaultLocalVariable {
  std::string name;   ///< variable name ("vy_ads_cooldown")
  std::string value;  ///< its text
};

/// One build flavour's configuration. Field defaults are those a new profile gets.
struct BuildProfile {
  /// Asset name of the profile; lower-cased for matching ("desktop-linux").
  std::string name;

  TargetStore target = TargetStore::Unknown;                    ///< usually Unknown (1000)
  TargetAppstore targetAppstore = TargetAppstore::Unknown;      ///< usually Unknown (0)
  VRRuntime vr = VRRuntime::None;                               ///< usually None
  std::string bundleIdentifier;                                 ///< usually unset
  std::string appleAppId;                                       ///< usually unset
  bool devMode = false;                                         ///< usually false
  bool onlineSettings = false;                                  ///< fetch the online settings document; usually false
  std::string onlineSettingsURL;                                ///< its URL (may hold "@@rnd@@"); usually empty
  bool pokiAutoFinishLoading = true;                            ///< usually true
  bool gameAnalytics = false;                                   ///< usually false
  float adCooldownTime = 0;                                     ///< seconds after an ad that gives cooldown; usually 0
  float adStartCooldownTime = 0;                                ///< no cooldown-bound ad before this clock time; usually 0
  bool rewardedGivesCooldown = true;                            ///< usually true
  bool vrUseCooldown = false;                                   ///< usually false
  bool vrGivesCooldown = true;                                  ///< usually true
  std::string orqApiKey;                                        ///< companion service key (secret); usually unset
  std::string orqAppId;                                         ///< companion service app id; usually unset
  std::string storeTag;                                         ///< usually unset
  std::string admobAppID;                                       ///< usually unset
  std::string admobPlacementID;                                 ///< usually unset
  std::string admobRwdPlacementID;                              ///< usually unset
  std::string admobRiPlacementID;                               ///< usually unset
  std::string admobOpenPlacementID;                             ///< usually unset
  bool autoShowOpenAds = true;                                  ///< usually true
  std::string appLovingSdkKey;                                  ///< ad mediation SDK key (secret); usually unset
  std::string maxPlacementId;                                   ///< mediation interstitial unit; usually unset
  std::string maxRwdPlacementId;                                ///< mediation rewarded unit; usually unset
  std::string odeeoApiKey;                                      ///< audio-ad SDK key (secret); usually unset
  std::string odeeoPosition = "CenterLeft";                     ///< audio-ad screen position name; usually "CenterLeft"
  std::string omnivirtPlacement;                                ///< usually unset
  std::string omnivirtBillboard;                                ///< usually unset
  std::string oneAudience;                                      ///< usually unset
  std::string facebookAppId;                                    ///< usually unset
  std::string anzuAppKey;                                       ///< in-game ad app key (secret); usually unset
  bool editorTestAdMixNonVR = false;                            ///< usually false
  std::string vungleAppID;                                      ///< usually unset
  int vungleRewardAmount = 100;                                 ///< usually 100
  std::string appLovinKey;                                      ///< ad provider key (secret); usually unset
  std::string greedyAppId;                                      ///< usually unset
  std::string greedyTileId;                                     ///< usually unset
  std::string greedyBillboardId;                                ///< usually unset
  std::string greedyBadgeId;                                    ///< usually unset
  std::string greedyExtraIds;                                   ///< usually unset
  std::string googleVRAdsID;                                    ///< usually unset
  std::string assetBundleServerURL;                             ///< usually unset
  int64_t cacheWithVersion = 1;                                 ///< usually 1
  bool editorClearCache = false;                                ///< usually false
  std::string pubnativeID;                                      ///< native-ad app token; usually unset
  int pubnativeWeight = 0;                                      ///< usually 0
  std::string vireID;                                           ///< usually unset
  bool enableExperienceAds = false;                             ///< usually false
  engine::Color fadeColor{0, 0, 0, 1};                          ///< usually opaque black
  std::string custom360Background;                              ///< usually unset
  int backgroundTiling = 1;                                     ///< usually 1
  std::string adsPriority;                                      ///< ";"-separated interstitial order; usually empty
  std::string getMoreLink;                                      ///< link to more games; usually unset
  bool enablePlayServices = false;                              ///< usually false
  std::string defaultVRDevice;                                  ///< usually unset
  bool enableVRAtStart = true;                                  ///< usually true
  std::string osigPath;                                         ///< usually unset
  bool useEnableHeadtracking = true;                            ///< usually true
  bool useAccelerometerNoGyro = true;                           ///< usually true
  bool initNotificationsOnStart = false;                        ///< usually false
  int minimumSdkLevel = -1;                                     ///< usually -1
  int codeVersionIncrease = 0;                                  ///< usually 0
  bool androidTarget22 = true;                                  ///< usually true
  bool customizePluginSetup = false;                            ///< usually false
  std::string androidPluginSetup;                               ///< usually unset
  std::string androidKeystorePW;                                ///< signing password (secret); usually unset
  bool customizeManifest = false;                               ///< usually false
  std::string manifestAppSection;                               ///< usually unset
  std::string manifestSection;                                  ///< usually unset
  std::string daydreamEmulatorIP;                               ///< usually empty
  bool disableMappedInput = false;                              ///< usually false
  bool enableFallbackController = true;                         ///< usually true
  bool autoPatchEventSystem = true;                             ///< usually true
  bool inputVRGaze = true;                                      ///< usually true
  bool gazeTimedSelect = true;                                  ///< usually true
  float gazeTime = 2;                                           ///< seconds of gaze dwell; usually 2
  bool gazeSelectDisabledOnController = true;                   ///< usually true
  std::vector<std::string> flags;                               ///< build flags ("DAYDREAM", "LOW_END"); usually none
  std::string userCentricsSettingsID = "VyRunnerBase01";        ///< consent platform settings id, 14 characters, per build
  std::vector<DefaultLocalVariable> defaultVariables;           ///< this profile's default variables; usually none
  std::map<std::string, bool> scenesExcludedTmp;                ///< usually empty
  std::vector<std::string> scenesExcluded;                      ///< usually empty
  bool rebrandingEnabled = false;                               ///< usually false
  std::string appName;                                          ///< usually unset
  std::string icon;                                             ///< asset path of the app icon; usually unset
  std::string styleFolder;                                      ///< usually unset
};

/// Readable names of the enumerations ("GooglePlay"); "" for values without a name.
[[nodiscard]] const char* TargetStoreName(TargetStore value);
[[nodiscard]] const char* TargetAppstoreName(TargetAppstore value);
[[nodiscard]] const char* VRRuntimeName(VRRuntime value);

}  // namespace Veyra
