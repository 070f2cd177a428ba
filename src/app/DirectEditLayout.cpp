#include "app/DirectEditLayout.h"

#include <array>

#include "app/Commands.h"
#include "app/DirectEdit.h"

namespace rs::app {

namespace {
using platform::ControlKind;
namespace id = direct_edit_ids;

using Control = Bound<platform::ControlSpec, DirectEdit>;
using Key = Bound<platform::ShortcutSpec, DirectEdit>;
using MenuEntry = Bound<platform::PopupItem, DirectEdit>;

// Listed in tab order, which is also the order the backend creates them in.
constexpr std::array<Control, 8> kBoundControls{{
    {{id::Exit, ControlKind::Button, "&Exit", 4800, 2760, 1095, 375, 0}, &DirectEdit::exit_Click},
    {{id::List1, ControlKind::ListBox, "", 120, 720, 4575, 2400, 1}, &DirectEdit::List1_Click},
    {{id::Text1, ControlKind::TextField, "", 960, 210, 3735, 285, 2}},
    // 840 wide, not 735: "Edit  Entry" in Tahoma, the font the program draws in, needs more than
    // 735 twips at every dpi; 840 reaches the edit field's left edge and no further.
    {{id::Label1, ControlKind::Label, "Edit  Entry", 120, 240, 840, 255, 3}},
    {{id::Delete, ControlKind::Button, "&Delete ", 4800, 600, 1095, 375, 4}, &DirectEdit::Delete_Click},
    {{id::Enter, ControlKind::Button, "&Enter", 4800, 120, 1095, 375, 5}, &DirectEdit::Enter_Click},
    {{id::SaveChange, ControlKind::Button, "&Save to file", 4800, 2280, 1095, 375, 6}, &DirectEdit::SaveChange_Click},
    {{id::Command1, ControlKind::Button, "&Refresh", 4800, 1080, 1095, 375, 7}, &DirectEdit::Command1_Click},
}};
constexpr auto kControls = RowsOf(kBoundControls);

constexpr std::array<Key, 4> kBoundShortcuts{{
    {{platform::Shortcut::CtrlF, id::Find}, &DirectEdit::Find_Click},
    {{platform::Shortcut::F3, id::FindNext}, &DirectEdit::FindNext_Click},
    // The edit field keeps Ctrl+Z and Ctrl+C for its own text.
    {{platform::Shortcut::CtrlZ, id::mnuUndo, platform::KeyPlace::OutsideTextFields}, &DirectEdit::mnuUndo_Click},
    {{platform::Shortcut::CtrlC, id::mnuCopy, platform::KeyPlace::OnControl, id::List1}, &DirectEdit::mnuCopy_Click},
}};
constexpr auto kShortcuts = RowsOf(kBoundShortcuts);

// Undo, Copy and Find run what their keys above run.
constexpr std::array<MenuEntry, 7> kBoundListMenu{{
    {{id::mnuDisable, "&Disable line", "", true}, &DirectEdit::mnuDisable_Click},
    {{id::mnuEnable, "&Enable line", "", true}, &DirectEdit::mnuEnable_Click},
    {{0, "", "", true}},
    {{id::mnuUndo, "&Undo", "Ctrl+Z", true}},
    {{id::mnuCopy, "&Copy", "Ctrl+C", true}},
    {{0, "", "", true}},
    {{id::Find, "&Find...", "Ctrl+F", true}},
}};
constexpr auto kListMenu = RowsOf(kBoundListMenu);

const platform::WindowSpec kSpec{
    "Direct edit", 6015, 3195, platform::Placement::CentreScreen, kControls, {}, {}, kShortcuts};
}  // namespace

const platform::WindowSpec& DirectEditLayout() { return kSpec; }

DirectEditControls::DirectEditControls(platform::NativeWindow& window)
    : List1(window.listBox(platform::Laid(kControls, id::List1, ControlKind::ListBox))),
      Text1(window.textField(platform::Laid(kControls, id::Text1, ControlKind::TextField))) {}

std::span<const platform::PopupItem> DirectEditListMenu() { return kListMenu; }

bool RunDirectEditCommand(DirectEdit& window, int id) {
  return RunCommand(window, id, kBoundControls, kBoundShortcuts, kBoundListMenu);
}

}  // namespace rs::app
