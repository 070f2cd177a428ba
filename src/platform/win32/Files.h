// The file-system port over CreateFileW and friends, with GetLastError mapped to FileError. Paths
// come in as UTF-8, of any length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace rs::platform::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  Opened openRead(const std::string& path) override;
  Opened openAppend(const std::string& path) override;
  Opened createNew(const std::string& path) override;
  Opened openWrite(const std::string& path) override;
  FileError rename(const std::string& from, const std::string& to) override;
  FileError replace(const std::string& from, const std::string& to) override;
  FileError remove(const std::string& path) override;
  FileError link(const std::string& from, const std::string& to) override;
  FileError copy(const std::string& from, const std::string& to) override;
  std::optional<std::uint32_t> attributes(const std::string& path) override;
  FileError setAttributes(const std::string& path, std::uint32_t attributes) override;
  std::optional<FileStat> stat(const std::string& path, FileError* error) override;
  std::optional<std::string> finalPath(const std::string& path) override;
  std::optional<std::string> security(const std::string& path) override;
  FileError copySecurity(const std::string& from, const std::string& to) override;
  std::optional<std::string> ownFolder() override;
  FileError limitAccess(const std::string& from, const std::string& to) override;
};

// Paths of this many characters and more are given to the system in the \\?\ form, which knows no
// MAX_PATH: CreateDirectory's own limit is 12 below it.
inline constexpr std::size_t kShortPathLimit = 248;

// The path for a W call: as it is when short, else made full and given the \\?\ (or \\?\UNC\)
// prefix, so a relative or \\server\share path still reaches the same file.
std::wstring WidePath(std::string_view path);

// What a Win32 error code means to the program.
FileError FileErrorFromWin32(unsigned long error);

}  // namespace rs::platform::win32
