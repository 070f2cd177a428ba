// The turn on a hosts file as a named mutex in the session's Local\ namespace, and the waits
// between a held file's tries as Sleep.
#pragma once

#include "platform/HostsLock.h"
#include "platform/Retry.h"

namespace rs::platform::win32 {

class Win32HostsLock final : public HostsLock {
 public:
  std::unique_ptr<HostsTurn> take(const std::string& path, const std::optional<FileId>& id) override;
};

class Win32Sleeper final : public Sleeper {
 public:
  void sleep(std::chrono::milliseconds time) override;
};

}  // namespace rs::platform::win32
