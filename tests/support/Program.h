// The whole program wired to scripted fakes, ready for a test to start it and work it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/DirectEdit.h"
#include "app/DirectEditLayout.h"
#include "app/Form.h"
#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "platform/Services.h"
#include "settings/Registry.h"
#include "support/FakeClipboard.h"
#include "support/FakeCodePage.h"
#include "support/FakeDialogs.h"
#include "support/FakeElevation.h"
#include "support/FakeHostsLock.h"
#include "support/FakeIdna.h"
#include "support/FakeNet.h"
#include "support/FakeProgramHelp.h"
#include "support/FakeRegistry.h"
#include "support/FakeSystem.h"
#include "support/FakeWindows.h"
#include "support/Files.h"

namespace rs::test {

struct Program {
  // `files` defaults to the real file system; a test may put a FaultyFiles in front of it. Either
  // way the program reaches it through the retries of a held file, as it does on Windows.
  explicit Program(platform::FileSystem* files = nullptr);

  // Loads and shows the main window, as the program's start does.
  void Start();
  // The live windows; the test fails when the window is not loaded.
  FakeWindow& MainWindow() { return windows.get(app::RavelstoneLayout()); }
  FakeWindow& EditorWindow() { return windows.get(app::DirectEditLayout()); }
  bool MainLoaded() { return windows.find(app::RavelstoneLayout()) != nullptr; }
  bool EditorLoaded() { return windows.find(app::DirectEditLayout()) != nullptr; }
  // Remembers `hostsPath`, starts the program and presses Edit file: the editor, loaded on it.
  FakeWindow& OpenEditor(const std::string& hostsPath);
  // Remembers `path` as the hosts file, as an earlier run would have.
  void Remember(const std::string& path) { registry.setString(settings::SettingsKeyPath, "HostsFile", path); }
  const FakeRegistry::Value* Stored() const { return registry.get(settings::SettingsKeyPath, "HostsFile"); }
  std::string StoredText() const;

  TempDir dir;                 // holds a Windows directory and the test's hosts files
  std::string windowsDir;      // dir/WINDOWS, made at construction
  FakeWindowSystem windows;
  ScriptedMessageBox messageBox;
  FakeCommonDialogs dialogs;
  FakeRegistry registry;
  RealFiles realFiles;
  FakeSystemInfo system;
  FakeShell shell;
  FakeWinsock winsock;
  FakeIcmp icmp;
  FakeProgramHelp help;
  FakeElevation elevation;
  FakeSleeper sleeper;
  platform::RetryingFileSystem retryingFiles;
  FakeHostsLock hostsLock;
  FakeClipboard clipboard;
  FakeIdna idna;
  FakeCodePage codePage;
  platform::Services services;
  app::Application application;
  settings::Registry settings;
  hosts::HostsDocument document;
  app::Ravelstone main;
  app::DirectEdit directEdit;
};

// The program on real files in a fresh folder, every file step going through `faulty`, which fails
// the steps a test picks; its hosts file is `hosts`, beside the Windows directory.
struct ProgramOnFaultyFiles {
  ProgramOnFaultyFiles() : p(&faulty) {}
  std::string Bytes() const { return ReadBytes(hosts); }
  // Every name in the folder: the Windows directory and the hosts file, when no temporary file stayed.
  std::vector<std::string> Folder() const { return p.dir.list(); }

  RealFiles real;
  FaultyFiles faulty{real};
  Program p;
  std::string hosts = p.dir.file("hosts");
  // What a save keeps of the file it replaced.
  std::string backup = p.dir.file("hosts.ravelstone.bak");
};

}  // namespace rs::test
