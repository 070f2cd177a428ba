// Other copies' turns on the hosts file, and the waits between the tries of a held file, as a test
// scripts them: waits that pass no time, and a turn that another copy keeps, gives back or leaves
// behind when it is killed. FaultyFiles holds the file itself.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostsLock.h"
#include "platform/Retry.h"

namespace rs::test {

// Records each wait instead of sleeping it.
class FakeSleeper final : public platform::Sleeper {
 public:
  void sleep(std::chrono::milliseconds time) override { waits.push_back(time); }
  std::chrono::milliseconds total() const;
  std::vector<std::chrono::milliseconds> waits;
};

// The turn between copies of the program. `other` tells what the other copy does with it.
class FakeHostsLock final : public platform::HostsLock {
 public:
  enum class Other {
    None,       // no other copy
    Keeps,      // holds it past every wait: take() answers null
    Releases,   // holds it, then gives it back within the wait
    WasKilled,  // was killed holding it: the turn is taken over
  };
  std::unique_ptr<platform::HostsTurn> take(const std::string& path, const std::optional<platform::FileId>& id) override;

  Other other = Other::None;
  // What another copy does while this one waits for its next turn, once.
  std::function<void()> whileWaiting;
  std::vector<std::string> taken;  // the path of each take() that got the turn
  std::vector<std::optional<platform::FileId>> ids;  // and the file it named
  int refused = 0;                 // takes answered null
  int takenOver = 0;               // takes that found the turn abandoned
  int held = 0;                    // turns not given back yet
};

}  // namespace rs::test
