#include "app/DirectEditLayout.h"

#include <array>

namespace rs::app {

namespace {
using platform::ControlKind;
namespace id = direct_edit_ids;

// Listed in tab order, which is also the order the backend creates them in.
constexpr std::array<platform::ControlSpec, 8> kControls{{
    {id::Exit, ControlKind::Button, "&Exit", 4800, 2760, 1095, 375, 0},
    {id::List1, ControlKind::ListBox, "", 120, 720, 4575, 2400, 1},
    {id::Text1, ControlKind::TextField, "", 960, 210, 3735, 285, 2},
    // 840 wide, not 735: "Edit  Entry" in Tahoma, the font the program draws in, needs more than
    // 735 twips at every dpi; 840 reaches the edit field's left edge and no further.
    {id::Label1, ControlKind::Label, "Edit  Entry", 120, 240, 840, 255, 3},
    {id::Delete, ControlKind::Button, "&Delete ", 4800, 600, 1095, 375, 4},
    {id::Enter, ControlKind::Button, "&Enter", 4800, 120, 1095, 375, 5},
    {id::SaveChange, ControlKind::Button, "&Save to file", 4800, 2280, 1095, 375, 6},
    {id::Command1, ControlKind::Button, "&Refresh", 4800, 1080, 1095, 375, 7},
}};

constexpr std::array<platform::ShortcutSpec, 4> kShortcuts{{
    {platform::Shortcut::CtrlF, id::Find},
    {platform::Shortcut::F3, id::FindNext},
    // The edit field keeps Ctrl+Z and Ctrl+C for its own text.
    {platform::Shortcut::CtrlZ, id::mnuUndo, platform::KeyPlace::OutsideTextFields},
    {platform::Shortcut::CtrlC, id::mnuCopy, platform::KeyPlace::OnControl, id::List1},
}};

constexpr std::array<platform::PopupItem, 7> kListMenu{{
    {id::mnuDisable, "&Disable line", "", true},
    {id::mnuEnable, "&Enable line", "", true},
    {0, "", "", true},
    {id::mnuUndo, "&Undo", "Ctrl+Z", true},
    {id::mnuCopy, "&Copy", "Ctrl+C", true},
    {0, "", "", true},
    {id::Find, "&Find...", "Ctrl+F", true},
}};

const platform::WindowSpec kSpec{
    "Direct edit", 6015, 3195, platform::Placement::CentreScreen, kControls, {}, {}, kShortcuts};
}  // namespace

const platform::WindowSpec& DirectEditLayout() { return kSpec; }

std::span<const platform::PopupItem> DirectEditListMenu() { return kListMenu; }

}  // namespace rs::app
