// Every port the program's logic uses, handed to it once at start.
#pragma once

#include "platform/Clipboard.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Elevation.h"
#include "platform/Files.h"
#include "platform/HostsLock.h"
#include "platform/Idna.h"
#include "platform/Net.h"
#include "platform/ProgramHelp.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace rs::platform {

struct Services {
  WindowSystem& windows;
  MessageBox& messageBox;
  CommonDialogs& dialogs;
  RegistryApi& registry;
  FileSystem& files;
  SystemInfo& system;
  Shell& shell;
  Winsock& winsock;
  Icmp& icmp;
  ProgramHelp& help;
  Elevation& elevation;
  HostsLock& hostsLock;
  Clipboard& clipboard;
  Idna& idna;
  CodePage& codePage;
};

}  // namespace rs::platform
