// Copies of the program take turns on one hosts file: each holds the turn across a scan and its
// append, a load, or a save's check, write and replace, so another copy's append never lands
// between a check and its replace. Programs that are not Ravelstone do not take part.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace rs::platform {

// The turn; giving it back is destroying it.
class HostsTurn {
 public:
  virtual ~HostsTurn() = default;
};

class HostsLock {
 public:
  virtual ~HostsLock() = default;
  // Waits about 2 s for the turn on the hosts file at `path`, named after the file itself when
  // `id` is given (every spelling of its path shares it), else after the full path. Null when
  // another copy kept it all that time. A turn left by a copy that was killed is taken over. Where
  // no turn can be had at all, the answer holds nothing: taking turns spares the user a clash, it
  // must not stop them.
  virtual std::unique_ptr<HostsTurn> take(const std::string& path, const std::optional<FileId>& id) = 0;
};

// FNV-1a, 64 bits: stable across runs and builds, which std::hash need not be.
std::uint64_t Fnv1a64(std::string_view bytes);

// The name of the turn on the file whose full path, lowercased, is `loweredFullPath`: a hash of it
// in the session's namespace, so the same file always gives the same name, whatever its length.
std::string HostsLockName(std::string_view loweredFullPath);
// The name of the turn on the file itself, whatever the path that reaches it.
std::string HostsLockName(const FileId& id);

}  // namespace rs::platform
