// The native XR runtimes: the switching routine and the split-screen head-tracking set-up.
#include "framework/vr/vr_system_host_native.h"

#include "framework/core/build_profile.h"
#include "framework/core/text_util.h"
#include "framework/vr/gyro_camera.h"
#include "framework/vr/no_gyro_head_tracking.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/services/xr_settings.h"

namespace Veyra {

namespace {

double RealNow() { return engine::Engine::Current().clock().RealtimeSinceStartup(); }

void Succeed(const VRSystemRuntimeBase::Succeeded& succeeded) {
  if (succeeded) succeeded(engine::Camera::main());
}

void Fail(const VRSystemRuntimeBase::Failed& failed, const std::string& message) {
  if (failed) failed(message);
}

// Adds T to the object, or enables the one it has.
template <class T>
void EnsureEnabled(engine::GameObject* go) {
  if (T* t = go->GetComponent<T>()) t->set_enabled(true);
  else go->AddComponent<T>();
}

template <class T>
void DisableIfPresent(engine::GameObject* go) {
  if (T* t = go->GetComponent<T>()) t->set_enabled(false);
}

}  // namespace

VRSystemHostNative::VRSystemHostNative(std::string nameID) : _nameID(std::move(nameID)) {}

bool VRSystemHostNative::IsVREnabled() const { return engine::XRSettings::enabled(); }

void VRSystemHostNative::EnableVR(bool turnOn, Succeeded succeeded, Failed failed) {
  VRSystem* owner = GetVRSystem();
  if (!owner) {  // never initialised: nothing can run the switch
    engine::Log::Error("veyra", "VR runtime " + _nameID + " switched before it was initialised");
    Fail(failed, std::string(turnOn ? "Couldn't load VR device (" : "Couldn't disable VR device (") + _nameID + ")");
    return;
  }
  owner->StartCoroutine(_EnableVR(turnOn, std::move(succeeded), std::move(failed)));
}

engine::Routine VRSystemHostNative::_EnableVR(bool turnOn, Succeeded succeeded, Failed failed) {
  using engine::XRSettings;
  const bool on = XRSettings::enabled();
  if (turnOn == on) {
    Succeed(succeeded);
    co_return;
  }
  if (turnOn && _isDeviceLoaded) {
    flagSwitching = true;
    co_await engine::NextFrame();
    XRSettings::set_enabled(true);
    co_await engine::NextFrame();
    const bool now = XRSettings::enabled();
    flagSwitching = false;
    if (now) Succeed(succeeded);
    else Fail(failed, "Couldn't enable VR device (" + _nameID + ")");
    co_return;
  }
  if (turnOn) {
    flagSwitching = true;
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    XRSettings::LoadDeviceByName(_nameID);
    // The device is polled at every end of frame, for at most the time limit: a device that
    // never comes up must not leave the switch (and every request queued behind it) waiting.
    const double deadline = RealNow() + deviceLoadTimeLimit;
    while (true) {
      const bool loaded = Internal::ToLower(XRSettings::loadedDeviceName()) == Internal::ToLower(_nameID);
      co_await engine::WaitForEndOfFrame();
      if (loaded) break;
      if (RealNow() >= deadline) {
        flagSwitching = false;
        Fail(failed, "Couldn't load VR device (" + _nameID + ")");
        co_return;
      }
    }
    XRSettings::set_enabled(true);
    co_await engine::NextFrame();
    const bool now = XRSettings::enabled();
    flagSwitching = false;
    if (now) {
      _isDeviceLoaded = true;
      Succeed(succeeded);
    } else {
      Fail(failed, "Couldn't load VR device (" + _nameID + ")");
    }
    co_return;
  }
  flagSwitching = true;
  XRSettings::set_enabled(false);
  co_await engine::NextFrame();
  XRSettings::LoadDeviceByName("None");
  _isDeviceLoaded = false;
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  const bool stillOn = XRSettings::enabled();
  flagSwitching = false;
  if (!stillOn) {
    if (engine::Camera* main = engine::Camera::main()) main->ResetAspect();
    Succeed(succeeded);
  } else {
    Fail(failed, "Couldn't disable VR device (" + _nameID + ")");
  }
}

VRSystemHostSplitEnhanced::VRSystemHostSplitEnhanced() : VRSystemHostNative(VRSystem::VR_SPLITSSTEREO) {}

void VRSystemHostSplitEnhanced::Start(engine::Camera*) {
  if (engine::XRSettings::enabled()) engine::Screen::set_sleepTimeout(engine::Screen::NEVER_SLEEP);
}

void VRSystemHostSplitEnhanced::EnableVR(bool turnOn, Succeeded succeeded, Failed failed) {
  VRSystemHostNative::EnableVR(
      turnOn,
      [this, succeeded = std::move(succeeded)](engine::Camera* camera) {
        OnVREnhance(camera);
        if (succeeded) succeeded(camera);
      },
      std::move(failed));
}

void VRSystemHostSplitEnhanced::OnSceneChange(engine::Camera* camera) { OnVREnhance(camera); }

void VRSystemHostSplitEnhanced::OnVREnhance(engine::Camera* camera) {
  const BuildProfile* bp = GetVRSystem() ? GetVRSystem()->Profile() : nullptr;
  const bool useHeadtracking = bp ? bp->useEnableHeadtracking : true;
  const bool useNoGyro = bp ? bp->useAccelerometerNoGyro : true;
  const bool on = engine::XRSettings::enabled();
  if (on) engine::Screen::set_sleepTimeout(engine::Screen::NEVER_SLEEP);
  if (!camera) return;
  engine::GameObject* go = camera->gameObject();
  if (on) {
    if (engine::Input::Gyro().Present()) {
      if (useHeadtracking) EnsureEnabled<GyroCamera>(go);
    } else if (useNoGyro) {
      EnsureEnabled<NoGyroHeadTracking>(go);
    }
    return;
  }
  if (useHeadtracking) DisableIfPresent<GyroCamera>(go);
  if (useNoGyro) DisableIfPresent<NoGyroHeadTracking>(go);
}

}  // namespace Veyra
