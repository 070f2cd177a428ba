// The file-system port over CreateFileA and friends, with GetLastError mapped to FileError.
#pragma once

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

// What a Win32 error code means to the program.
FileError FileErrorFromWin32(unsigned long error);

}  // namespace rs::platform::win32
