// Faults at every file step of an action: the action runs once with nothing failing, which shows
// the steps it takes, then once for each step with that step failing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Files.h"

namespace rs::test {

// The step a run fails, counted from where the run began counting.
struct FailingStep {
  std::size_t index;
  FaultyFiles::Op op;
  std::string path;
};

// What the action is given on each run. It builds its own program on its own FaultyFiles, calls
// begin() where the steps to count start, and checks what the failing step should lead to.
class StepRun {
 public:
  // None on the run that learns the steps.
  const std::optional<FailingStep>& failing() const { return failing_; }
  // The steps through `faulty` count from here: the learning run records them, and a failing run
  // makes its step fail, or sets faulty's holdTries after this to hold it instead. A run that
  // builds several programs begins on each.
  void begin(FaultyFiles& faulty);

 private:
  friend class EachStep;
  StepRun(std::optional<FailingStep> failing, std::vector<FaultyFiles::Step>* record)
      : failing_(failing), record_(record) {}
  std::optional<FailingStep> failing_;
  std::vector<FaultyFiles::Step>* record_;  // the learning run's only
};

class EachStep {
 public:
  using Action = std::function<void(StepRun&)>;
  // Runs `action` with nothing failing and keeps the steps it took after its begin().
  explicit EachStep(Action action);

  const std::vector<FaultyFiles::Op>& steps() const { return steps_; }
  // The same steps with the file each works on.
  const std::vector<FaultyFiles::Step>& record() const { return record_; }
  // Runs the action again for each step that `pick` takes (every one, without it), with that step
  // failing, under a trace that names the step. Nothing runs when the learning run failed fatally.
  void fail(const std::function<bool(const FailingStep&)>& pick = {}) const;

 private:
  Action action_;
  std::vector<FaultyFiles::Step> record_;
  std::vector<FaultyFiles::Op> steps_;  // record_'s steps, for searching
};

}  // namespace rs::test
