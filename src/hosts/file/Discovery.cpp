#include "hosts/file/Discovery.h"

#include <array>

namespace rs::hosts {

std::string QueryWindowsDirectory(platform::SystemInfo& system) {
  std::array<char, 256> buffer{};
  const unsigned n = system.GetWindowsDirectoryA(buffer.data(), static_cast<unsigned>(buffer.size()));
  if (n == 0 || n > buffer.size()) return {};
  std::string dir(buffer.data(), n);
  if (const auto nul = dir.find('\0'); nul != std::string::npos) dir.resize(nul);
  return dir;
}

bool IsOrdinaryFile(platform::FileSystem& files, const std::string& path) {
  const auto attributes = files.attributes(path);
  if (!attributes) return false;
  constexpr std::uint32_t kNotOrdinary = platform::attr::kDirectory | platform::attr::kHidden | platform::attr::kSystem;
  return (*attributes & kNotOrdinary) == 0;
}

void EnsureHostsFileIn(platform::FileSystem& files, const std::string& windowsDir) {
  // Without a Windows directory the paths would point at the root of the current drive.
  if (windowsDir.empty()) return;
  const std::string hostsPath = windowsDir + "\\hosts";
  if (IsOrdinaryFile(files, hostsPath)) return;
  const std::string samplePath = windowsDir + "\\hosts.sam";
  if (IsOrdinaryFile(files, samplePath)) {
    files.rename(samplePath, hostsPath);
    return;
  }
  // Never truncate: a hidden or system file named hosts counts as missing but must keep its bytes.
  if (auto created = files.createNew(hostsPath); created.file) created.file->close();
}

}  // namespace rs::hosts
