#include "app/RavelstoneLayout.h"

#include <array>

#include "app/Commands.h"
#include "app/Ravelstone.h"

namespace rs::app {

namespace {
using platform::ControlKind;
using platform::SysColour;
namespace id = ravelstone_ids;

using Control = Bound<platform::ControlSpec, Ravelstone>;
using MenuItem = Bound<platform::MenuItemSpec, Ravelstone>;

// Listed in tab order, which is also the order the backend creates them in.
constexpr std::array<Control, 12> kBoundControls{{
    {{id::SiteAddressT, ControlKind::TextField, "", 120, 480, 2775, 285, 0, SysColour::InfoBackground}},
    {{id::RodeVU, ControlKind::Button, "&Find IP", 3120, 120, 855, 375, 1}, &Ravelstone::RodeVu_Click},
    {{id::ActionButton, ControlKind::Button, "&Add", 3120, 600, 855, 375, 2}, &Ravelstone::ActionButton_Click},
    {{id::SiteAddressL, ControlKind::Label, "Site address", 120, 120, 2295, 255, 3}},
    {{id::IPnumberL, ControlKind::Label, "IP number", 120, 840, 2415, 255, 4}},
    {{id::Clear, ControlKind::Button, "&Clear", 3120, 1080, 855, 375, 5}, &Ravelstone::Clear_Click},
    {{id::Exit, ControlKind::Button, "&Exit", 120, 1560, 855, 375, 6}, &Ravelstone::exit_Click},
    {{id::Help, ControlKind::Button, "&Help", 1080, 1560, 855, 375, 7}, &Ravelstone::Help_Click},
    {{id::EditFile, ControlKind::Button, "&Edit file", 3120, 1560, 855, 375, 8}, &Ravelstone::EditFile_Click},
    {{id::IPnumberT, ControlKind::TextField, "", 120, 1200, 2775, 285, 9, SysColour::InfoBackground}},
    {{id::HostsFile, ControlKind::HiddenTextField, "", 2520, 120, 495, 285, 10}},
    {{id::Text1, ControlKind::HiddenTextField, "", 2040, 120, 150, 285, 11}},
}};
constexpr auto kControls = RowsOf(kBoundControls);

// A two-tone separator under the menu bar.
constexpr std::array<platform::LineSpec, 2> kLines{{
    {0, 0, 6720, 0, SysColour::InactiveCaption},
    {0, 15, 6720, 15, SysColour::WindowBackground},
}};

constexpr std::array<MenuItem, 3> kBoundOptionsItems{{
    {{id::OptMenu1, "&Manual edit"}, &Ravelstone::OptMenu1_Click},
    {{id::OptMenu2, "&Latest program release"}, &Ravelstone::OptMenu2_Click},
    {{id::FindFileOpt, "&Find host file"}, &Ravelstone::FindFileOpt_Click},
}};
constexpr auto kOptionsItems = RowsOf(kBoundOptionsItems);

const std::array<platform::MenuSpec, 1> kMenus{{{"&Options", kOptionsItems}}};

const platform::WindowSpec kSpec{"Ravelstone", 4095, 1995, platform::Placement::CentreOwner, kControls, kLines, kMenus};
}  // namespace

const platform::WindowSpec& RavelstoneLayout() { return kSpec; }

RavelstoneControls::RavelstoneControls(platform::NativeWindow& window)
    : SiteAddressT(window.textField(platform::Laid(kControls, id::SiteAddressT, ControlKind::TextField))),
      IPnumberT(window.textField(platform::Laid(kControls, id::IPnumberT, ControlKind::TextField))),
      HostsFile(window.textField(platform::Laid(kControls, id::HostsFile, ControlKind::TextField))),
      Text1(window.textField(platform::Laid(kControls, id::Text1, ControlKind::TextField))) {}

bool RunRavelstoneCommand(Ravelstone& window, int id) {
  return RunCommand(window, id, kBoundControls, kBoundOptionsItems);
}

}  // namespace rs::app
