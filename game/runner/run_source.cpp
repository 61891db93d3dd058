#include "game/runner/run_source.h"

#include <algorithm>

void RunSource::AddRunListener(RunListener* listener) {
  if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
}

void RunSource::RemoveRunListener(RunListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  *it = nullptr;  // the list may be being walked: the gap is closed afterwards
  if (raising_ == 0) Compact();
}

size_t RunSource::RunListenerCount() const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](RunListener* l) { return l; }));
}

void RunSource::Compact() { listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end()); }
