#include "platform/engine/services/xr_settings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"

namespace engine {
namespace {

constexpr const char* TAG = "xr";

const std::vector<std::string>& Known() {
  // Canonical compares lowered input with these entries, so a new name must be all lowercase to be
  // found; "None" is matched separately.
  static const std::vector<std::string> names = {"None", "cardboard", "daydream", "oculus", "split", "lensvr"};
  return names;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

/// The known spelling of `name` ("None" for "" and any case of none), or empty when unknown.
std::string Canonical(const std::string& name) {
  std::string lower = Lower(name);
  if (lower.empty() || lower == "none") return "None";
  for (const auto& k : Known())
    if (k == lower) return k;
  return {};
}

// The per-engine device state; loads asked for in one frame are applied when the next begins.
class XRDeviceSystem final : public EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -1000; }

  // Takes the first name that is available: for {"oculus", "cardboard"} with oculus unavailable,
  // it logs an error and loads cardboard. Availability is checked here rather than in Request, so
  // a SetDeviceAvailable call made after the request still counts.
  void OnFrameBegin() override {
    if (!pending_) return;
    pending_ = false;
    std::vector<std::string> names;
    names.swap(pendingNames_);
    for (const auto& name : names) {
      if (unavailable_.count(name)) {
        Log::Error(TAG, "XR device '" + name + "' failed to load");
        continue;
      }
      // "None" is stored as an empty string, which is how the rest of the code recognises that no
      // device is loaded.
      Apply(name == "None" ? std::string() : name);
      return;
    }
    // When every requested name is unavailable, the device loaded before is unloaded as well.
    Apply({});
  }

  void Request(const std::vector<std::string>& names) {
    std::vector<std::string> accepted;
    for (const auto& raw : names) {
      std::string name = Canonical(raw);
      if (name.empty()) {
        Log::Error(TAG, "LoadDeviceByName: unknown XR device '" + raw + "'");
        continue;
      }
      if (std::find(supported.begin(), supported.end(), name) == supported.end()) {
        Log::Error(TAG, "LoadDeviceByName: XR device '" + name + "' is not supported by this build");
        continue;
      }
      accepted.push_back(name);
    }
    // With no usable name left, an earlier request from the same frame stays pending and the
    // loaded device is kept.
    if (accepted.empty()) return;
    // A later request in the same frame replaces the earlier one, as the last call wins.
    pendingNames_ = std::move(accepted);
    pending_ = true;
  }

  // Switching on needs a device that is already loaded, so after a first LoadDeviceByName it is
  // refused until the next frame. Switching off always works.
  void SetEnabled(bool value) {
    if (value && loaded.empty()) {
      Log::Warning(TAG, "XRSettings.enabled: no XR device is loaded; it stays off");
      enabled = false;
      return;
    }
    enabled = value;
  }

  [[nodiscard]] bool Pending() const { return pending_; }

  std::string loaded;
  bool enabled = false;
  std::vector<std::string> supported = Known();
  // This desktop has no Oculus or Daydream runtime: those devices fail to load, as on a
  // phone without them; "cardboard" and "split" render side by side here.
  std::set<std::string> unavailable_{"oculus", "daydream"};
  float resolutionScale = 1.0f;
  float viewportScale = 1.0f;
  float eyeSeparation = 0.064f;

 private:
  void Apply(const std::string& name) {
    // Asking again for the loaded device changes nothing, so it stays enabled.
    if (name == loaded) return;
    // A new device starts switched off; the program enables it once it is loaded.
    enabled = false;
    loaded = name;
    Log::Info(TAG, name.empty() ? std::string("unloaded the XR device") : "loaded XR device '" + name + "'");
  }

  bool pending_ = false;
  std::vector<std::string> pendingNames_;
};

// Returns null when no engine runs. Setters pass their name to have that logged; getters pass null
// and fall back quietly.
XRDeviceSystem* Devices(const char* what) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    if (what) Log::Error(TAG, std::string(what) + ": no engine is running");
    return nullptr;
  }
  return &engine->System<XRDeviceSystem>();
}

}  // namespace

void XRSettings::LoadDeviceByName(const std::string& deviceName) {
  LoadDeviceByName(std::vector<std::string>{deviceName});
}

void XRSettings::LoadDeviceByName(const std::vector<std::string>& prioritizedDeviceNames) {
  if (auto* d = Devices("LoadDeviceByName")) d->Request(prioritizedDeviceNames);
}

std::string XRSettings::loadedDeviceName() {
  auto* d = Devices(nullptr);
  return d ? d->loaded : std::string();
}

bool XRSettings::loadPending() {
  auto* d = Devices(nullptr);
  return d && d->Pending();
}

bool XRSettings::enabled() {
  auto* d = Devices(nullptr);
  return d && d->enabled;
}

void XRSettings::set_enabled(bool value) {
  if (auto* d = Devices("XRSettings.enabled")) d->SetEnabled(value);
}

bool XRSettings::isDeviceActive() {
  auto* d = Devices(nullptr);
  return d && d->enabled && !d->loaded.empty();
}

std::vector<std::string> XRSettings::supportedDevices() {
  auto* d = Devices(nullptr);
  return d ? d->supported : Known();
}

// Replaces the whole list, dropping unknown names and repeats after canonical spelling: {"Oculus",
// "oculus"} leaves one entry. "None" must be listed too, or Request refuses to unload by name. A
// device already loaded or pending is not affected.
void XRSettings::set_supportedDevices(const std::vector<std::string>& names) {
  auto* d = Devices("XRSettings.supportedDevices");
  if (!d) return;
  std::vector<std::string> list;
  for (const auto& raw : names) {
    std::string name = Canonical(raw);
    if (name.empty()) {
      Log::Error(TAG, "supportedDevices: unknown XR device '" + raw + "'");
      continue;
    }
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  }
  d->supported = std::move(list);
}

const std::vector<std::string>& XRSettings::KnownDevices() { return Known(); }

// Affects later loads only; marking the loaded device unavailable does not unload it.
void XRSettings::SetDeviceAvailable(const std::string& deviceName, bool available) {
  auto* d = Devices("SetDeviceAvailable");
  if (!d) return;
  std::string name = Canonical(deviceName);
  if (name.empty()) {
    Log::Error(TAG, "SetDeviceAvailable: unknown XR device '" + deviceName + "'");
    return;
  }
  if (available) d->unavailable_.erase(name);
  else d->unavailable_.insert(name);
}

int XRSettings::eyeTextureWidth() {
  if (!isDeviceActive()) return 0;
  // Each eye gets half the screen's width: 1920 pixels at scale 1.5 give 1440. The height below is
  // not halved, so 1080 gives 1620.
  return static_cast<int>(std::lround(Screen::width() * 0.5 * eyeTextureResolutionScale()));
}

int XRSettings::eyeTextureHeight() {
  if (!isDeviceActive()) return 0;
  return static_cast<int>(std::lround(Screen::height() * static_cast<double>(eyeTextureResolutionScale())));
}

float XRSettings::eyeTextureResolutionScale() {
  auto* d = Devices(nullptr);
  return d ? d->resolutionScale : 1.0f;
}

void XRSettings::set_eyeTextureResolutionScale(float value) {
  auto* d = Devices("eyeTextureResolutionScale");
  if (!d) return;
  // Written as a negation so that NaN is refused too; "value <= 0" would let it through.
  if (!(value > 0)) {
    Log::Warning(TAG, "eyeTextureResolutionScale must be above 0");
    return;
  }
  d->resolutionScale = value;
}

float XRSettings::renderViewportScale() {
  auto* d = Devices(nullptr);
  return d ? d->viewportScale : 1.0f;
}

void XRSettings::set_renderViewportScale(float value) {
  auto* d = Devices("renderViewportScale");
  if (!d) return;
  // NaN is handled first because clamp's comparisons are false for it and would return it
  // unchanged. Otherwise 1.5 becomes 1 and -0.2 becomes 0.
  d->viewportScale = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f);
}

XRStereoMode XRSettings::stereoMode() {
  auto* d = Devices(nullptr);
  if (!d || !d->enabled) return XRStereoMode::Mono;
  if (d->loaded == "split") return XRStereoMode::SideBySide;
  if (d->loaded == "cardboard") return XRStereoMode::SideBySideLens;
  return XRStereoMode::Mono;
}

float XRSettings::eyeSeparation() {
  auto* d = Devices(nullptr);
  return d ? d->eyeSeparation : 0.064f;
}

void XRSettings::set_eyeSeparation(float metres) {
  auto* d = Devices("eyeSeparation");
  if (!d) return;
  if (!(metres >= 0) || !std::isfinite(metres)) {
    Log::Warning(TAG, "eyeSeparation must be a distance of 0 or more metres");
    return;
  }
  d->eyeSeparation = metres;
}

}  // namespace engine
