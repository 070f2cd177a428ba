// Short holds waited out: another program (a virus scanner that opens a file just written, the
// system's own protection of the hosts file) often holds a file for a moment. The file system
// here tries again for about 2 s, with short waits that grow, before it passes the refusal on.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/Files.h"

namespace rs::platform {

// How long a held file is waited for in all, and the first and longest single waits.
inline constexpr std::chrono::milliseconds kHoldWait{2000};
inline constexpr std::chrono::milliseconds kFirstWait{10};
inline constexpr std::chrono::milliseconds kLongestWait{250};

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void sleep(std::chrono::milliseconds time) = 0;
};

// Passes every call on to `inner`. An open of an existing file, read, write, rename, replace, link or
// copy refused with a sharing or lock violation is tried again, and so is a replace refused as
// access denied while the target is no read-only file or folder: Windows says that while another
// process has the target open. Removals, the creation of new files, attributes and what a name
// leads to are not retried: a new name cannot be held, and a temporary file that another copy
// still writes is meant to stay.
class RetryingFileSystem final : public FileSystem {
 public:
  RetryingFileSystem(FileSystem& inner, Sleeper& sleeper) : inner_(inner), sleeper_(sleeper) {}

  Opened openRead(const std::string& path) override;
  Opened openAppend(const std::string& path) override;
  Opened createNew(const std::string& path) override { return Wrap(inner_.createNew(path)); }
  Opened openWrite(const std::string& path) override;
  FileError rename(const std::string& from, const std::string& to) override;
  FileError replace(const std::string& from, const std::string& to) override;
  FileError remove(const std::string& path) override { return inner_.remove(path); }
  FileError link(const std::string& from, const std::string& to) override;
  FileError copy(const std::string& from, const std::string& to) override;
  std::optional<std::uint32_t> attributes(const std::string& path) override { return inner_.attributes(path); }
  FileError setAttributes(const std::string& path, std::uint32_t attributes) override {
    return inner_.setAttributes(path, attributes);
  }
  std::optional<FileStat> stat(const std::string& path, FileError* error) override { return inner_.stat(path, error); }
  std::optional<std::string> finalPath(const std::string& path) override { return inner_.finalPath(path); }
  std::optional<std::string> security(const std::string& path) override { return inner_.security(path); }
  FileError copySecurity(const std::string& from, const std::string& to) override {
    return inner_.copySecurity(from, to);
  }
  std::optional<std::string> ownFolder() override { return inner_.ownFolder(); }
  FileError limitAccess(const std::string& from, const std::string& to) override {
    return inner_.limitAccess(from, to);
  }
  FileSystem& withoutWaiting() override { return inner_.withoutWaiting(); }

  // Runs `attempt` until `busy` says its answer is no hold, or the time is up; the last answer.
  template <class Attempt, class Busy>
  auto Retry(Attempt&& attempt, Busy&& busy) {
    auto answer = attempt();
    std::chrono::milliseconds waited{0}, next = kFirstWait;
    while (busy(answer) && waited < kHoldWait) {
      sleeper_.sleep(next);
      waited += next;
      next = std::min(next * 2, kLongestWait);
      answer = attempt();
    }
    return answer;
  }

 private:
  Opened Wrap(Opened opened);

  FileSystem& inner_;
  Sleeper& sleeper_;
};

}  // namespace rs::platform
