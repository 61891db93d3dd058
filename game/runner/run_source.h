// RunSource and RunListener: a run as others see it, without knowing the player controller's
// class. Its look (RunLook) is a read-only copy of what a player can tell of the run, for a
// player stand-in (the autopilot). And it tells whoever shows it, as it happens (the HUD
// listens: it names the source in its "player" field and subscribes when it wakes):
//  - the score (truncated), each time it changes;
//  - the oxygen (0..100, as given, before clamping), each time it is set;
//  - the low-oxygen alert going on (again each time its sound restarts) and off;
//  - the first-run VR tutorial being shown and hidden;
//  - the run's end, once, with its final score (before the run summary is raised).
// A listener that goes away unsubscribes itself; one that outlives the source hears nothing
// more. A listener may unsubscribe while it is told something.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

/// What a player can tell of a run: where the jet may fly, the oxygen the HUD shows, how fast
/// the level flies and how hard a tilt turns. A copy: nothing in it reaches back into the run.
struct RunLook {
  /// The rectangle (x, y) the player object flies in.
  engine::Vector2 minBounds{-6, 1};
  engine::Vector2 maxBounds{6, 7};
  /// Oxygen, 0..100, as the HUD's bar shows it.
  float oxygen = 100;
  /// Forward speed of a level jet at the difficulty reached (units a second).
  float levelSpeed = 20;
  /// How far the phone's sideways tilt turns the jet (VR): yaw = this * 90 * tilt's share.
  float tiltSensitivity = 2;
};

class RunListener {
 public:
  virtual void OnScoreChanged(int /*score*/) {}
  virtual void OnOxygenChanged(float /*oxygen*/) {}
  virtual void OnOxygenAlertChanged(bool /*active*/) {}
  virtual void OnTutorialShown(bool /*shown*/) {}
  virtual void OnRunOver(int /*finalScore*/) {}

 protected:
  ~RunListener() = default;
};

class RunSource : public engine::Behaviour {
 public:
  /// `listener` hears this run's events from now on (once, however often it is added).
  void AddRunListener(RunListener* listener);
  /// `listener` hears nothing more.
  void RemoveRunListener(RunListener* listener);
  /// Listeners subscribed now.
  [[nodiscard]] size_t RunListenerCount() const;

  /// What a player can tell of the run now.
  [[nodiscard]] virtual RunLook Look() const = 0;
  /// Freezes the run without a game over (the player leaves it, as from VR play).
  virtual void StopRun() = 0;

 protected:
  /// Tells every listener: `call` is a RunListener member and `args` its arguments.
  template <class... P, class... A>
  void Raise(void (RunListener::*call)(P...), A... args) {
    ++raising_;
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (RunListener* l = listeners_[i]) (l->*call)(args...);
    if (--raising_ == 0) Compact();
  }

 private:
  void Compact();
  std::vector<RunListener*> listeners_;  ///< null where one left while being told something
  int raising_ = 0;
};
