#include "app/Ravelstone.h"

#include "app/RavelstoneLayout.h"
#include "hosts/file/Discovery.h"
#include "hosts/entry/Text.h"

namespace rs::app {

namespace id = ravelstone_ids;

namespace {
constexpr std::string_view kStartupMessage =
    "Can not locate 'Hosts' file you will have to find it manually. The file should be in your windows "
    "directory. If you find a file named 'hosts.sam' you must rename it 'hosts' (no extension)";
constexpr std::string_view kStartupFilter = "Host file (hosts)|hosts*|Programs (*.exe)|*.exe|All files (*.*)|*.*";

}  // namespace

Ravelstone::Ravelstone(Application& app, platform::Services& services, settings::Registry& registry,
                       hosts::HostsDocument& document)
    : FormWith(app, RavelstoneLayout()), services_(services), registry_(registry), document_(document) {}

void Ravelstone::SetHostFile(std::string path) {
  document_.SetPath(std::move(path));
  if (Loaded()) Controls().HostsFile.setText(document_.Path());
}

std::string Ravelstone::HostsFileField() { return Controls().HostsFile.text(); }

void Ravelstone::LoadWindowsDirectory() {
  registry_.WindowsDir = hosts::QueryWindowsDirectory(services_.system);
  Controls().Text1.setText(registry_.WindowsDir);
}

void Ravelstone::EnsureHostsFile() { hosts::EnsureHostsFileIn(services_.files, Controls().Text1.text()); }

void Ravelstone::Form_Load() {
  CommonDialog1 = {};
  LoadWindowsDirectory();
  EnsureHostsFile();
  // The path alone: the hidden field gets it below, once a path is known.
  document_.SetPath(registry_
                        .GetSettingString(platform::kHkeyCurrentUser, settings::SettingsKeyPath,
                                          settings::HostsFileValue)
                        .value_or(""));
  Controls().SiteAddressT.setText("");
  Controls().IPnumberT.setText("");
  if (hosts::TrimSpaces(HostFile()).empty()) {
    Box(kStartupMessage, platform::mb::kOkOnly);
    // No starting folder here: the dialog opens where the system places it.
    if (!Browse(kStartupFilter, nullptr)) return;
  }
  Controls().HostsFile.setText(HostFile());
  const auto version = services_.system.programVersion();
  SetCaption("Ravelstone Beta V" + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
             std::to_string(version.revision));
}

bool Ravelstone::Browse(std::string_view filter, const std::string* initDir) {
  if (initDir) CommonDialog1.InitDir = *initDir;
  CommonDialog1.Flags = platform::kOfnHideReadOnly;
  CommonDialog1.CancelError = true;
  CommonDialog1.Filter = std::string(filter);
  // Over the window whose command browses. At start-up, before any window shows, over the hidden
  // main window: under Wine an unowned dialog there now and then left the window that comes up
  // after it without the user's first keys.
  const std::uintptr_t owner = app().BoxOwner();
  const auto result = services_.dialogs.ShowOpen(CommonDialog1, owner ? owner : Window().handle());
  if (result == platform::OpenResult::Cancelled && CommonDialog1.CancelError) return false;
  // A dialog that failed is not told apart from a choice: whatever FileName holds is taken. The
  // hidden field follows, so the editor's next load reads the file chosen last.
  SetHostFile(CommonDialog1.FileName);
  registry_.SaveSettingString(platform::kHkeyCurrentUser, settings::SettingsKeyPath, settings::HostsFileValue,
                              HostFile());
  return true;
}

void Ravelstone::FileNotFound() {
  Box(
      "Can not locate 'Hosts' file you will have to find it manually. The file must be in your windows directory.",
      platform::mb::kOkOnly);
  Browse("Host file (hosts)|hosts|Programs (*.exe)|*.exe|All files (*.*)|*.*", &registry_.WindowsDir);
}

void Ravelstone::FindFileOpt_Click() { Browse("Host file (hosts)|hosts*|All files (*.*)|*.*", &registry_.WindowsDir); }

void Ravelstone::Clear_Click() {
  Controls().SiteAddressT.setText("");
  Controls().IPnumberT.setText("");
}

void Ravelstone::exit_Click() { app().endProgram(); }

void Ravelstone::OptMenu2_Click() {
  services_.shell.ShellExecuteA(Window().handle(), nullptr, RAVELSTONE_RELEASE_URL, nullptr, "C:\\",
                                platform::kSwShowNormal);
}

void Ravelstone::EditFile_Click() {
  Unload();
  editor_->ShowEditor();
}

void Ravelstone::OptMenu1_Click() { EditFile_Click(); }

void Ravelstone::OnCommand(int command) {
  // While the echo probe lets the window handle its events, only Exit may run: nothing may close
  // the probe's handle or unload the window under it.
  if (findIp_ && command != id::Exit) return;
  RunRavelstoneCommand(*this, command);
}

}  // namespace rs::app
