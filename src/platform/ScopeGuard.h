// Runs an action when the scope it guards is left, on every way out, exceptions included.
#pragma once

#include <utility>

namespace rs::platform {

template <class Action>
class ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() { action_(); }

 private:
  Action action_;
};

}  // namespace rs::platform
