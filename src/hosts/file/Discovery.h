// Finding the Windows directory and making sure a hosts file exists there.
#pragma once

#include <string>

#include "platform/Files.h"
#include "platform/System.h"

namespace rs::hosts {

// The directory text, without the NUL and without what the buffer could not hold.
std::string QueryWindowsDirectory(platform::SystemInfo& system);

// True for an existing ordinary file: folders and files marked hidden or system do not count.
bool IsOrdinaryFile(platform::FileSystem& files, const std::string& path);

// Renames hosts.sam to hosts, or creates an empty hosts file, when `windowsDir` has no hosts file.
// Silent: a failed create or rename leaves things as they are.
void EnsureHostsFileIn(platform::FileSystem& files, const std::string& windowsDir);

}  // namespace rs::hosts
