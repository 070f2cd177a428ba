#include "platform/win32/HostsLock.h"

#include <utility>
#include <vector>

#include "platform/win32/KernelHandle.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {


namespace {

class MutexTurn final : public HostsTurn {
 public:
  explicit MutexTurn(KernelHandle mutex) : mutex_(std::move(mutex)) {}
  ~MutexTurn() override {
    if (mutex_) ::ReleaseMutex(mutex_.get());
  }
  MutexTurn(const MutexTurn&) = delete;
  MutexTurn& operator=(const MutexTurn&) = delete;

 private:
  KernelHandle mutex_;  // none: no turn could be had, so there is none to give back
};

// The same file reached by another spelling of its path gets the same name.
std::string LoweredFullPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  std::vector<wchar_t> full(MAX_PATH);
  DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  std::wstring text = n > 0 && n < full.size() ? std::wstring(full.data(), n) : wide;
  // The system's own case rules, as the file system compares names.
  if (!text.empty()) ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return Narrow(text);
}

}  // namespace

std::unique_ptr<HostsTurn> Win32HostsLock::take(const std::string& path, const std::optional<FileId>& id) {
  const std::string name = id ? HostsLockName(*id) : HostsLockName(LoweredFullPath(path));
  KernelHandle mutex(::CreateMutexW(nullptr, FALSE, Widen(name).c_str()));
  if (!mutex) return std::make_unique<MutexTurn>(KernelHandle());
  switch (::WaitForSingleObject(mutex.get(), static_cast<DWORD>(kHoldWait.count()))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder was killed: what it was doing is over, the turn is free
      return std::make_unique<MutexTurn>(std::move(mutex));
    case WAIT_TIMEOUT: return nullptr;
    default: return std::make_unique<MutexTurn>(KernelHandle());
  }
}

void Win32Sleeper::sleep(std::chrono::milliseconds time) { ::Sleep(static_cast<DWORD>(time.count())); }

}  // namespace rs::platform::win32
