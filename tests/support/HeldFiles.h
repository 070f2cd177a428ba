// Another program's holds on a file, and other copies' turns on it, as a test scripts them: a file
// system that refuses one chosen step for a number of tries, waits that pass no time, and a turn
// that another copy keeps, gives back or leaves behind when it is killed.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/HostsLock.h"
#include "platform/Retry.h"
#include "support/Files.h"

namespace rs::test {

// Records each wait instead of sleeping it.
class FakeSleeper final : public platform::Sleeper {
 public:
  void sleep(std::chrono::milliseconds time) override { waits.push_back(time); }
  std::chrono::milliseconds total() const;
  std::vector<std::chrono::milliseconds> waits;
};

// The turn between copies of the program. `keptBy` tells what the other copy does with it.
class FakeHostsLock final : public platform::HostsLock {
 public:
  enum class Other {
    None,       // no other copy
    Keeps,      // holds it past every wait: take() answers null
    Releases,   // holds it, then gives it back within the wait
    WasKilled,  // was killed holding it: the turn is taken over
  };
  std::unique_ptr<platform::HostsTurn> take(const std::string& path) override;

  Other other = Other::None;
  std::vector<std::string> taken;  // the path of each take() that got the turn
  int refused = 0;                 // takes answered null
  int takenOver = 0;               // takes that found the turn abandoned
  int held = 0;                    // turns not given back yet
};

// Wraps another file system, counting every call as FaultyFiles does. Step `holdAt` is refused
// `attempts` times over as another program's hold refuses it, before it goes through; the refused
// tries are not counted as steps, so the steps of a clean run up to it keep their numbers.
class HeldFiles final : public platform::FileSystem {
 public:
  using Op = FaultyFiles::Op;
  struct Step {
    Op op;
    std::string path;  // of the file the step works on
    bool turnHeld;     // the program held its turn on the hosts file at that moment
  };
  explicit HeldFiles(platform::FileSystem& inner) : inner_(inner) {}

  platform::Opened openRead(const std::string& path) override;
  platform::Opened openAppend(const std::string& path) override;
  platform::Opened createNew(const std::string& path) override;
  platform::Opened createTruncate(const std::string& path) override;
  platform::FileError rename(const std::string& from, const std::string& to) override;
  platform::FileError replace(const std::string& from, const std::string& to) override;
  platform::FileError remove(const std::string& path) override;
  platform::FileError link(const std::string& from, const std::string& to) override;
  platform::FileError copy(const std::string& from, const std::string& to) override;
  std::optional<std::uint32_t> attributes(const std::string& path) override;
  platform::FileError setAttributes(const std::string& path, std::uint32_t attributes) override;

  // Steps a hold can refuse: those that open the file, read or write it, or give it a new name.
  static bool Holdable(Op op);

  int holdAt = -1;
  int attempts = 0;  // how many tries of that step are refused
  // What a refused replace answers: a sharing violation, or the access denied of a target that
  // another process has open.
  platform::FileError replaceError = platform::FileError::SharingViolation;
  std::vector<Step> log;
  int refusals = 0;
  // Whose turns the log's turnHeld reports; none when null.
  const FakeHostsLock* turns = nullptr;

  // True when this try of the step is refused; a step that goes through is logged.
  bool Refuse(Op op, const std::string& path);

 private:
  platform::Opened Wrap(platform::Opened opened, const std::string& path);
  platform::FileSystem& inner_;
  std::optional<std::pair<Op, std::string>> holding_;  // the step being refused
};

}  // namespace rs::test
