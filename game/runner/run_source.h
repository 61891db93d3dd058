// RunSource and RunListener: what a run tells whoever shows it, as it happens, without the two
// sides knowing each other's classes. The player controller is the run's source; the HUD
// listens (it names the source in its "player" field and subscribes when it wakes):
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
