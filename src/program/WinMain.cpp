// The program's entry: the real backends, the two windows wired together, then the message loop.
#include "app/DirectEdit.h"
#include "app/Form.h"
#include "app/Ravelstone.h"
#include "hosts/file/HostsDocument.h"
#include "platform/Retry.h"
#include "platform/Services.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Elevation.h"
#include "platform/win32/Files.h"
#include "platform/win32/HelpWindow.h"
#include "platform/win32/HostsLock.h"
#include "platform/win32/Idna.h"
#include "platform/win32/Net.h"
#include "platform/win32/Registry.h"
#include "platform/win32/System.h"
#include "platform/win32/SystemDlls.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Window.h"
#include "settings/Registry.h"

// Builds the whole program as locals of one function, each layer handed the objects declared above
// it: system backends, then settings and document, then the two windows. Destruction runs in
// reverse once the loop's result is taken, so the windows go before the document and the backends
// they were given.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace rs;
  // Before anything that could load a DLL: none is ever taken from the program's own folder.
  platform::win32::KeepDllSearchInSystem32();
  // The first member must hold the structure's own size, by which the system checks it; the
  // classes have to be registered before any window uses one.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);

  platform::win32::Win32WindowSystem windows;
  platform::win32::Win32MessageBox messageBox;
  platform::win32::Win32CommonDialogs dialogs;
  platform::win32::Win32Registry registry;
  platform::win32::Win32FileSystem diskFiles;
  platform::win32::Win32Sleeper sleeper;
  // Wraps diskFiles, so both must be declared first; the services and the document get this
  // wrapper, never the bare disk.
  platform::RetryingFileSystem files(diskFiles, sleeper);
  platform::win32::Win32HostsLock hostsLock;
  platform::win32::Win32SystemInfo system;
  platform::win32::Win32Shell shell;
  platform::win32::Win32Winsock winsock;
  platform::win32::Win32Icmp icmp;
  platform::win32::Win32ProgramHelp help;
  platform::win32::Win32Elevation elevation;
  platform::win32::Win32Clipboard clipboard;
  platform::win32::Win32Idna idna;
  platform::win32::Win32CodePage codePage;
  // Matched by position, not name: hostsLock comes after elevation here, though it is declared
  // earlier.
  platform::Services services{windows, messageBox, dialogs,   registry,  files,     system,    shell,   winsock,
                              icmp,    help,       elevation, hostsLock, clipboard, idna,      codePage};

  app::Application application(windows, messageBox);
  settings::Registry settings(registry);
  hosts::HostsDocument document(files, hostsLock);
  app::Ravelstone main(application, services, settings, document);
  app::DirectEdit directEdit(application, services, document, main);
  // The two windows need each other: directEdit takes main when built, so main can learn of its
  // editor only now, before it is shown.
  main.SetEditor(directEdit);

  application.dispatch([&] { main.Show(); });
  // The loop's result becomes the process's exit code.
  return windows.run();
}
