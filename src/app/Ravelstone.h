// The main window: site and IP fields, its commands, and the start-up sequence behind its load.
#pragma once

#include <optional>
#include <string>

#include "app/Form.h"
#include "app/RavelstoneLayout.h"
#include "app/WindowLinks.h"
#include "hosts/file/HostsDocument.h"
#include "lookup/SiteLookup.h"
#include "platform/Services.h"
#include "settings/Registry.h"

namespace rs::app {

class Ravelstone : public FormWith<RavelstoneControls>, public MainWindowLink {
 public:
  Ravelstone(Application& app, platform::Services& services, settings::Registry& registry,
             hosts::HostsDocument& document);

  // The editor is made after the main window; the two reach each other from then on.
  void SetEditor(EditorLink& editor) { editor_ = &editor; }

  void Form_Load() override;
  void RodeVu_Click();
  void ActionButton_Click();
  void Clear_Click();
  void exit_Click();
  void Help_Click();
  void EditFile_Click();
  void OptMenu1_Click();
  void OptMenu2_Click();
  void FindFileOpt_Click();

  // Tells the user the hosts file cannot be found, lets them browse for it and stores the choice.
  void FileNotFound() override;
  std::string HostsFileField() override;
  void ShowMain() override { Show(); }

  // Full path of the hosts file: the document's, which every command and the editor use.
  const std::string& HostFile() const { return document_.Path(); }
  // A new path for the hosts file; the hidden HostsFile field shows it too while the window is loaded.
  void SetHostFile(std::string path);
  // The common dialog control: a control, so it starts afresh with each load of the window.
  platform::CommonDialog CommonDialog1;
  // What the lookup keeps between Find IP commands.
  lookup::SiteLookupState Lookup;

 protected:
  void OnCommand(int id) override;
  void OnClose() override { exit_Click(); }

 private:
  void LoadWindowsDirectory();
  void EnsureHostsFile();
  // Shows the open-file dialog with the settings the three browses share; true on a choice.
  bool Browse(std::string_view filter, const std::string* initDir);
  // The Winsock and ICMP procedures behind Find IP; they run the steps of `findIp_`.
  bool vbWSAStartup();
  void vbGetHostName();
  void vbGetHostByName();
  bool vbWSACleanup();
  void vbIcmpCreateFile();
  void vbIcmpSendEcho();
  void vbIcmpCloseHandle();

  platform::Services& services_;
  settings::Registry& registry_;
  hosts::HostsDocument& document_;
  EditorLink* editor_ = nullptr;
  // The running Find IP's lookup, which holds its session and ICMP handle; empty between commands.
  std::optional<lookup::SiteLookup> findIp_;
};

}  // namespace rs::app
