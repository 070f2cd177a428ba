/*
 * The constructor learns an action's file steps, and fail() replays the action once for each
 * picked step, with begin() either recording or arming the fault.
 */
#include "support/EachStep.h"

#include <gtest/gtest.h>

#include <string>

namespace rs::test {

void StepRun::begin(FaultyFiles& faulty) {
  if (failing_) {
    // The log may already hold setup steps: with 3 logged and index 2, failAt becomes 5.
    faulty.failAt = static_cast<int>(faulty.log.size() + failing_->index);
  } else {
    record_->clear();
    faulty.alsoLogTo = record_;
  }
}

EachStep::EachStep(Action action) : action_(std::move(action)) {
  StepRun run(std::nullopt, &record_);
  action_(run);
  for (const auto& step : record_) steps_.push_back(step.op);
}

void EachStep::fail(const std::function<bool(const FailingStep&)>& pick) const {
  if (::testing::Test::HasFatalFailure()) return;
  for (std::size_t k = 0; k < steps_.size(); ++k) {
    const FailingStep step{k, record_[k].op, record_[k].path};
    if (pick && !pick(step)) continue;
    SCOPED_TRACE("failing step " + std::to_string(k) + ": " + ToString(step.op));
    StepRun run(step, nullptr);
    action_(run);
  }
}

}  // namespace rs::test
