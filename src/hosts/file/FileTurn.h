// This copy's turn on the hosts file (platform/HostsLock.h), as the load, Save, the merged save and
// Add all take it: named after the file the path leads to, given back before any question so other
// copies are not kept waiting on the user, and taken again after it with a look whether the file
// changed meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "platform/HostsLock.h"

namespace rs::hosts {

// Whether two stats name the same file with the same stamp; two missing files are the same.
bool SameFile(const std::optional<platform::FileStat>& a, const std::optional<platform::FileStat>& b);

class FileTurn {
 public:
  FileTurn(platform::FileSystem& files, platform::HostsLock& lock, const std::string& path)
      : files_(files), lock_(lock), path_(path) {}

  // False when another copy kept the turn. See the .cpp for why it looks twice.
  bool Take();
  void Release() { turn_.reset(); }
  bool Held() const { return turn_ != nullptr; }

  // What came of a question asked outside the turn.
  enum class Asked {
    No,       // the answer was no: the turn stays given back
    InUse,    // yes, but the turn could not be had again
    Changed,  // yes, and the turn is held again, but the file is not as `before`
    Same,     // yes, the turn is held again, and the file is as `before`
  };
  // Gives the turn back, asks, and on a yes takes it again and compares the file with `before`,
  // which then becomes the file's stat now.
  Asked Ask(const std::function<bool()>& ask, std::optional<platform::FileStat>& before);

 private:
  platform::FileSystem& files_;
  platform::HostsLock& lock_;
  const std::string& path_;
  std::unique_ptr<platform::HostsTurn> turn_;
};

}  // namespace rs::hosts
